// The real vierfall-server on the loopback, with SQLite and with a real PostgreSQL
// started for the test: the API over HTTP, forged replays refused with their reason,
// and kill -9 under load losing none of the games it answered 201.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixtures.h"
#include "ServerProcess.h"

namespace {

// The table's configuration with its spaces as %20. The game of the "lost" fixture has to land in
// this very table: two tests look for alice here.
const char kPlayerTable[] = "/api/tables/player%203x3x3x6%201,2,3,4,5,6,7,9,10,11,12%200,50000%20fall";

// The store a test runs on: SQLite in the test's folder, or PostgreSQL.
struct Backend {
    // Becomes the end of the test's name, where gtest takes only letters, digits and underscores.
    const char* name;
    bool postgres;
};

// Each test gets a store of its own. The servers are locals of the test bodies, so they are
// stopped before the members here, and a server never outlasts its database.
class LoopbackTest : public ::testing::TestWithParam<Backend> {
protected:
    // A failed assertion or a skip here keeps the test's body from running, so the bodies can
    // count on a folder and, for PostgreSQL, a running cluster.
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        if (GetParam().postgres) {
            cluster.reset(new PostgresCluster(folder.path));
            if (cluster->Url().empty())
                GTEST_SKIP() << "no PostgreSQL to test with: " << cluster->why;
        }
    }
    // The same arguments at every call within a test: a second Start() opens the store that the
    // first server left.
    std::vector<std::string> StoreArgs() const
    {
        if (GetParam().postgres)
            return {"--db", cluster->Url()};
        return {"--data", folder.path + "/data"};
    }
    // A server that did not start is still returned, with port 0: ASSERT_* cannot be used in a
    // function that returns a value, so each caller asserts the port itself before using it.
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> more = {})
    {
        std::vector<std::string> args = StoreArgs();
        args.insert(args.end(), more.begin(), more.end());
        // Servers started one after another append to this one log; ServerProcess looks for the
        // port only in what was added since its own start.
        std::unique_ptr<ServerProcess> s(new ServerProcess(VIERFALL_SERVER, args, folder.path + "/server.log"));
        EXPECT_NE(s->port, 0) << FileText(s->log);
        return s;
    }
    // Declared before cluster and so destroyed after it: PostgreSQL is stopped before the folder
    // with its data is removed.
    TempFolder folder;
    std::unique_ptr<PostgresCluster> cluster;
};

// name goes into the query as it is, so it must need no URL escaping. The result is false when no
// answer came.
httplib::Result Send(httplib::Client& c, const std::string& name, const std::string& replay)
{
    return c.Post(("/api/games?name=" + name).c_str(), replay, "text/plain");
}

TEST_P(LoopbackTest, GamesGoInTheirTablesAndForgeriesAreRefusedWithTheirReason)
{
    std::unique_ptr<ServerProcess> server = Start({"--rate", "0"});
    ASSERT_NE(server->port, 0);
    httplib::Client c("127.0.0.1", server->port);
    std::string lost = ReadFixture("lost");

    httplib::Result kept = Send(c, "alice", lost);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 201) << kept->body;
    EXPECT_NE(kept->body.find("\"rank\":1,"), std::string::npos) << kept->body;
    EXPECT_EQ(kept->get_header_value("Access-Control-Allow-Origin"), "*");

    // Each forgery is one edit of the game just accepted, so the refusal can only come from that
    // edit. Should a fixture no longer hold the text to replace, Replaced() returns the game
    // unchanged and the 422 below fails.
    struct Forged {
        const char* what;
        std::string replay;
        const char* reason;
    } forged[] = {
        {"a layer that did not go", Replaced(lost, "3831 land 0", "3831 land 1"),
         "the replay differs at line 13: land 1 expected, 0 layers were removed"},
        {"a changed deal", Replaced(lost, "3831 deal 12 7", "3831 deal 4 7"), "a piece was dealt"},
        {"an impossible time", Later(lost, "3884 fall", 6000), "(an impossible time)"},
        {"a quit after the loss", Replaced(lost, "end Game Over, Man!", "end Thanks for playing"),
         "end Thanks for playing expected, the game was lost"},
    };
    for (const Forged& f : forged) {
        httplib::Result r = Send(c, "mallory", f.replay);
        ASSERT_TRUE(r) << f.what;
        EXPECT_EQ(r->status, 422) << f.what;
        EXPECT_NE(r->body.find(f.reason), std::string::npos) << f.what << ": " << r->body;
    }

    httplib::Result table = c.Get(kPlayerTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    EXPECT_NE(table->body.find("\"name\":\"alice\""), std::string::npos) << table->body;
    EXPECT_EQ(table->body.find("mallory"), std::string::npos) << table->body;
    // The id is the 64 characters after the mark "id":", which is itself 6 long.
    std::string id = kept->body.substr(kept->body.find("\"id\":\"") + 6, 64);
    httplib::Result replay = c.Get(("/api/games/" + id + ".replay").c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->body, lost);
    httplib::Result page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("alice"), std::string::npos);

    // Too large is refused before it is read; a hostile path is logged escaped.
    httplib::Result large = Send(c, "alice", std::string(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    // The path decodes to an escape character, "[31m" and a newline: written raw, it would colour
    // a terminal and break the log's line.
    httplib::Result odd = c.Get("/api/games/%1b%5b31m%0a.replay");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, 404);
    EXPECT_EQ(FileText(server->log).find('\x1b'), std::string::npos);
}

