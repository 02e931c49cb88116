// Best games of the title screen in the real program: a game played from the title
// screen is offered there with its replay, which plays in the window to the game's
// own last picture and summary and comes back to Best games (at its end and at
// Escape); a game whose replay is gone is listed without the offer.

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
#include "HomeFixture.h"
#include "ScoreFile.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The pixels that differ between two pictures of the window outside the middle band,
// where the game-over screens put their panels and the views name their axes, and
// outside the corner of the playing time.
long ViewsDifferent(const e2e::Image& a, const e2e::Image& b)
{
    long n = 0;
    for (int y = 0; y < a.height; y++) {
        if (y > a.height / 3 && y < a.height * 2 / 3)
            continue;
        for (int x = 0; x < a.width; x++)
            if (!(y > a.height - 60 && x < 160))
                n += a.At(x, y) != b.At(x, y);
    }
    return n;
}

class BestReplayTest : public HomeGameTest {
protected:
    void SetUp() override
    {
        HomeGameTest::SetUp();
        folder_ = dir_ + "/data/vierfall/replays";
        // Custom: pieces of one cell on a board two cells wide, so that the fourth drop
        // ends the game; they fall by themselves only every ten minutes, so that it is
        // the drops that end it, however long the test takes between them.
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf")
            << "views = flat\npause-when-away = no\ndifficulty = custom\nboard = 2 1 1 3\nkinds = 12\nfall = 600\n";
    }

    // Standard output once it holds part n times.
    std::string WaitPrinted(const std::string& part, size_t n)
    {
        for (int i = 0; i < 500 && Count(game_->Stdout(), part) < n; i++)
            Pause(20);
        EXPECT_EQ(Count(game_->Stdout(), part), n) << game_->Stdout();
        return game_->Stdout();
    }

    std::vector<std::string> Replays()
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder_.c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name).find("-L") != std::string::npos)
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    std::string folder_;
};

TEST_F(BestReplayTest, BestGamesWatchesAKeptGameAndListsOneWithoutItsReplay)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);  // Play
    e2e::Image list = Changed(title);
    Key(XK_Return);  // Custom, remembered
    e2e::Image custom = Changed(list);
    Key(XK_Return);  // its Play, highlighted
    e2e::Image playing = Changed(custom);
    for (int i = 0; i < 4; i++) {
        Key(XK_space);
        playing = Changed(playing);
    }
    for (int i = 0; i < 200 && ReadScoreFile(dir_ + "/data/vierfall/scores").parsed.entries.empty(); i++)
        Pause(50);
    WaitOutGameOversFirstSecond();
    e2e::Image asking = Settled();
    Key(XK_Return);  // the first game of its table: the name offered is kept
    e2e::Image over = Changed(asking);
    Key(XK_m);
    ASSERT_LE(Changed(over).CountDifferent(title), 40) << "the title screen again";
    std::string played = LastLines(WaitPrinted("Game Over, Man!\nLayers removed: ", 1), 2);
    ASSERT_NE(played.find("Game Over, Man!\nLayers removed: 0, level: 0, pieces: 4,"), std::string::npos) << played;

    // The replay is kept under the entry's name, and names the board it was played on.
    std::vector<std::string> kept = Replays();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("-L0-P4-T"), std::string::npos) << kept[0];
    const std::string options = "\noption -PLAY -DIM 2 1 1 3 -MYPIECES 1 12 -FALLTIME 600 0 -KICKS\n";
    EXPECT_NE(Contents(folder_ + "/" + kept[0]).find(options), std::string::npos) << Contents(folder_ + "/" + kept[0]);

    Key(XK_Down);
    Key(XK_Down);
    Key(XK_Return);  // Best games, on the game with its replay
    e2e::Image best = Changed(title);
    Key(XK_Return);
    e2e::Image watching = Changed(best);
    Key(XK_plus);
    Key(XK_plus);
    ASSERT_TRUE(game_->WaitForStdout("The replay has come to its end", Millis(30000))) << game_->Stdout();
    // The end of a replay is its game-over screen, up by a frame drawn after the line.
    ASSERT_FALSE(x_.Redrawn(win_).Empty());
    e2e::Image end = Settled();
    EXPECT_GT(end.CountDifferent(watching), 40);
    EXPECT_EQ(ViewsDifferent(end, over), 0) << "the last picture is not the game's";
    WaitOutGameOversFirstSecond();
    Key(XK_Return);
    EXPECT_LE(Changed(end).CountDifferent(best), 40) << "Best games again";
    EXPECT_EQ(LastLines(WaitPrinted("Game Over, Man!\nLayers removed: ", 2), 2), played);

    // Escape while watching (paused at once) comes back too, with the lines of the
    // game so far.
    Key(XK_Return);
    Key(XK_space);
    e2e::Image paused = Changed(best);
    Key(XK_Escape);
    EXPECT_LE(Changed(paused).CountDifferent(best), 40) << "Best games again";
    WaitPrinted("Thanks for playing\n", 1);

    // Without its replay the game is listed but not offered: Up from Back finds no
    // game to highlight, and Enter goes back to the title screen.
    ASSERT_EQ(std::remove((folder_ + "/" + kept[0]).c_str()), 0);
    Key(XK_Escape);  // the title screen, Best games highlighted
    e2e::Image onBest = Changed(best);
    Key(XK_Return);
    e2e::Image bare = Changed(onBest);
    EXPECT_GT(bare.CountDifferent(best), 40);
    Key(XK_Up);
    Key(XK_Return);
    EXPECT_LE(Changed(bare).CountDifferent(onBest), 40) << "the title screen again";
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    EXPECT_EQ(game_->Stderr(), "");
    EXPECT_EQ(Count(game_->Stdout(), "The replay has come to its end"), 1u) << game_->Stdout();
}

}  // namespace
