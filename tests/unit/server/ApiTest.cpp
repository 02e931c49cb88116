// The server's answers on a real SQLite store in a folder of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Api.h"
#include "ServerFixtures.h"

namespace {

// Calls the server's answering functions directly, with no network between, and checks status,
// type and body. Every test gets a new store in its own folder, opened in SetUp, so an empty list
// of tables at the end proves that a refused game left nothing behind. Games enter through Post as
// replay texts and are then looked up by table, by id or on the page. The time is passed in as a
// number, which lets the tests decide which game is the earlier. The rate limit is tested apart,
// without a store.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        std::string problem;
        store = OpenSqliteStore(folder.path, &problem);
        ASSERT_TRUE(store) << problem;
    }
    Answer Post(const std::string& name, const std::string& body, long long now = 1000)
    {
        return PostGame(*store, name, true, body, now);
    }
    TempFolder folder;
    // Declared after folder, so it is destroyed first and the store is gone before the folder that
    // holds its files.
    std::unique_ptr<Store> store;
};

// The value of "field": in a JSON object's text, as written.
std::string Field(const std::string& json, const std::string& field)
{
    // With the quotes and the colon in the search, a value that happens to equal the field's name
    // is not taken for it.
    std::string key = "\"" + field + "\":";
    size_t at = json.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    // A quoted value runs to its closing quote and keeps both quotes; any other value ends before
    // the next comma or brace. From {"rank":1,"id":"ab"} come 1 and "ab" with its quotes. This
    // fits values without an escaped quote inside.
    size_t end = json[at] == '"' ? json.find('"', at + 1) + 1 : json.find_first_of(",}", at);
    return json.substr(at, end - at);
}

// The tables the recorded games belong to: "lost" goes to this one, the two autoplay games to the
// assisted one below.
const char kPlayer[] = "player 3x3x3x6 1,2,3,4,5,6,7,9,10,11,12 0,50000 fall";
const char kAssisted[] = "assisted 3x3x3x6 1,2,3,4,5,6,7,9,10,11,12 0,300000 fall";

TEST_F(ApiTest, AGameIsKeptOnceRankedInItsTableAndServedBack)
{
    std::string lost = ReadFixture("lost");
    Answer first = Post("alice", lost);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(Field(first.body, "rank"), "1");
    EXPECT_EQ(Field(first.body, "new"), "true");
    EXPECT_EQ(Field(first.body, "table"), std::string("\"") + kPlayer + "\"");
    EXPECT_EQ(Field(first.body, "pieces"), "5");
    std::string id = Field(first.body, "id");
    ASSERT_EQ(id.size(), 66u);  // 64 hex digits in quotes

    // The same replay again is the same game, whoever sends it.
    Answer again = Post("bob", lost, 2000);
    // A repeat is answered like a new game, with 201 and the same id, and the field "new" tells
    // the two apart.
    ASSERT_EQ(again.status, 201) << again.body;
    EXPECT_EQ(Field(again.body, "new"), "false");
    EXPECT_EQ(Field(again.body, "id"), id);

    // Skips the opening quote and takes the 64 hex digits, as Field leaves the quotes on.
    Answer replay = GetReplay(*store, id.substr(1, 64) + ".replay");
    EXPECT_EQ(replay.status, 200);
    EXPECT_EQ(replay.body, lost);
    // Compares just the first ten characters, so a character set may follow the type.
    EXPECT_EQ(replay.type.compare(0, 10, "text/plain"), 0);
    // Names that must not find a replay: no ending, a character that is no hex digit, a path out
    // of the folder, the ending twice, and a well-formed id that was not sent in.
    for (const std::string& bad : {id.substr(1, 64), id.substr(1, 63) + "g.replay", std::string("../games.sqlite"),
                                   id.substr(1, 64) + ".replay.replay", std::string(64, '0') + ".replay"})
        EXPECT_EQ(GetReplay(*store, bad).status, 404) << bad;
}

TEST_F(ApiTest, TablesRankAsTheGamesOwnTable)
{
    std::string autoplay = ReadFixture("autoplay");    // 17 layers
    std::string autoplay2 = ReadFixture("autoplay2");  // 32 layers
    // The times 100, 200 and 300 are given by hand, because the tie below is settled by the
    // earlier one.
    ASSERT_EQ(Post("first", autoplay, 100).status, 201);
    // The same play in another replay ties with it and comes after it, the earlier first.
    Answer tie = Post("second", Renamed(autoplay, "other.replay"), 200);
    ASSERT_EQ(tie.status, 201) << tie.body;
    EXPECT_EQ(Field(tie.body, "rank"), "2");
    // 32 layers beat 17, so the game sent last takes the first place.
    Answer best = Post("third", autoplay2, 300);
    EXPECT_EQ(Field(best.body, "rank"), "1");
    // A game of another table, there to show that it does not count among the three assisted ones.
    ASSERT_EQ(Post("alice", ReadFixture("lost")).status, 201);

    Answer table = GetTable(*store, kAssisted, "", false);
    ASSERT_EQ(table.status, 200) << table.body;
    size_t third = table.body.find("\"third\"");
    size_t first = table.body.find("\"first\"");
    size_t second = table.body.find("\"second\"");
    // The order in the text is the ranking: most layers first, then the two equal games by time.
    EXPECT_TRUE(third < first && first < second) << table.body;
    // With a limit of 1 just "third" is left, so "first" must be missing.
    EXPECT_EQ(GetTable(*store, kAssisted, "1", true).body.find("\"first\""), std::string::npos);

    Answer tables = GetTables(*store);
    // The path holds the configuration with its spaces as %20 and its commas as they are, ready to
    // be asked for.
    EXPECT_NE(tables.body.find(std::string("{\"configuration\":\"") + kAssisted +
                               "\",\"title\":\"3x3x3x6, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 0 300000, assisted\","
                               "\"games\":3,\"path\":\"/api/tables/assisted%203x3x3x6%201,2,3,4,5,6,7,9,10,11,12%200,300000%20fall\"}"),
              std::string::npos)
        << tables.body;
    EXPECT_NE(tables.body.find(std::string(kPlayer) + "\""), std::string::npos);
}

