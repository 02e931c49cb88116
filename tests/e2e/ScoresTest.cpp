// The table of the best games from the real program: -SCORES prints a
// configuration's table with no display at all, and a game without -PLAY opens no
// file under the data directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "DataHome.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// After the fall setting a row holds layers, pieces, level, milliseconds, UTC date and name. Bob's
// 3 layers stand before alice's 12, so a listing that merely copied the file's order would fail.
const std::string kTable =
    "vierfall scores 1\n"
    "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 3 40 1 61000 2026-12-20T09:15:00Z bob\n"
    "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 12 57 3 123456 2026-12-24T18:30:05Z alice\n"
    "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 12 57 3 999999 2026-12-24T19:00:00Z carol\n"
    "assisted 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 80 300 9 600000 2026-12-23T10:00:00Z robot\n"
    "player 3x3x3x8 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 1 9 0 5000 2026-12-22T10:00:00Z dave\n";

const std::string kNoGames =
    "Best games on 4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0\nNo games kept yet.\n";

// A data directory of the test's own.
class ScoresCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.Path().empty());
        data_ = dir_.Path();
        path_ = data_ + "/vierfall/scores";
    }
    void TearDown() override { EXPECT_TRUE(dir_.Remove()); }

    void PlaceTable(const std::string& text)
    {
        // mkdir makes one level and fails on an existing directory, so a test can call this once,
        // and no earlier run may have created vierfall.
        ASSERT_EQ(mkdir((data_ + "/vierfall").c_str(), 0700), 0);
        // The temporary stream is flushed and closed at the end of this statement, before a child
        // can read the file.
        std::ofstream(path_, std::ios::binary) << text;
    }

    // Runs vierfall with args, with no DISPLAY and this test's data directory, to its end.
    std::unique_ptr<e2e::Process> RunWithoutDisplay(const std::vector<std::string>& args)
    {
        // env replaces itself with the program, so the exit status seen is the program's own.
        // TZ=UTC makes the printed dates match the Z stamps of the table in any time zone.
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "XDG_DATA_HOME=" + data_, "TZ=UTC",
                                         e2e::VierfallBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(argv, &error);
        // ASSERT macros need a function returning void, so a failed spawn is recorded here and
        // null returned; callers check the pointer before using it.
        EXPECT_TRUE(p) << error;
        if (p) {
            EXPECT_TRUE(p->WaitExit(Millis(10000)));
        }
        return p;
    }

    TempDir dir_{"vierfall-e2e-scores"};
    std::string data_, path_;
};

