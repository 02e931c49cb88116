// The games Play offers: each difficulty sets the game of its command line (and so
// its table), Custom's values refused in a player's words (a board too narrow for a
// kind naming the kind and what it needs), the kinds that cannot turn at all on a
// board as the game finds them, and the game in words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "Difficulty.h"
#include "GenPiece.h"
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

TEST_F(DifficultyTest, CustomIsRefusedInAPlayersWords)
{
    const struct {
        const char* board;
        const char* kinds;
        const char* fall;
        const char* refusal;
    } kCases[] = {
        {"4 4", "1 2", "4", "The board needs four sizes: the cells along axes 0, 1 and 2 and the layers"},
        {"4 4 0 10", "1 2", "4", "Cells along axis 2 must be from 1 to 5962"},
        {"4 ? 4 10", "1 2", "4", "Cells along axis 1 must be from 1 to 5962"},
        {"4 4 4 5963", "1 2", "4", "Layers along the fall axis 3 must be from 1 to 5962"},
        {"4 4 4 10", "1 13", "4", "There is no kind 13: the kinds are 1 to 12"},
        {"4 4 4 10", "", "4", "Take at least one kind of piece into the game"},
        {"4 4 4 10", "1 2", "soon", "The fall period must be seconds, as 4 or 2.5"},
        {"4 4 4 10", "1 2", "1.", "The fall period must be seconds, as 4 or 2.5"},
        // The single cube fits; the L, two cells across, enters at the middle and
        // would overhang a board of two.
        {"1 1 1 10", "12 2", "4", "The LPiece (kind 2) does not fit on this board: it needs 3 cells along axis 0"},
        {"2 2 1 10", "8", "4",
         "The ZPiece (kind 8) does not fit on this board: it needs 3 cells along axis 0 and 3 along axis 1"},
        {"3 1 2 1", "7", "4", "The TwistyPiece (kind 7) does not fit on this board: it needs 3 cells along axis 1"},
        {"1 1 1 3", "12", "0.5", ""},
        {"5 4 3 7", "3 3 8", "2.25", ""},
    };
    StartUp({"-PLAY"});
    for (const auto& c : kCases) {
        std::string refused = UseDifficulty("custom", c.board, c.kinds, c.fall);
        EXPECT_EQ(refused, c.refusal) << c.board << " / " << c.kinds << " / " << c.fall;
        if (!refused.empty()) {
            EXPECT_EQ(GameInWords(), "4 x 4 x 4 in 10 layers") << "the game of the command line, kinds and all";
        }
    }
    // The last one taken.
    EXPECT_EQ(GameInWords(), "5 x 4 x 3 in 7 layers, kinds 3 3 8, a layer every 2.25 s");
    EXPECT_EQ(fallusec, 250000);
}

// The cells as a shape: moved to the corner, in order.
Cells Shape(Cells cells)
{
    for (size_t a = 0; a < 4; a++) {
        int low = cells[0][a];
        for (const auto& c : cells)
            low = std::min(low, c[a]);
        for (auto& c : cells)
            c[a] -= low;
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The game's own answer for a kind on an empty board: some turn changes the way its
// cells lie (not only where), at some place across the layer that the entering piece
// can be moved to, or where it enters alone.
bool TurnsInTheGame(const int* board, int kind, bool kicks, bool everywhere = true)
{
    std::vector<std::string> args = {"-NOFALL", "-MYPIECES", "1", std::to_string(kind), "-DIM"};
    for (int a = 0; a < 4; a++)
        args.push_back(std::to_string(board[a]));
    if (kicks)
        args.push_back("-KICKS");
    int reach[3];
    for (int a = 0; a < 3; a++)
        reach[a] = everywhere ? board[a] - 1 : 0;
    for (int x = -reach[0]; x <= reach[0]; x++)
        for (int y = -reach[1]; y <= reach[1]; y++)
            for (int z = -reach[2]; z <= reach[2]; z++) {
                FreeGlobals();
                StartUp(args);
                const int by[3] = {x, y, z};
                bool there = true;
                for (int a = 0; a < 3; a++)
                    for (int i = 0; there && i < std::abs(by[a]); i++)
                        there = MovePiece(a, by[a] > 0 ? 1 : -1) == 1;
                for (int a = 0; there && a < 4; a++)
                    for (int b = a + 1; b < 4; b++)
                        for (int sign : {1, -1}) {
                            Cells before = Shape(CellsOf(dude));
                            TurnPiece(a, b, sign);
                            if (Shape(CellsOf(dude)) != before)
                                return true;
                        }
            }
    return false;
}

// Before the game: the kinds that cannot turn at all on the board, as the game itself
// finds by trying every turn at every place, with the turns that forgive and without.
// A kind that turns nowhere, even on a wide board, is not one of them.
TEST_F(DifficultyTest, KindsThatCannotTurnAreTheGamesOwn)
{
    const int kWide[4] = {6, 6, 6, 10};
    const int kBoards[][4] = {{1, 1, 1, 10}, {2, 1, 1, 4}, {1, 3, 1, 4}, {2, 2, 1, 1}, {1, 2, 3, 6}, {3, 3, 1, 5}, {2, 3, 2, 3}};
    for (int kind = 1; kind <= 12; kind++) {
        bool turns = TurnsInTheGame(kWide, kind, false, false);
        for (const auto& board : kBoards)
            for (bool kicks : {false, true}) {
                SCOPED_TRACE(std::to_string(board[0]) + " " + std::to_string(board[1]) + " " +
                             std::to_string(board[2]) + " " + std::to_string(board[3]) + " kind " +
                             std::to_string(kind) + (kicks ? " kicks" : ""));
                FreeGlobals();
                StartUp({"-PLAY"});
                std::string text = std::to_string(board[0]) + " " + std::to_string(board[1]) + " " +
                                   std::to_string(board[2]) + " " + std::to_string(board[3]);
                if (!UseDifficulty("custom", text, std::to_string(kind), "4").empty())
                    continue;  // refused before any game: it does not fit
                bool stuck = KindsThatCannotTurn(board, {kind}) == std::vector<int>{kind};
                EXPECT_EQ(stuck, turns && !TurnsInTheGame(board, kind, kicks));
            }
    }
}

// What the players are told: each kind once, in the order taken, the single cube
// (which no turn moves) and a kind that does not fit never among them.
TEST_F(DifficultyTest, KindsThatCannotTurnAreNamedOnce)
{
    StartUp({"-PLAY"});
    const int kClassic[4] = {4, 4, 4, 10};
    const int kColumn[4] = {1, 1, 1, 10};
    std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(KindsThatCannotTurn(kClassic, all), std::vector<int>{});
    // On a column one cell across, only the straight kinds fit; they cannot lie down.
    EXPECT_EQ(KindsThatCannotTurn(kColumn, {11, 12, 4, 9, 4, 2}), (std::vector<int>{11, 4, 9}));
}

}  // namespace