TEST_F(ApiTest, EveryValueOfARequestIsChecked)
{
    std::string lost = ReadFixture("lost");
    // The requests run while the array is filled, so all of them have been answered by the same
    // store before the loop looks at the first status.
    struct Case {
        const char* what;
        Answer answer;
        int status;
    } cases[] = {
        {"no name", PostGame(*store, "", false, lost, 1), 400},
        {"an empty name", Post("", lost), 400},
        {"a name with a space", Post("a b", lost), 400},
        {"a name of 33 characters", Post(std::string(33, 'x'), lost), 400},
        {"a name with a control byte", Post("a\x01", lost), 400},
        {"a name beyond ASCII", Post("caf\xc3\xa9", lost), 400},
        {"a body over 1 MiB", Post("alice", std::string(kMaxSubmission + 1, 'x')), 413},
        {"a million events", Post("alice", "vierfall-replay 1\noption -PLAY\n" + [] {
             // Seven bytes a million times are about 7 MB, well over the limit of 1 MiB, so the
             // text is refused for its size with 413 and not as a bad replay with 422.
             std::string events;
             for (int i = 0; i < 1000000; i++)
                 events += "0 drop\n";
             return events;
         }()), 413},
        {"not a replay", Post("alice", "GET / HTTP/1.0\r\n"), 422},
        {"a configuration that is not one", GetTable(*store, "player 3x3 1 0,0 fall", "", false), 404},
        {"a kind repeated beyond bounds", GetTable(*store, "player 3x3x3x6 1*9999999 4,0 fall", "", false), 404},
        {"top 0", GetTable(*store, kPlayer, "0", true), 400},
        {"top 101", GetTable(*store, kPlayer, "101", true), 400},
        {"top in words", GetTable(*store, kPlayer, "ten", true), 400},
        {"top empty", GetTable(*store, kPlayer, "", true), 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what << ": " << c.answer.body;
        // Every refusal carries a JSON error, whatever its status.
        EXPECT_NE(c.answer.body.find("\"error\":\""), std::string::npos) << c.what;
    }
    // None of the refused games was stored, and asking for an unknown table did not create one.
    EXPECT_EQ(GetTables(*store).body, "{\"tables\":[]}\n");
}

TEST_F(ApiTest, AForgedReplayIsRefusedWithItsReasonAndNotKept)
{
    // The replay claims one removed layer where the board removes none. The claim is checked by
    // playing the game again, so the answer names the line and both numbers.
    Answer a = Post("mallory", Replaced(ReadFixture("lost"), "3831 land 0", "3831 land 1"));
    EXPECT_EQ(a.status, 422);
    EXPECT_EQ(a.body, "{\"error\":\"the replay differs at line 13: land 1 expected, 0 layers were removed\"}\n");
    EXPECT_EQ(GetTables(*store).body, "{\"tables\":[]}\n");
}

TEST_F(ApiTest, ThePageOfTheTablesEscapesWhatPlayersSent)
{
    // The name is accepted because its characters are printable and it has no space. Making it
    // harmless is the task of the output, which the checks below look at.
    ASSERT_EQ(Post("<script>&'\"", ReadFixture("lost")).status, 201);
    Answer page = GetPage(*store, "/play/");
    EXPECT_EQ(page.type.compare(0, 9, "text/html"), 0);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;&amp;&#39;&quot;"), std::string::npos);
    EXPECT_NE(page.body.find("<h2>3x3x3x6, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 0 50000</h2>"), std::string::npos);
    // Each game opens the game's page with its replay to watch.
    EXPECT_NE(page.body.find("<a href=\"/play/?replay=/api/games/"), std::string::npos) << page.body;
    // Without a path to the game's page there is nothing to open, so the list has no replay links.
    EXPECT_EQ(GetPage(*store, "").body.find("?replay="), std::string::npos);
    // JsonText adds the outer quotes, puts a backslash before a quote or backslash, and writes
    // control bytes and bytes beyond ASCII as four hex digits. The length 5 covers the five bytes
    // given.
    EXPECT_EQ(JsonText(std::string("\"\\\n\x7f\xff", 5)), "\"\\\"\\\\\\u000a\\u007f\\u00ff\"");
}

TEST(RateLimitTest, AnAddressWaitsOnceItsMinuteIsSpentAndOthersDoNot)
{
    // Three requests a minute, so one comes back every 20 seconds. At 110 half a request has
    // returned and the call is refused; at 120 it is whole, which also shows that the refused call
    // at 110 cost nothing.
    RateLimit limit(3);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(limit.Allow("10.0.0.1", 100));
    EXPECT_FALSE(limit.Allow("10.0.0.1", 100));
    EXPECT_TRUE(limit.Allow("10.0.0.2", 100));
    EXPECT_FALSE(limit.Allow("10.0.0.1", 110));  // half a request back
    EXPECT_TRUE(limit.Allow("10.0.0.1", 120));   // one back after 20 s
    // A limit of 0 means no limit, not that every request is refused.
    RateLimit none(0);
    for (int i = 0; i < 100; i++)
        EXPECT_TRUE(none.Allow("10.0.0.1", 100));
}

}  // namespace