TEST_P(LoopbackTest, AnAddressSendingTooFastWaits)
{
    std::unique_ptr<ServerProcess> server = Start({"--rate", "2"});
    ASSERT_NE(server->port, 0);
    httplib::Client c("127.0.0.1", server->port);
    std::string lost = ReadFixture("lost");
    EXPECT_EQ(Send(c, "alice", lost)->status, 201);
    // A game sent again is answered 201 too, yet it counts towards the limit: the third sending is
    // the one over 2.
    EXPECT_EQ(Send(c, "alice", lost)->status, 201);  // the same game again
    httplib::Result third = Send(c, "alice", lost);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    EXPECT_EQ(third->get_header_value("Retry-After"), "60");
}

// Clients send games as fast as the server takes them; the server is killed with
// SIGKILL among them. Every game it answered 201 is served by the server started
// again on the same store, byte for byte.
TEST_P(LoopbackTest, KillNineUnderLoadLosesNoGameAnswered201)
{
    std::unique_ptr<ServerProcess> server = Start({"--rate", "0", "--threads", "8"});
    ASSERT_NE(server->port, 0);
    std::string base = ReadFixture("autoplay");
    // Guards answered while the clients run; count is atomic so that the main thread can poll it
    // without the lock.
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> answered;  // id, replay
    std::atomic<int> count{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    const int kClients = 8;
    for (int k = 0; k < kClients; k++) {
        clients.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", server->port);
            c.set_connection_timeout(5);
            c.set_read_timeout(10);
            for (int n = 0; !stop; n++) {
                // A different path for each sending makes each a different replay: client 3's
                // fifth is "c3-4.replay". The same replay over and over would put only one game to
                // the proof.
                std::string replay = Renamed(base, "c" + std::to_string(k) + "-" + std::to_string(n) + ".replay");
                // No answer means that nothing was promised: such a game may be in the store or
                // not, and it is not recorded.
                httplib::Result r = Send(c, "load" + std::to_string(k), replay);
                if (!r)
                    return;  // the server has gone
                if (r->status != 201)
                    continue;
                std::lock_guard<std::mutex> hold(lock);
                answered.push_back({r->body.substr(r->body.find("\"id\":\"") + 6, 64), replay});
                // Counted after it is recorded, so a count of 60 means that 60 games are in
                // answered.
                count++;
            }
        });
    }
    // Once enough games have been answered, while the clients are still sending.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline ends the wait when the server answers too few games; the size check below then
    // fails instead of the test hanging.
    while (count < 60 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Killed before stop is set, so that the signal strikes while games are on their way. Stop()
    // also waits for the process, so it is gone before the next one opens the store. A PostgreSQL
    // cluster runs on.
    server->Stop(SIGKILL);
    stop = true;
    // The clients use this function's locals by reference; once they are joined, answered can be
    // read without the lock.
    for (std::thread& t : clients)
        t.join();
    ASSERT_GE(answered.size(), 60u);

    std::unique_ptr<ServerProcess> again = Start({"--rate", "0"});
    ASSERT_NE(again->port, 0);
    httplib::Client c("127.0.0.1", again->port);
    // Counted rather than asserted one by one, so that a failure tells how many of the games are
    // missing.
    size_t lost = 0;
    for (const auto& game : answered) {
        httplib::Result r = c.Get(("/api/games/" + game.first + ".replay").c_str());
        if (!r || r->status != 200 || r->body != game.second)
            lost++;
    }
    EXPECT_EQ(lost, 0u) << "of " << answered.size() << " games answered 201";
    httplib::Result tables = c.Get("/api/tables");
    ASSERT_TRUE(tables);
    EXPECT_NE(tables->body.find("\"configuration\":\"assisted 3x3x3x6"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, LoopbackTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// Two servers on one PostgreSQL database: a game sent to one is in the other's table.
TEST(SharedDatabaseTest, TwoServersShareOneDatabase)
{
    // Destroyed in reverse order: both servers, then the cluster, then the folder.
    TempFolder folder;
    PostgresCluster cluster(folder.path);
    if (cluster.Url().empty())
        GTEST_SKIP() << "no PostgreSQL to test with: " << cluster.why;
    // A log for each, since a ServerProcess finds its port by reading its log.
    ServerProcess a(VIERFALL_SERVER, {"--db", cluster.Url()}, folder.path + "/a.log");
    ServerProcess b(VIERFALL_SERVER, {"--db", cluster.Url()}, folder.path + "/b.log");
    ASSERT_NE(a.port, 0) << FileText(a.log);
    ASSERT_NE(b.port, 0) << FileText(b.log);
    httplib::Client ca("127.0.0.1", a.port);
    httplib::Client cb("127.0.0.1", b.port);
    ASSERT_EQ(Send(ca, "alice", ReadFixture("lost"))->status, 201);
    // Asked of b straight after a's 201, with no wait: the game must be visible through the
    // database at once.
    httplib::Result table = cb.Get(kPlayerTable);
    ASSERT_TRUE(table);
    EXPECT_NE(table->body.find("\"name\":\"alice\""), std::string::npos) << table->body;
}

}  // namespace
