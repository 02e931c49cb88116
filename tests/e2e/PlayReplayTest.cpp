// Replays under -PLAY in the real game: every game is kept in the folder of replays
// and plays again to its summary; the game-over screen's R watches the game just
// over; Enter takes a watched game over, and the game from there is a new replay
// that begins with the watched one.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ScoreFile.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const char kReplayOver[] = "The replay has come to its end";

class PlayReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-e2e-playreplay.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        folder_ = data_ + "/vierfall/replays";
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + data_ + "'").c_str()), 0); }

    std::unique_ptr<e2e::Process> Launch(const std::vector<std::string>& args, e2e::XDriver& x, Window* w)
    {
        std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data_, e2e::VierfallBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(argv, &error);
        EXPECT_TRUE(game) << error;
        if (game) {
            const char* display = std::getenv("DISPLAY");
            WaitGameOn(x, display ? display : "", *game, w);
            x.Focus(*w);
        }
        return game;
    }

    std::vector<std::string> Replays()
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder_.c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name).find(".replay") != std::string::npos)
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    static void Keys(e2e::XDriver& x, Window w, const std::vector<KeySym>& keys)
    {
        for (KeySym k : keys) {
            x.Key(k);
            x.Sync();
            if (k != XK_Escape) {  // which ends the game, and its window
                ASSERT_FALSE(x.Redrawn(w).Empty());  // done before the next key
            }
        }
    }

    std::string data_;
    std::string folder_;
};

// Pieces of one cell on a board two cells wide: every drop lands in the same column,
// and the fourth ends the game.
const std::vector<std::string> kLosing = {"-PLAY", "-NOFALL", "-DIM", "2", "1", "1", "3", "-MYPIECES", "1", "12"};

TEST_F(PlayReplayTest, EveryGameIsKeptAndPlaysAgainToItsSummary)
{
    std::string played;
    {
        e2e::XDriver x;
        Window w = 0;
        std::unique_ptr<e2e::Process> g = Launch(kLosing, x, &w);
        ASSERT_TRUE(g);
        Keys(x, w, {XK_space, XK_space, XK_space, XK_space});  // lost: the game-over screen up
        WaitOutGameOversFirstSecond();
        Keys(x, w, {XK_Escape});
        ASSERT_TRUE(g->WaitExit(Millis(15000)));
        played = g->Stdout();
        ASSERT_NE(LastLines(played, 2).find("Game Over, Man!\nLayers removed: 0, level: 0, pieces: 4,"),
                  std::string::npos)
            << played;
    }
    std::vector<std::string> kept = Replays();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("-L0-P4-T"), std::string::npos) << kept[0];
    std::string file = folder_ + "/" + kept[0];
    EXPECT_NE(Contents(file).find(" end Game Over, Man!\n"), std::string::npos) << Contents(file);

    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> r = Launch({"-REPLAY", file}, x, &w);
    ASSERT_TRUE(r);
    Keys(x, w, {XK_plus, XK_plus, XK_plus});
    ASSERT_TRUE(r->WaitForStdout(kReplayOver, Millis(30000))) << r->Stdout() << r->Stderr();
    ASSERT_FALSE(x.Redrawn(w).Empty());  // the lost game's screen up at the replay's end
    WaitOutGameOversFirstSecond();
    Keys(x, w, {XK_Escape});
    ASSERT_TRUE(r->WaitExit(Millis(15000)));
    EXPECT_EQ(r->Stderr(), "");
    EXPECT_EQ(LastLines(r->Stdout(), 2), LastLines(played, 2));
    EXPECT_EQ(Replays().size(), 1u) << "a watched game is not kept again";
    EXPECT_EQ(ReadScoreFile(data_ + "/vierfall/scores").parsed.entries.size(), 1u)
        << "a watched game is not entered in the table again";
}