TEST_F(ScoresCommandTest, PrintsTheConfigurationsTableWithNoDisplay)
{
    ASSERT_NO_FATAL_FAILURE(PlaceTable(kTable));
    std::unique_ptr<e2e::Process> p = RunWithoutDisplay({"-SCORES"});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Exit().Describe() << p->Stderr();
    EXPECT_EQ(p->Stdout(),
              "Best games on 4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0\n"
              "Rank  Layers  Level  Pieces     Time  Date              Name\n"
              "   1      12      3      57     2:03  2026-12-24 18:30  alice\n"
              "   2      12      3      57    16:39  2026-12-24 19:00  carol\n"
              "   3       3      1      40     1:01  2026-12-20 09:15  bob\n");
    EXPECT_EQ(p->Stderr(), "");

    // The other options name the table: the board, the assisted one.
    p = RunWithoutDisplay({"-DIM", "3", "3", "3", "8", "-SCORES"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Stdout(),
              "Best games on 3x3x3x8, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0\n"
              "Rank  Layers  Level  Pieces     Time  Date              Name\n"
              "   1       1      0       9     0:05  2026-12-22 10:00  dave\n");
    p = RunWithoutDisplay({"-SCORES", "-HINT"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Stdout(),
              "Best games on 4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0, assisted\n"
              "Rank  Layers  Level  Pieces     Time  Date              Name\n"
              "   1      80      9     300    10:00  2026-12-23 10:00  robot\n");
    p = RunWithoutDisplay({"-SCORES", "-MYPIECES", "2", "12", "12", "-NOFALL"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Stdout(), "Best games on 4x4x4x10, kinds 12*2, -FALLTIME 4 0, -NOFALL\nNo games kept yet.\n");
    EXPECT_EQ(Contents(path_), kTable) << "reading changes nothing";
}

TEST_F(ScoresCommandTest, NoFileCreatedAndABadOneLeftAsItIs)
{
    std::unique_ptr<e2e::Process> p = RunWithoutDisplay({"-SCORES"});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Exit().Describe();
    EXPECT_EQ(p->Stdout(), kNoGames);
    EXPECT_EQ(p->Stderr(), "");
    struct stat st {};
    EXPECT_NE(stat((data_ + "/vierfall").c_str(), &st), 0) << "-SCORES creates no directory";

    const std::string bad = "vierfall scores 1\nplayer 4x4x4x10 1 4,0 fall 1 1 1 1 2026-12-24T18:30:05Z \x1b[2J\n";
    ASSERT_NO_FATAL_FAILURE(PlaceTable(bad));
    p = RunWithoutDisplay({"-SCORES"});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Exit().Describe();
    EXPECT_EQ(p->Stdout(), kNoGames);
    EXPECT_EQ(p->Stderr(), "***Warning: " + path_ +
                               ": line 2: bytes that are not text; no table shown (the next game kept puts it "
                               "aside)\n");
    EXPECT_EQ(Contents(path_), bad);

    // A command line with an error ends as the game's does.
    p = RunWithoutDisplay({"-SCORES", "-DIM", "4"});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 1) << p->Exit().Describe();
    EXPECT_EQ(p->Stderr(), "***Error: -DIM needs four values: -DIM d0 d1 d2 d3\n");
}

// The default game, its HUD and its lost game touch no file under the data
// directory and no settings file, seen by strace through every call that names a file.
TEST_F(ScoresCommandTest, GameWithoutPlayOpensNoFileThere)
{
    std::string log = data_ + "-strace.log";
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display);
    std::string error;
    std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(
        {"/usr/bin/env", "XDG_DATA_HOME=" + data_, "XDG_CONFIG_HOME=" + data_ + "-config", "/usr/bin/strace", "-f",
         "-qq", "-e", "trace=%file,%desc",
         "-o", log, e2e::VierfallBinary(), "-HUD", "-GHOST", "-FALLTIME", "0", "1000", "-DIM", "4", "4", "4", "4"},
        &error);
    ASSERT_TRUE(game) << error;
    e2e::XDriver x;
    Window w = 0;
    ASSERT_NO_FATAL_FAILURE(WaitGameOn(x, display, *game, &w));
    // Pieces fall every millisecond on a small board: the game is soon lost, and its
    // game-over screen, which ends on a key, stays the same from frame to frame.
    e2e::Image last = x.Redrawn(w);
    bool over = false;
    for (int i = 0; i < 100 && !over; i++) {
        e2e::Image now = x.Redrawn(w);
        over = !now.Empty() && now.CountDifferent(last) == 0;
        last = now;
    }
    ASSERT_TRUE(over) << "the game was not lost";
    x.Focus(w);
    x.Key(XK_Escape);
    x.Sync();
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe() << game->Stderr();
    std::string trace = Contents(log);
    unlink(log.c_str());
    EXPECT_NE(trace.find("execve("), std::string::npos) << "strace saw the game";
    EXPECT_EQ(trace.find(data_), std::string::npos) << trace.substr(0, 2000);
    EXPECT_EQ(trace.find("vierfall.conf"), std::string::npos) << trace.substr(0, 2000);
    struct stat st {};
    EXPECT_NE(stat((data_ + "/vierfall").c_str(), &st), 0);
    EXPECT_NE(stat((data_ + "-config").c_str(), &st), 0);
}

}  // namespace
