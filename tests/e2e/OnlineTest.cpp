// The online table from the real game: a game played in the window with a server's
// address in the settings goes to the real vierfall-server on the loopback and is in
// its table with its rank; with a server that takes the connection and never answers,
// the window goes on drawing and the game waits in the outbox.

#include <gtest/gtest.h>
#include <httplib.h>

#include <X11/keysym.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// A board of one layer dealing single cells: the second drop loses the game.
const std::vector<std::string> kShortGame = {"-PLAY", "-NOFALL", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"};

class OnlineTest : public HomeGameTest {
protected:
    void WriteConf(const std::string& address)
    {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf")
            << "pause-when-away = no\nname = Tester\nonline = " << address << "\nonline-send = yes\n";
    }

    // One game lost, then Enter: the lost game's end, and a new game in the window.
    e2e::Image LoseAndPlayOn()
    {
        e2e::Image playing = Settled();
        Key(XK_space);
        Key(XK_space);
        e2e::Image over = Changed(playing);
        WaitOutGameOversFirstSecond();
        Key(XK_Return);
        return Changed(over);
    }

    std::vector<std::string> Outbox() const
    {
        std::vector<std::string> names;
        std::string listing = dir_ + "/data/vierfall/outbox";
        if (std::unique_ptr<FILE, int (*)(FILE*)> ls{popen(("ls '" + listing + "' 2>/dev/null").c_str(), "r"), pclose}) {
            char line[512];
            while (fgets(line, sizeof line, ls.get()))
                if (std::string(line).find(".replay\n") != std::string::npos)
                    names.push_back(line);
        }
        return names;
    }
};

TEST_F(OnlineTest, AGamePlayedInTheWindowIsInTheServersTableWithItsRank)
{
    std::string error;
    std::unique_ptr<e2e::Process> server = e2e::Process::Spawn(
        {VIERFALL_SERVER_BINARY, "--port", "0", "--data", dir_ + "/server", "--rate", "0"}, &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->WaitForStdout("\n", Millis(15000))) << server->Stdout() << server->Stderr();
    std::string said = server->Stdout();
    size_t colon = said.find("127.0.0.1:");
    ASSERT_NE(colon, std::string::npos) << said;
    int port = std::atoi(said.c_str() + colon + 10);
    ASSERT_GT(port, 0) << said;
    std::string address = "http://127.0.0.1:" + std::to_string(port);

    WriteConf(address);
    ASSERT_NO_FATAL_FAILURE(Launch(kShortGame));
    LoseAndPlayOn();
    ASSERT_TRUE(game_->WaitForStdout("Sent to " + address + ": 1st in its table\n", Millis(20000)))
        << game_->Stdout() << game_->Stderr() << server->Stdout() << server->Stderr();
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
    EXPECT_TRUE(Outbox().empty()) << "nothing left to send";

    // The server's table of the game: Tester's, first.
    httplib::Client client(address);
    httplib::Result tables = client.Get("/api/tables");
    ASSERT_TRUE(tables && tables->status == 200);
    EXPECT_NE(tables->body.find("\"games\":1"), std::string::npos) << tables->body;
    size_t path = tables->body.find("\"path\":\"");
    ASSERT_NE(path, std::string::npos) << tables->body;
    std::string tablePath = tables->body.substr(path + 8, tables->body.find('"', path + 8) - path - 8);
    httplib::Result table = client.Get((tablePath + "?top=10").c_str());
    ASSERT_TRUE(table && table->status == 200) << tablePath;
    EXPECT_NE(table->body.find("{\"rank\":1,"), std::string::npos) << table->body;
    EXPECT_NE(table->body.find("\"name\":\"Tester\""), std::string::npos) << table->body;
    EXPECT_NE(table->body.find("\"pieces\":2"), std::string::npos) << table->body;
    server->Kill();
}

// A server that takes the connection and never answers: the game goes on drawing every
// frame it is asked for while the request hangs, and Escape ends it at once, the game
// kept in the outbox for the next.
TEST_F(OnlineTest, TheFrameIsNeverHeldWhileTheServerDoesNotAnswer)
{
    int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), size), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&a), &size), 0);
    WriteConf("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)));

    ASSERT_NO_FATAL_FAILURE(Launch(kShortGame));
    e2e::Image shown = LoseAndPlayOn();
    pollfd p{silent, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 15000), 1) << "the game's worker connects\n" << game_->Stdout() << game_->Stderr();
    int held = accept(silent, nullptr, nullptr);
    ASSERT_GE(held, 0);
    // Its request comes, and is never answered while the game is played on.
    pollfd r{held, POLLIN, 0};
    ASSERT_EQ(poll(&r, 1, 15000), 1);
    char head[16] = {};
    ASSERT_GT(recv(held, head, sizeof head - 1, MSG_PEEK), 0);
    EXPECT_EQ(std::string(head).rfind("POST /api/games", 0), 0u) << head;
    for (KeySym k : {XK_Left, XK_Right, XK_Left}) {
        Key(k);
        bool met = false;
        x_.WaitPicture(
            win_, [&](const e2e::Image& now) { return now.CountDifferent(shown) > 40; }, Millis(3000), &met);
        ASSERT_TRUE(met) << "a frame waited for the server";
        shown = Settled();
    }
    EXPECT_EQ(game_->Stdout().find("Sent to"), std::string::npos) << "no answer came";
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(5000))) << "the ending waited for the server";
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    EXPECT_EQ(Outbox().size(), 1u) << "the game waits for the next";
    close(held);
    close(silent);
}

}  // namespace
