// The real game with real keys: a turn against a wall that the plain game refuses is
// taken under -PLAY at a place shifted across the layer (and refused with the setting
// kicks = no), and its replay plays to the same summary whatever the settings say
// when it is watched; the games that must stay out of the falling game's table.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "Lessons.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

class ForgivingTurnsTest : public HomeGameTest {
protected:
    void Settings(const std::string& text)
    {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf") << text;
    }

    // Each key taken in before the next (Escape ends the game and its window).
    void Keys(const std::vector<KeySym>& keys)
    {
        for (KeySym k : keys) {
            Key(k);
            if (k != XK_Escape) {
                ASSERT_FALSE(x_.Redrawn(win_).Empty());
            }
        }
    }

    // The game's end after Escape: status 0, nothing on standard error; its last two
    // lines, the closing and the summary.
    std::string Ended()
    {
        EXPECT_TRUE(game_->WaitExit(Millis(15000))) << game_->Stdout();
        EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe() << game_->Stderr();
        EXPECT_EQ(game_->Stderr(), "");
        return LastLines(game_->Stdout(), 2);
    }

    std::vector<std::string> Replays()
    {
        std::vector<std::string> paths;
        std::string folder = dir_ + "/data/vierfall/replays";
        if (DIR* d = opendir(folder.c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name).find(".replay") != std::string::npos)
                    paths.push_back(folder + "/" + e->d_name);
            closedir(d);
        }
        return paths;
    }

    std::string Table() { return dir_ + "/data/vierfall/scores"; }
};

// A column of three on a board three cells wide and one deep: moved against the wall
// at 0 and turned to lie along axis 0, its turned cells would stand out of the board
// by one. Shifted one cell up axis 0 it fills the bottom layer when dropped.
const std::vector<std::string> kBoard = {"-NOFALL", "-DIM", "3", "1", "1", "4", "-MYPIECES", "1", "9"};
const std::vector<KeySym> kTurnAtTheWall = {XK_Left, XK_e, XK_space, XK_Escape};

struct Rule {
    const char* name;
    const char* option;    // -PLAY, or -HUD for the plain game with its summary line
    const char* settings;  // the settings file's text
    int layers;            // removed: 1 when the turn was taken
};

class TurnRuleTest : public ForgivingTurnsTest, public testing::WithParamInterface<Rule> {};

TEST_P(TurnRuleTest, ATurnAgainstTheWall)
{
    const Rule& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(Settings(r.settings));
    std::vector<std::string> args = {r.option};
    args.insert(args.end(), kBoard.begin(), kBoard.end());
    ASSERT_NO_FATAL_FAILURE(Launch(args));
    ASSERT_NO_FATAL_FAILURE(Keys(kTurnAtTheWall));
    std::string summary = Ended();
    EXPECT_NE(summary.find("Thanks for playing\nLayers removed: " + std::to_string(r.layers) +
                           ", level: 0, pieces: 1, time: "),
              std::string::npos)
        << summary;
}

INSTANTIATE_TEST_SUITE_P(Rules, TurnRuleTest,
                         testing::Values(Rule{"PlainGameRefuses", "-HUD", "", 0},
                                         Rule{"PlayTakesIt", "-PLAY", "", 1},
                                         Rule{"PlayWithKicksOffRefuses", "-PLAY", "kicks = no\n", 0}),
                         [](const testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

// The kicked game's replay names the rule and plays to the same summary, watched with
// kicks = no in the settings by then.
TEST_F(ForgivingTurnsTest, TheReplayOfAKickedTurnPlaysToTheSameSummary)
{
    std::vector<std::string> args = {"-PLAY"};
    args.insert(args.end(), kBoard.begin(), kBoard.end());
    ASSERT_NO_FATAL_FAILURE(Launch(args));
    ASSERT_NO_FATAL_FAILURE(Keys(kTurnAtTheWall));
    std::string played = Ended();
    ASSERT_NE(played.find("Layers removed: 1,"), std::string::npos) << played;
    std::vector<std::string> kept = Replays();
    ASSERT_EQ(kept.size(), 1u);
    std::string text = Contents(kept[0]);
    EXPECT_NE(text.find("\noption -PLAY -NOFALL -DIM 3 1 1 4 -MYPIECES 1 9 -KICKS\n"), std::string::npos) << text;

    ASSERT_NO_FATAL_FAILURE(Settings("kicks = no\n"));
    ASSERT_NO_FATAL_FAILURE(Launch({"-REPLAY", kept[0]}));
    ASSERT_TRUE(game_->WaitForStdout("The replay has come to its end", Millis(30000)))
        << game_->Stdout() << game_->Stderr();
    ASSERT_NO_FATAL_FAILURE(Keys({XK_Escape}));
    EXPECT_EQ(Ended(), played);
}

// Played through to "You are ready" with a piece laid in the last lesson, the lessons'
// run leaves the table as it was.
TEST_F(ForgivingTurnsTest, TheLessonsRunLeavesTheTableAsItWas)
{
    ScoreEntry e;
    e.key.kinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    e.layers = 3;
    e.pieces = 12;
    e.millis = 45678;
    e.when = 1700000000LL;
    e.name = "someone";
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/data/vierfall'").c_str()), 0);
    ScoreWrite w = AddToScoreFile(Table(), {e});
    ASSERT_TRUE(w.written) << w.warning;
    std::string before = Contents(Table());

    ASSERT_NO_FATAL_FAILURE(Launch({"-LEARN"}));
    int last = static_cast<int>(Lessons().size());
    std::string started = "Lesson " + std::to_string(last) + ": ";
    for (int n = 1; n < last; n++)
        ASSERT_NO_FATAL_FAILURE(Keys({XK_Tab}));
    ASSERT_TRUE(game_->WaitForStdout(started, Millis(5000))) << game_->Stdout();
    ASSERT_NO_FATAL_FAILURE(Keys({XK_space, XK_Tab}));
    ASSERT_TRUE(game_->WaitForStdout("You are ready\n", Millis(5000))) << game_->Stdout();
    ASSERT_NO_FATAL_FAILURE(Keys({XK_Escape}));
    std::string summary = Ended();
    EXPECT_EQ(summary.find("pieces: 0,"), std::string::npos) << "no piece laid, a weak case: " << summary;
    EXPECT_EQ(Contents(Table()), before);
}

// Falling switched off with "p" and on again: the lost game is in the -NOFALL table of
// its board, and not in the falling one.
TEST_F(ForgivingTurnsTest, AGameWithPPressedIsInTheNoFallTable)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-DIM", "2", "1", "1", "3", "-MYPIECES", "1", "12"}));
    ASSERT_NO_FATAL_FAILURE(Keys({XK_p, XK_p, XK_space, XK_space, XK_space, XK_space}));  // lost
    for (int i = 0; i < 200 && ReadScoreFile(Table()).parsed.entries.empty(); i++)
        Pause(50);
    std::vector<ScoreEntry> kept = ReadScoreFile(Table()).parsed.entries;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(KeyText(kept[0].key), "player 2x1x1x3 12 4,0 nofall");
    WaitOutGameOversFirstSecond();
    ASSERT_NO_FATAL_FAILURE(Keys({XK_Escape}));
    EXPECT_NE(Ended().find("Game Over, Man!\nLayers removed: 0, level: 0, pieces: 4,"), std::string::npos);
}

}  // namespace
