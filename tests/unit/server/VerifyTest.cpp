// The server's verification of a game sent in, on games recorded by the real game
// (tests/server/replays/) and on forgeries made from them.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixtures.h"
#include "Verify.h"

namespace {

// The game as a game that names its seed: version 2 with a seed line after the options
// (a board of one kind is dealt the same by every seed).
std::string Seeded(const std::string& text, const std::string& seed = "5")
{
    // The version has to change with the seed line, as a game that names its seed is of version 2.
    std::string t = Replaced(text, "vierfall-replay 1\n", "vierfall-replay 2\n");
    // Finds the end of the first option line. The match starts at the line end before "option", so
    // the search goes on one character later, or it would find that same line end again.
    size_t options = t.find('\n', t.find("\noption ") + 1);
    // Every line after the options moves down by one, which counts for the line numbers in the
    // reasons expected below.
    return t.insert(options + 1, "seed " + seed + "\n");
}

// What a recorded game must come out as when it is verified: its table and the figures of its
// entry.
struct TrueGame {
    const char* file;
    const char* table;
    int layers, pieces, level;
    long long millis;
};

// The figures are the game's own summary line's, printed when it was recorded.
const TrueGame kTrueGames[] = {
    {"lost", "player 3x3x3x6 1,2,3,4,5,6,7,9,10,11,12 0,50000 fall", 0, 5, 0, 4818},
    {"autoplay", "assisted 3x3x3x6 1,2,3,4,5,6,7,9,10,11,12 0,300000 fall", 17, 144, 8, 4821},
    {"autoplay2", "assisted 3x3x3x6 1,2,3,4,5,6,7,9,10,11,12 0,300000 fall", 32, 254, 16, 5132},
};

// VerifyReplay gets the replay's text alone and has to arrive at the figures by playing it again.
// For "lost" the time is 4818 ms, the time of its last event.
TEST(VerifyTest, RecordedGamesAreTrueWithTheFiguresTheGameGaveThem)
{
    for (const TrueGame& g : kTrueGames) {
        // Names the recording in every failure message of this round, as the checks are shared by
        // all of them.
        SCOPED_TRACE(g.file);
        Verdict v = VerifyReplay(ReadFixture(g.file));
        // The entry is looked at just for an accepted game; a refusal ends the test with its
        // reason.
        ASSERT_TRUE(v.ok) << v.reason;
        EXPECT_EQ(KeyText(v.entry.key), g.table);
        EXPECT_EQ(v.entry.layers, g.layers);
        EXPECT_EQ(v.entry.pieces, g.pieces);
        EXPECT_EQ(v.entry.level, g.level);
        EXPECT_EQ(v.entry.millis, g.millis);
    }
}

// A turn refused at the wall is taken one cell over when the game said -KICKS, as the
// game itself turned it; the same file without the word is the plain turn, refused.
// Falling switched off for a moment puts the game in its board's -NOFALL table.
TEST(VerifyTest, TheGamesOwnRulesAreTheOnesPlayedAgain)
{
    // Each case changes a recording in a way that leaves it a true game, so all are accepted and
    // the table and layers show which rules were used. Without -KICKS the same moves remove 0
    // layers instead of 1. Adding a seed keeps the 1, as the board has one kind. Switching falling
    // off at 150 gives the -NOFALL table even though it is on again at 200; with both lines
    // removed the game belongs to the falling one.
    const struct {
        const char* file;
        std::function<std::string(const std::string&)> change;
        const char* table;
        int layers;
    } kCases[] = {
        {"kicked", [](const std::string& t) { return t; }, "player 3x1x1x4 9 4,0 nofall", 1},
        {"kicked", [](const std::string& t) { return Replaced(t, " -KICKS", ""); }, "player 3x1x1x4 9 4,0 nofall", 0},
        {"kicked", [](const std::string& t) { return Seeded(t); }, "player 3x1x1x4 9 4,0 nofall", 1},
        {"falling-off", [](const std::string& t) { return t; }, "player 3x1x1x4 9 4,0 nofall", 0},
        {"falling-off", [](const std::string& t) { return Replaced(Replaced(t, "150 falling off\n", ""), "200 falling on\n", ""); },
         "player 3x1x1x4 9 4,0 fall", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        Verdict v = VerifyReplay(c.change(ReadFixture(c.file)));
        ASSERT_TRUE(v.ok) << v.reason;
        EXPECT_EQ(KeyText(v.entry.key), c.table);
        EXPECT_EQ(v.entry.layers, c.layers);
    }
}

// One way to falsify a recording, kept as a function from the true text to the forged one, with
// the part of the reason that has to appear.
struct Forgery {
    const char* what;
    const char* file;
    std::function<std::string(const std::string&)> forge;
    const char* reason;
};

const Forgery kForgeries[] = {
    {"a layer said removed that the board keeps", "lost", [](const std::string& t) { return Replaced(t, "3831 land 0", "3831 land 1"); },
     "the replay differs at line 13: land 1 expected, 0 layers were removed"},
    {"a lost game said quit", "lost",
     [](const std::string& t) { return Replaced(t, "end Game Over, Man!", "end Thanks for playing"); },
     "the replay differs at line 38: end Thanks for playing expected, the game was lost"},
    {"a loss the board does not make", "lost", [](const std::string& t) { return Replaced(t, "4818 fall\n4818 deal 5 1\n", ""); },
     "the replay differs at line 36: end Game Over, Man! expected, the game goes on"},
    {"a changed deal", "lost", [](const std::string& t) { return Replaced(t, "3831 deal 12 7", "3831 deal 4 7"); },
     "a piece was dealt"},
    {"a piece that hovers while the timer would have made it fall", "lost",
     [](const std::string& t) { return Later(t, "3884 fall", 6000); },
     "the replay differs at line 14: fall at 9884 ms expected, the piece falls at 3881 ms (an impossible time)"},
    {"a fall step in a pause", "lost", [](const std::string& t) { return Replaced(t, "3485 fall", "3419 pause\n3485 fall"); },
     "the replay differs at line 6: fall expected, the game is paused"},
    {"a piece laid down for another under -PLAY", "lost",
     [](const std::string& t) { return Replaced(t, "3831 land 0", "3831 land 0\n3831 replace 1"); },
     "the player's game lays no piece down for one of another kind"},
    {"a game cut short", "lost", [](const std::string& t) { return Replaced(t, "4818 end Game Over, Man!\n", ""); },
     "the file ends"},
    {"the plain game, whose F-keys choose the pieces", "lost",
     [](const std::string& t) { return Replaced(t, "option -PLAY ", "option "); }, "only games of -PLAY"},
    {"a board too large to play again here", "lost",
     [](const std::string& t) { return Replaced(t, "-DIM 3 3 3 6", "-DIM 100 100 100 6"); }, "more than 65536 cells"},
    {"a kind that does not fit on the board (the game would stop)", "lost",
     [](const std::string& t) { return Replaced(t, "-DIM 3 3 3 6", "-DIM 1 1 1 6"); },
     "deal 7 12 expected, a piece of that kind does not fit on the board"},
    {"not a replay the reader takes", "lost", [](const std::string& t) { return Replaced(t, "vierfall-replay 1", "vierfall-replay 9"); },
     "line 1: a replay of version 9"},
    {"a deal not the seed's", "kicked",
     [](const std::string& t) { return Replaced(Seeded(t), "-MYPIECES 1 9", "-MYPIECES 2 9 1"); },
     "the replay differs at line 4: deal 9 9 expected, the seed deals "},
    {"a piece put in by hand in a game of a seed", "kicked",
     [](const std::string& t) { return Replaced(Seeded(t), "200 move 0 -", "200 replace 9"); },
     "the seed deals every piece"},
    {"a piece played after it landed", "autoplay", [](const std::string& t) { return Replaced(t, "2760 deal 6 10\n", ""); },
     "a piece was dealt"},
};

TEST(VerifyTest, ForgedReplaysAreRefusedWithTheirReason)
{
    for (const Forgery& f : kForgeries) {
        SCOPED_TRACE(f.what);
        std::string text = f.forge(ReadFixture(f.file));
        // A forgery that no longer matches its recording would leave a true game, and the failure
        // would then point at the verifier instead of at the case.
        ASSERT_TRUE(text != ReadFixture(f.file)) << "the forgery changes nothing";
        Verdict v = VerifyReplay(text);
        EXPECT_FALSE(v.ok);
        // Looks for a part of the reason, as some cases give just its beginning or its middle,
        // such as the seeded one that stops before the kind dealt.
        EXPECT_NE(v.reason.find(f.reason), std::string::npos) << v.reason;
    }
}

}  // namespace

namespace {

// The pool's threads verify at once, each on a model of its own: every verdict is the
// one a single thread gives.
TEST(VerifyTest, GamesVerifiedOnManyThreadsAtOnceKeepTheirFigures)
{
    std::vector<std::string> games = {ReadFixture("lost"), ReadFixture("autoplay"), ReadFixture("autoplay2")};
    // The verdicts to compare with are made first, one after the other, before any thread starts.
    std::vector<Verdict> alone;
    for (const std::string& g : games)
        alone.push_back(VerifyReplay(g));
    // Threads count differences here and leave the check to the main thread; being atomic, no
    // count is lost when two of them add at once.
    std::atomic<int> differ{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; round++) {
                // The thread's number shifts its start, so neighbours work on different games:
                // thread 0 begins with game 0, thread 1 with game 1, thread 3 with game 0 again.
                // With 20 rounds each thread goes through all three games several times.
                size_t i = static_cast<size_t>(t + round) % games.size();
                Verdict v = VerifyReplay(games[i]);
                // A refusal counts as a difference too, and is tested first, before the figures of
                // the entry.
                if (!v.ok || v.entry.layers != alone[i].entry.layers || v.entry.pieces != alone[i].entry.pieces ||
                    v.entry.level != alone[i].entry.level)
                    differ++;
            }
        });
    // All threads have to end before the count is read, and a std::thread destroyed without being
    // joined would end the program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(differ, 0);
}

}  // namespace
