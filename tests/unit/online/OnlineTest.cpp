// The online table's client: the server's answers read whatever it sends, and games
// sent from the worker thread to a real HTTP server on the loopback, the outbox
// keeping what could not go.

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "Json.h"
#include "Online.h"

namespace {

// Tries the online client at two depths: the functions that turn text into values or words are
// called directly, and whole sends and table requests run on the client's worker against an HTTP
// server inside the test process. The network tests share a fixture that points XDG_DATA_HOME at a
// fresh folder, so each starts with an empty outbox. UseOnline chooses the address before a
// request. The worker may still be busy when SendGame or AskOnlineTable returns, so a test waits
// for it, or for the server to hold enough games, before it checks the outcome.
struct JsonCase {
    const char* name;
    std::string text;
    bool ok;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const JsonCase& c)
{
    return os << c.name;
}

class JsonReads : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonReads, OnlyWholeJson)
{
    JsonValue v;
    // The text is cut to 80 characters because TooDeep alone is 100000 brackets long.
    EXPECT_EQ(ReadJson(GetParam().text, v), GetParam().ok) << GetParam().text.substr(0, 80);
}

// Nesting of 64 must be read and 100000 refused, so depth has a bound somewhere between. BadEscape
// is a raw string, so the reader sees a backslash and an x, which JSON does not allow;
// ControlInString is not raw and holds a real byte 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReads,
    testing::Values(JsonCase{"Object", R"( {"a": [1, -2.5e3, true, false, null], "b": {"c": "d"}} )", true},
                    JsonCase{"Escapes", R"("a\"b\\c\/\n\u00e9\ud83d\ude00")", true},
                    JsonCase{"Empty", "", false}, JsonCase{"Html", "<html>502 Bad Gateway</html>", false},
                    JsonCase{"Trailing", R"({"a":1} x)", false}, JsonCase{"OpenString", R"({"a":"b)", false},
                    JsonCase{"ControlInString", "\"a\x01\"", false}, JsonCase{"LoneSurrogate", R"("\udc00")", false},
                    JsonCase{"BadEscape", R"("\x41")", false}, JsonCase{"LeadingPlus", "+1", false},
                    JsonCase{"TrailingComma", "[1,]", false}, JsonCase{"NoValue", R"({"a":})", false},
                    JsonCase{"Deep", std::string(64, '[') + std::string(64, ']'), true},
                    JsonCase{"TooDeep", std::string(100000, '['), false}),
    [](const testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

TEST(OnlineAnswers, ATableReadsBoundedAndPrintable)
{
    std::string games;
    for (int i = 1; i <= 12; i++)
        games += std::string(i > 1 ? "," : "") + R"({"rank":)" + std::to_string(i) +
                 R"(,"name":"p\u0007)" + std::to_string(i) +
                 R"(","layers":9,"pieces":40,"level":4,"millis":61000,"when":"2027-01-04 22:00"})";
    OnlineTable t;
    // The malformed last entries, a lone negative rank and a bare 7, must not make the whole
    // answer fail.
    ASSERT_TRUE(ReadTable(R"({"configuration":"x","games":[)" + games + R"(,{"rank":-1},7]})", t));
    ASSERT_EQ(t.rows.size(), 10u) << "the top 10, whatever the server sends";
    EXPECT_EQ(t.rows[0].name, "p?1");
    EXPECT_EQ(t.rows[0].millis, 61000);
    EXPECT_EQ(t.state, OnlineTable::kReady);
    std::vector<std::string> rows = OnlineRows(t);
    // Level comes before pieces here, unlike in the JSON, and 61000 ms reads as 1:01.
    EXPECT_EQ(rows[9], "10\t9\t4\t40\t1:01\t2027-01-04 22:00\tp?10");
    for (const char* bad : {"[]", R"({"games":{}})", "{", R"({"games":[{"rank":1}]} junk)"})
        EXPECT_FALSE(ReadTable(bad, t)) << bad;
}

TEST(OnlineAnswers, SentOrRefusedInWords)
{
    const std::string at = "http://127.0.0.1:9";
    EXPECT_EQ(SentNotice(at, 201, R"({"id":"ab","rank":3,"new":true})"), "Sent to http://127.0.0.1:9: 3rd in its table");
    // The status alone decides that the game was sent; an unreadable body only costs the words
    // about its rank.
    EXPECT_EQ(SentNotice(at, 201, "not json"), "Sent to http://127.0.0.1:9");
    EXPECT_EQ(SentNotice(at, 422, R"({"error":"the replay differs at line 5: land 1 expected, 0 layers were removed"})"),
              "http://127.0.0.1:9 refused the game (422: the replay differs at line 5: land 1 expected, 0 layers were "
              "removed)");
    // The doubled backslash leaves a JSON \n in the text, which decodes to a line break and must
    // not reach the notice.
    EXPECT_EQ(SentNotice(at, 400, "{\"error\":\"bad\\nname\"}"), "http://127.0.0.1:9 refused the game (400: bad?name)");
    // A bare & or = in the name would split the query, so both are percent-encoded.
    EXPECT_EQ(GamePath("Ann B&c=d"), "/api/games?name=Ann%20B%26c%3Dd");
    EXPECT_EQ(TablePath("player 4x4x4x10 1,2 4,0 fall"), "/api/tables/player%204x4x4x10%201%2C2%204%2C0%20fall?top=10");
}

