// The games Play offers: each difficulty sets the game of its command line (and so
// its table), Custom's values refused in the command line's words, a board too
// narrow for a kind refused before any deal, and the game in words.

#include <gtest/gtest.h>

#include <string>

#include "ControlFixture.h"
#include "Difficulty.h"
#include "HighScores.h"
#include "Main.h"
#include "Scores.h"

namespace {

class DifficultyTest : public ControlTest {};

// The table's configuration of a command line, started afresh.
ScoreKey KeyOf(const std::vector<std::string>& args)
{
    FreeGlobals();
    StartUp(args);
    return KeyFromSettings();
}

TEST_F(DifficultyTest, EachDifficultyIsTheGameOfItsCommandLine)
{
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* words;
    } kCases[] = {
        {"gentle", {"-PLAY", "-DIM", "3", "3", "3", "8"}, "3 x 3 x 3 in 8 layers"},
        {"classic", {"-PLAY"}, "4 x 4 x 4 in 10 layers"},
        {"deep", {"-PLAY", "-DIM", "5", "5", "5", "12"}, "5 x 5 x 5 in 12 layers"},
    };
    for (const auto& c : kCases) {
        ScoreKey wanted = KeyOf(c.args);
        FreeGlobals();
        StartUp({"-PLAY", "-DIM", "2", "7", "2", "9", "-MYPIECES", "1", "12", "-FALLTIME", "1", "0", "-NOFALL"});
        EXPECT_EQ(UseDifficulty(c.id), "") << c.id;
        EXPECT_TRUE(KeyFromSettings() == wanted) << c.id << ": " << KeyTitle(KeyFromSettings());
        EXPECT_EQ(GameInWords(), c.words);
    }
}

TEST_F(DifficultyTest, CustomIsCheckedAsTheCommandLineIs)
{
    const struct {
        const char* board;
        const char* kinds;
        const char* fall;
        const char* refusal;
    } kCases[] = {
        {"4 4", "1 2", "4", "-DIM needs four values: -DIM d0 d1 d2 d3"},
        {"4 4 0 10", "1 2", "4", "-DIM values must be from 1 to 5962"},
        {"4 4 4 5963", "1 2", "4", "-DIM values must be from 1 to 5962"},
        {"4 4 4 10", "1 13", "4", "-MYPIECES kinds must be from 1 to 12"},
        {"4 4 4 10", "", "4", "-MYPIECES needs a count of at least 1"},
        {"4 4 4 10", "1 2", "soon", "the fall period must be seconds, as 4 or 2.5"},
        {"4 4 4 10", "1 2", "1.", "the fall period must be seconds, as 4 or 2.5"},
        {"1 1 1 10", "1 2 3 4 5 6 7 9 10 11 12", "4", "Piece doesn't fit on board"},
        {"2 2 1 10", "8", "4", "Piece doesn't fit on board"},
        {"1 1 1 3", "12", "0.5", ""},
        {"5 4 3 7", "3 3 8", "2.25", ""},
    };
    StartUp({"-PLAY"});
    for (const auto& c : kCases) {
        std::string refused = UseDifficulty("custom", c.board, c.kinds, c.fall);
        EXPECT_EQ(refused, c.refusal) << c.board << " / " << c.kinds << " / " << c.fall;
        if (!refused.empty()) {
            // The settings as they were: the game of the command line.
            EXPECT_EQ(dims[0], 4);
            EXPECT_EQ(dims[3], 10);
            EXPECT_EQ(fallsec, 4);
        }
    }
    // The last one taken.
    EXPECT_EQ(GameInWords(), "5 x 4 x 3 in 7 layers, kinds 3 3 8, a layer every 2.25 s");
    EXPECT_EQ(fallusec, 250000);
}

}  // namespace