// The folder holds 25 replays of games no table has; after one game more, the table's
// game and the 20 newest others are there.
TEST_F(PlayReplayTest, TheFolderKeepsTheTablesGamesAndTheLastTwentyOthers)
{
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "'").c_str()), 0);
    for (int i = 0; i < 25; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "20000101-0000%02d-L0-P1-T1.replay", i);
        std::ofstream(folder_ + "/" + name) << "vierfall-replay 1\noption\n";
    }
    {
        e2e::XDriver x;
        Window w = 0;
        std::unique_ptr<e2e::Process> g = Launch(kLosing, x, &w);
        ASSERT_TRUE(g);
        Keys(x, w, {XK_space, XK_space, XK_space, XK_space});
        WaitOutGameOversFirstSecond();
        Keys(x, w, {XK_Escape});
        ASSERT_TRUE(g->WaitExit(Millis(15000)));
        ASSERT_EQ(g->Stderr(), "");
    }
    std::vector<std::string> kept = Replays();
    EXPECT_EQ(kept.size(), 21u);
    int old = 0;
    bool game = false;
    for (const std::string& name : kept) {
        if (name.compare(0, 9, "20000101-") == 0) {
            old++;
            EXPECT_GE(name, std::string("20000101-000005")) << "an older one stayed: " << name;
        } else {
            game = name.find("-L0-P4-T") != std::string::npos;
        }
    }
    EXPECT_EQ(old, 20);
    EXPECT_TRUE(game) << "the game of the table is not kept";
}

TEST_F(PlayReplayTest, RWatchesTheGameJustOver)
{
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> g = Launch(kLosing, x, &w);
    ASSERT_TRUE(g);
    Keys(x, w, {XK_space, XK_space, XK_space, XK_space});
    WaitOutGameOversFirstSecond();
    Keys(x, w, {XK_r});  // the lost game's lines, and its replay
    // The lost game's closing and summary lines, each written whole; the replay of a
    // game this short may print its own end line at once after them.
    ASSERT_TRUE(g->WaitForStdout("Game Over, Man!\nLayers removed: ", Millis(10000)));
    std::string out = g->Stdout();
    size_t at = out.find("Game Over, Man!\n");
    size_t end = out.find('\n', at + 16);
    ASSERT_NE(end, std::string::npos) << out;
    std::string first = out.substr(at, end + 1 - at);
    ASSERT_NE(first.find("pieces: 4,"), std::string::npos) << out;
    ASSERT_TRUE(g->WaitForStdout(kReplayOver, Millis(30000))) << g->Stdout() << g->Stderr();
    ASSERT_FALSE(x.Redrawn(w).Empty());  // the lost game's screen up at the replay's end
    WaitOutGameOversFirstSecond();
    Keys(x, w, {XK_Escape});
    ASSERT_TRUE(g->WaitExit(Millis(15000)));
    EXPECT_TRUE(g->Exit().exited && g->Exit().code == 0) << g->Exit().Describe();
    EXPECT_EQ(g->Stderr(), "");
    EXPECT_EQ(LastLines(g->Stdout(), 2), first);
}

TEST_F(PlayReplayTest, EnterTakesOverAndTheGameGoesOnAsANewReplay)
{
    std::string file = data_ + "/watched.replay";
    std::ofstream(file) << "vierfall-replay 1\noption -PLAY -NOFALL -DIM 2 1 1 5 -MYPIECES 1 12\n"
                           "0 deal 12 12\n100 drop\n100 deal 12 12\n105 land 0\n60000 drop\n60000 deal 12 12\n"
                           "60005 land 0\n60100 end Thanks for playing\n";
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> g = Launch({"-REPLAY", file, "-PLAY"}, x, &w);
    ASSERT_TRUE(g);
    // The first drop and its landing, 105 ms after the start (which came before the
    // first frame), are watched in a frame drawn after them; the next is a minute away.
    Pause(200);
    ASSERT_FALSE(x.Redrawn(w).Empty());
    Keys(x, w, {XK_Return});
    ASSERT_TRUE(g->WaitForStdout("Taken over", Millis(10000))) << g->Stdout();
    Keys(x, w, {XK_Right, XK_space});  // the keys play now
    Keys(x, w, {XK_Escape});
    ASSERT_TRUE(g->WaitExit(Millis(15000)));
    EXPECT_EQ(g->Stderr(), "");
    std::vector<std::string> kept = Replays();
    ASSERT_EQ(kept.size(), 1u);
    std::string text = Contents(folder_ + "/" + kept[0]);
    std::string watched = "vierfall-replay 1\noption -PLAY -NOFALL -DIM 2 1 1 5 -MYPIECES 1 12\n"
                          "0 deal 12 12\n100 drop\n100 deal 12 12\n105 land 0\n";
    EXPECT_EQ(text.substr(0, watched.size()), watched);
    EXPECT_NE(text.find(" move 0 +\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" end Thanks for playing\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("60000"), std::string::npos) << "the rest of the file is dropped:\n" << text;
}

}  // namespace