// A finished game of -PLAY as the recorder writes it; n makes each one its own.
std::string Game(int n)
{
    return "vierfall-replay 2\noption -PLAY\nseed " + std::to_string(n) + "\n0 deal 1 2\n1 drop\n1 deal 2 1\n1 land 0\n" +
           std::to_string(n + 1) + " end Thanks for playing\n";
}

// A server of the best games on the loopback that keeps what it is sent.
class Server {
public:
    Server()
    {
        // Handlers run on the server's own threads, hence the lock. The rank answered is the count
        // of games so far, 1 for the first.
        server_.Post("/api/games", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock_);
            names_.push_back(req.get_param_value("name"));
            bodies_.push_back(req.body);
            res.status = 201;
            res.set_content("{\"rank\":" + std::to_string(bodies_.size()) + "}", "application/json");
            got_.notify_all();
        });
        server_.Get(R"(/api/tables/(.+))", [](const httplib::Request& req, httplib::Response& res) {
            // The key goes into the JSON unescaped, so a test's key must hold no quote or
            // backslash.
            res.set_content(std::string(R"({"configuration":)") + "\"" + req.matches[1].str() + "\"" +
                                R"(,"games":[{"rank":1,"name":"Ann","layers":5,"pieces":20,"level":2,"millis":1000,"when":"w"}]})",
                            "application/json");
        });
        // Binding before the thread starts means Address() has its port as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server()
    {
        // Stop comes first, as join would otherwise wait on a thread still listening; destroying
        // an unjoined thread would end the program.
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Waits (up to 20 s) until n games came; what came.
    std::vector<std::string> Bodies(size_t n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        // A timeout is no failure here: the shorter list is returned, so callers check its size. n
        // counts all games since the server began.
        got_.wait_for(hold, std::chrono::seconds(20), [&] { return bodies_.size() >= n; });
        return bodies_;
    }
    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return names_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards bodies_ and names_, which the handlers fill while the test reads them.
    std::mutex lock_;
    std::condition_variable got_;
    std::vector<std::string> bodies_, names_;
};

class OnlineSendTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name in place of the Xs.
        char pattern[] = "/tmp/vierfall-online.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        // The worker must be idle before its state is cleared and the folder removed, since it may
        // still be using the outbox.
        WaitForWorker();
        ClearOnline();
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    static void WaitForWorker()
    {
        // 4000 sleeps of 5 ms: at least 20 seconds before giving up.
        for (int i = 0; i < 4000 && OnlineWorking(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(OnlineWorking());
    }
    std::vector<std::string> Waiting() { return PlainFilesIn(OutboxFolder(), ".replay"); }

    std::string dir_;
};

// A port nothing listens on: bound, then let go.
std::string Gone()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 from the zeroed address asks the system for a free port, which getsockname then reads
    // back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), size), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size), 0);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

TEST_F(OnlineSendTest, AGameThatCannotGoWaitsInTheOutboxAndGoesWithTheNext)
{
    UseOnline(Gone(), "Ann B&c", true);
    // An empty answer does not mean delivered: nothing listens at this address, and the game is
    // found in the outbox afterwards.
    ASSERT_EQ(SendGame(Game(1)), "");
    EXPECT_EQ(OutboxFolder(), dir_ + "/vierfall/outbox");
    WaitForWorker();
    ASSERT_EQ(Waiting().size(), 1u) << "the game waits";

    Server server;
    UseOnline(server.Address(), "Ann B&c", true);
    ASSERT_EQ(SendGame(Game(2)), "");
    // Two bodies are awaited though one game was just sent, as the waiting one must go along.
    std::vector<std::string> got = server.Bodies(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Game(1)) << "the oldest first";
    EXPECT_EQ(got[1], Game(2));
    EXPECT_EQ(server.Names(), (std::vector<std::string>{"Ann B&c", "Ann B&c"}));
    // The server holds a game before the client has dealt with the reply, so the outbox is checked
    // only once the worker is done.
    WaitForWorker();
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(OnlineSendTest, TheTableComesFromTheServerOrSaysItIsNotReachable)
{
    Server server;
    UseOnline(server.Address(), "Ann", true);
    AskOnlineTable("player 3x3x3x8 1,2 4,0 fall");
    EXPECT_EQ(OnlineTableOf("player 3x3x3x8 1,2 4,0 fall").state, OnlineTable::kAsking);
    WaitForWorker();
    OnlineTable t = OnlineTableOf("player 3x3x3x8 1,2 4,0 fall");
    ASSERT_EQ(t.state, OnlineTable::kReady);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].name, "Ann");

    std::string gone = Gone();
    UseOnline(gone, "Ann", true);
    // A key not asked for before, so the earlier table cannot answer for it.
    AskOnlineTable("k");
    WaitForWorker();
    t = OnlineTableOf("k");
    EXPECT_EQ(t.state, OnlineTable::kNotReachable);
    EXPECT_EQ(t.why, gone + " is not reachable: nothing answers there.");
}

}  // namespace
