// Two drops sent in one burst to the real game under -PLAY, as a double tap of the
// space bar or key repeat sends them: the first piece fills the only layer of a
// one-cell board, and the second must find that layer gone, however soon it comes.

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ScoreFile.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// Without the burst (a pause between the presses) this game removes its one layer
// and is lost with the two-cell piece, which sticks out of a one-layer board.
const std::vector<std::string> kGame = {"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "1",
                                        "-MYPIECES", "2", "12", "11", "-SEED", "3"};
const int kTries = 20;

class PlayBurstTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-e2e-burst.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        path_ = data_ + "/vierfall/scores";
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + data_ + "'").c_str()), 0); }

    // Waits until the table holds n games: a lost game is entered as its game-over
    // screen comes up. The bound only keeps a hung game from holding the run.
    bool WaitKept(size_t n)
    {
        for (int i = 0; i < 1200; i++) {
            if (ReadScoreFile(path_).parsed.entries.size() == n)
                return true;
            Pause(50);
        }
        return false;
    }

    std::string data_, path_;
};

TEST_F(PlayBurstTest, TwoDropsInOneBurstRemoveTheLayerBeforeTheSecondLands)
{
    // The time is the machine's: a loaded one takes a second to start a window.
    const std::regex lost("Game Over, Man!\nLayers removed: 1, level: 0, pieces: 2, time: [0-9]+:[0-5][0-9]\n$");
    for (int t = 1; t <= kTries; t++) {
        SCOPED_TRACE("try " + std::to_string(t));
        std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data_, e2e::VierfallBinary()};
        argv.insert(argv.end(), kGame.begin(), kGame.end());
        std::string error;
        std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(argv, &error);
        ASSERT_TRUE(game) << error;
        e2e::XDriver x;
        Window w = 0;
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display);
        WaitGameOn(x, display, *game, &w);
        x.Focus(w);
        x.Sync();
        // Both presses and releases in one request buffer, flushed at once.
        KeyCode space = XKeysymToKeycode(x.Dpy(), XK_space);
        for (int i = 0; i < 2; i++) {
            XTestFakeKeyEvent(x.Dpy(), space, True, CurrentTime);
            XTestFakeKeyEvent(x.Dpy(), space, False, CurrentTime);
        }
        x.Sync();
        ASSERT_TRUE(WaitKept(static_cast<size_t>(t))) << game->Stdout() << game->Stderr();
        for (const ScoreEntry& e : ReadScoreFile(path_).parsed.entries)
            EXPECT_TRUE(e.layers == 1 && e.pieces == 2) << "layers " << e.layers << ", pieces " << e.pieces;
        ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
        ASSERT_TRUE(game->WaitExit(Millis(60000)));
        EXPECT_TRUE(game->Exit().exited && game->Exit().code == 128 + SIGTERM) << game->Exit().Describe();
        std::string out = game->Stdout();
        EXPECT_TRUE(std::regex_search(out, lost)) << out;
        EXPECT_EQ(game->Stderr(), "");
    }
}

}  // namespace
