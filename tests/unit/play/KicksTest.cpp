// Turns that forgive: a turn that does not fit where the piece is is taken at the
// first place of a fixed order of shifts across the layer that fits, never along the
// fall axis; without -KICKS the same turn is refused as ever.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "EventLog.h"
#include "GenPiece.h"
#include "Kicks.h"
#include "Main.h"

namespace {

class KicksTest : public ControlTest {
protected:
    void TearDown() override
    {
        ListenToEvents(false);
        ControlTest::TearDown();
    }

    void Start(const std::vector<std::string>& args)
    {
        ListenToEvents(false);
        StartUp(args);
        ListenToEvents(true);
    }
};

// The cells moved by cells along axis.
Cells Shifted(Cells cells, int axis, int by)
{
    for (auto& c : cells)
        c[axis] += by;
    return cells;
}

struct KickCase {
    const char* name;
    std::vector<std::string> board;  // -DIM's four values
    int kind;
    std::vector<std::array<int, 2>> moves;  // axis, sign: where the piece goes first
    int plane[3];                           // the turn: a, b, sign
    int axis;                               // the shift it takes, where it fits
    int by;
};

// A case is named by its words: gtest would otherwise print its bytes, padding and all.
void PrintTo(const KickCase& c, std::ostream* os)
{
    *os << c.name;
}

class KickCaseTest : public KicksTest, public testing::WithParamInterface<KickCase> {};

// The cells the turn gives where the piece is, worked out on a board wide enough for
// them: the same piece four cells further up each axis of the layer there, moved and
// turned as on the small board, and moved back.
Cells TurnedInPlace(const KickCase& c)
{
    StartUp({"-NOFALL", "-MYPIECES", "1", std::to_string(c.kind), "-DIM", "12", "12", "12", c.board[3]});
    const int away = 4;
    for (int a = 0; a < 3; a++) {
        int by = std::stoi(c.board[static_cast<size_t>(a)]) / 2 + away - 12 / 2;
        for (int i = 0; i < std::abs(by); i++)
            EXPECT_EQ(MovePiece(a, by > 0 ? 1 : -1), 1);
    }
    for (const auto& m : c.moves)
        EXPECT_EQ(MovePiece(m[0], m[1]), 1);
    EXPECT_EQ(dude->Rotate(c.plane[0], c.plane[1], c.plane[2]), 1);
    Cells cells = CellsOf(dude);
    for (int a = 0; a < 3; a++)
        cells = Shifted(cells, a, -away);
    return cells;
}

TEST_P(KickCaseTest, TheFirstShiftThatFitsIsTaken)
{
    const KickCase& c = GetParam();
    Cells inPlace = TurnedInPlace(c);
    std::vector<std::string> plain = {"-NOFALL", "-MYPIECES", "1", std::to_string(c.kind), "-DIM"};
    plain.insert(plain.end(), c.board.begin(), c.board.end());
    for (bool kicks : {false, true}) {
        std::vector<std::string> args = plain;
        if (kicks)
            args.push_back("-KICKS");
        Start(args);
        for (const auto& m : c.moves)
            ASSERT_EQ(MovePiece(m[0], m[1]), 1);
        Cells before = CellsOf(dude);
        ForgetHeardEvents();
        TurnPiece(c.plane[0], c.plane[1], c.plane[2]);
        std::string plane = std::to_string(c.plane[0]) + std::to_string(c.plane[1]) + (c.plane[2] > 0 ? "+" : "-");
        if (kicks) {
            EXPECT_EQ(CellsOf(dude), Shifted(inPlace, c.axis, c.by));
            EXPECT_EQ(HeardSince(), "turned " + plane + "\n");
        } else {
            EXPECT_EQ(CellsOf(dude), before) << "the plain game's turn";
            EXPECT_EQ(HeardSince(), "turn refused " + plane + " wall\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, KickCaseTest,
    testing::Values(
        // A column of three laid along axis 0 against the wall at 0: one cell up axis 0
        // (one down it is tried first and does not fit).
        KickCase{"OneUpAxis0", {"3", "1", "1", "4"}, 9, {{0, -1}}, {0, 3, 1}, 0, 1},
        // ... against the wall at 2: one cell down axis 0, the first place tried.
        KickCase{"OneDownAxis0", {"3", "1", "1", "4"}, 9, {{0, 1}}, {0, 3, 1}, 0, -1},
        // Along axis 2 against its wall: axes 0 and 1 give nothing on a board one cell
        // wide there.
        KickCase{"OneUpAxis2", {"1", "1", "3", "4"}, 9, {{2, -1}}, {2, 3, -1}, 2, 1},
        // A column of four overhangs by two: the one-cell shifts do not fit.
        KickCase{"TwoUpAxis0", {"4", "1", "1", "5"}, 4, {{0, -1}, {0, -1}}, {0, 3, -1}, 0, 2}),
    [](const testing::TestParamInfo<KickCase>& info) { return std::string(info.param.name); });

// Where no shift across the layer helps, the turn is refused as before: below the floor
// (only up the fall axis would fit), and a board with no room for the turned piece.
TEST_F(KicksTest, RefusedWhereNoShiftAcrossTheLayerFits)
{
    // A column of three laid along axis 0 and moved down to the floor: turning it up
    // again would take a cell below layer 0.
    Start({"-NOFALL", "-KICKS", "-MYPIECES", "1", "9", "-DIM", "3", "1", "1", "4"});
    TurnPiece(0, 3, 1);
    while (MovePiece(3, -1)) {
    }
    Cells lying = CellsOf(dude);
    ASSERT_EQ(lying[0][3], 0);
    ForgetHeardEvents();
    TurnPiece(0, 3, 1);
    EXPECT_EQ(CellsOf(dude), lying);
    EXPECT_EQ(HeardSince(), "turn refused 03+ floor\n");

    // Two cells wide: a column of three never lies across it.
    Start({"-NOFALL", "-KICKS", "-MYPIECES", "1", "9", "-DIM", "2", "1", "1", "4"});
    Cells standing = CellsOf(dude);
    TurnPiece(0, 3, 1);
    EXPECT_EQ(CellsOf(dude), standing);
    EXPECT_EQ(HeardSince(), "turn refused 03+ wall\n");
}

}  // namespace
