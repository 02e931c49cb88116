/*
 * Turns one POST or GET into a plain HttpAnswer, so that callers meet no type of cpp-httplib. Both
 * calls take the same path: the address is brought into one form, a client with its time-outs is
 * made for this request alone, and the library's result is translated. Nothing is kept between
 * calls.
 */
#include "Http.h"

#include <httplib.h>

namespace {

const int kConnectSeconds = 3;
const int kAnswerSeconds = 10;

std::string Base(const std::string& address)
{
    std::string a = address;
    while (!a.empty() && a.back() == '/')
        a.pop_back();
    if (a.compare(0, 7, "http://") != 0 && a.compare(0, 8, "https://") != 0)
        a = "http://" + a;
    return a;
}

HttpAnswer Answer(const httplib::Result& result)
{
    HttpAnswer a;
    // A false result means that no response came, so status stays 0; a 404 or 500 counts as
    // reached.
    if (!result) {
        httplib::Error e = result.error();
        a.problem = e == httplib::Error::Read || e == httplib::Error::Write ? "it did not answer in time"
                    : e == httplib::Error::Connection                     ? "nothing answers there"
                                                                          : httplib::to_string(e);
        return a;
    }
    a.reached = true;
    a.status = result->status;
    a.body = result->body;
    return a;
}

httplib::Client Client(const std::string& address)
{
    httplib::Client client(Base(address));
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kAnswerSeconds, 0);
    client.set_write_timeout(kAnswerSeconds, 0);
    // A redirect comes back as its own 3xx status for the caller to judge.
    client.set_follow_location(false);
    return client;
}

}  // namespace

HttpAnswer HttpPost(const std::string& address, const std::string& path, const std::string& body)
{
    httplib::Client client = Client(address);
    if (!client.is_valid()) {
        HttpAnswer a;
        a.problem = "not an address the game can reach";
        return a;
    }
    return Answer(client.Post(path.c_str(), body, "text/plain; charset=utf-8"));
}

HttpAnswer HttpGet(const std::string& address, const std::string& path)
{
    httplib::Client client = Client(address);
    if (!client.is_valid()) {
        HttpAnswer a;
        a.problem = "not an address the game can reach";
        return a;
    }
    return Answer(client.Get(path.c_str()));
}
