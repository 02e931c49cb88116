#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "BoardText.h"
#include "Inspect.h"
#include "Main.h"
#include "PieceState.h"
#include "PieceTable.h"

namespace {

int Extreme(const GenPiece& piece, int axis, int sign)
{
    int e = PositionsOf(piece)[0][axis];
    for (const Pos& p : PositionsOf(piece))
        e = sign > 0 ? std::max(e, p[axis]) : std::min(e, p[axis]);
    return e;
}

int Lowest(const GenPiece& piece)
{
    return Extreme(piece, 3, -1);
}

// The pivot has moved with the cells: start pivot plus the cells' displacement.
void ExpectPivotFollows(const GenPiece& piece, const Point& startPivot, const Pos& startCell)
{
    Pos now = PositionsOf(piece)[0];
    Point pivot = CenterOf(piece);
    for (int a = 0; a < 4; a++)
        EXPECT_NEAR(pivot[a], startPivot[a] + static_cast<float>(now[a] - startCell[a]) * LEN[a], 1e-4)
            << "pivot, axis " << a;
}

class PieceSteps : public testing::TestWithParam<KindRow> {};

// From where it was built and again from the floor, the piece walks to each side face
// and to the floor; the step past it is refused and leaves the piece as it was.
TEST_P(PieceSteps, EveryFaceRefusesTheStep)
{
    for (const Spot& size : {Spot{4, 4, 4, 10}, Spot{5, 7, 3, 12}}) {
        ScopedBoard geometry(size[0], size[1], size[2], size[3]);
        for (bool onFloor : {false, true}) {
            for (int axis = 0; axis < 4; axis++) {
                for (int sign : {-1, 1}) {
                    if (axis == 3 && sign == 1)
                        continue;  // the top is a test of its own
                    SCOPED_TRACE(testing::Message() << "board " << SizeText(size) << (onFloor ? ", from the floor" : "")
                                                    << ", axis " << axis << " sign " << sign);
                    GenPiece* piece = MakePiece(GetParam().kind);
                    if (onFloor)
                        piece->Drop();
                    Point pivot = CenterOf(*piece);
                    Pos cell = PositionsOf(*piece)[0];
                    int face = sign > 0 ? DIM[axis] - 1 : 0;
                    int room = sign > 0 ? face - Extreme(*piece, axis, 1) : Extreme(*piece, axis, -1);
                    for (int k = 0; k < room; k++)
                        ASSERT_EQ(piece->Translate(axis, sign), 1) << "step " << k << " of " << room;
                    EXPECT_EQ(Extreme(*piece, axis, sign), face);
                    ExpectCornersOnPositions(*piece);
                    ExpectPivotFollows(*piece, pivot, cell);

                    PieceState before = StateOf(*piece);
                    EXPECT_EQ(piece->Translate(axis, sign), 0);
                    EXPECT_EQ(StateOf(*piece), before);
                    if (axis == 3) {
                        piece->Drop();
                        EXPECT_EQ(StateOf(*piece), before) << "Drop from the floor";
                    }
                    EXPECT_TRUE(GridSpots(*board).empty()) << "a step changed the board";
                    delete piece;
                }
            }
        }
    }
}

// Lowered one layer at a time from above the top to the floor, the piece can rise
// exactly when none of its cells is in the top layer.
TEST_P(PieceSteps, RisesUnlessACellIsInTheTopLayer)
{
    ScopedBoard geometry(4, 4, 4, 10);
    GenPiece* piece = MakePiece(GetParam().kind);
    for (int k = 0; k < 3; k++)
        ASSERT_EQ(piece->Translate(3, 1), 1) << "a new piece lies above the top and may rise";
    do {
        bool inTopLayer = false;
        for (const Pos& p : PositionsOf(*piece))
            inTopLayer = inTopLayer || p[3] == DIM[3] - 1;
        SCOPED_TRACE(testing::Message() << "lowest layer " << Lowest(*piece));
        PieceState before = StateOf(*piece);
        if (inTopLayer) {
            if (piece->Translate(3, 1) != 0) {
                ADD_FAILURE() << "rose out of the top layer";
                break;
            }
            EXPECT_EQ(StateOf(*piece), before);
        } else {
            ASSERT_EQ(piece->Translate(3, 1), 1);
            for (size_t i = 0; i < before.positions.size(); i++)
                EXPECT_EQ(PositionsOf(*piece)[i][3], before.positions[i][3] + 1) << "cell " << i;
            ASSERT_EQ(piece->Translate(3, -1), 1);
            EXPECT_EQ(StateOf(*piece).positions, before.positions);
        }
    } while (piece->Translate(3, -1));
    EXPECT_EQ(Lowest(*piece), 0);
    delete piece;
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceSteps, testing::ValuesIn(kKinds), KindName);

// A step next to the pile, on the default board.
struct PileStep {
    const char* name;
    int kind;
    int lowered;  // steps down from where the piece is built
    std::vector<Spot> pile;
    int dir;
    int sign;
    int moves;  // what Translate answers
};

std::ostream& operator<<(std::ostream& os, const PileStep& c)
{
    return os << c.name;
}

const PileStep kPileSteps[] = {
    // The flat ZPiece in layer 1, one pile cell under one of its five cells.
    {"UnderFirstCellOnly", 8, 10, {{1, 3, 2, 0}}, 3, -1, 0},
    {"UnderLastCellOnly", 8, 10, {{3, 1, 2, 0}}, 3, -1, 0},
    {"UnderMiddleCellOnly", 8, 10, {{2, 2, 2, 0}}, 3, -1, 0},
    {"BesideButNotUnder", 8, 10, {{1, 1, 2, 0}, {3, 3, 2, 0}}, 3, -1, 1},
    // The StraightPiece standing on the floor in layers 0 to 3.
    {"SidewaysIntoTopCell", 4, 10, {{3, 2, 2, 3}}, 0, 1, 0},
    {"SidewaysIntoBottomCell", 4, 10, {{3, 2, 2, 0}}, 0, 1, 0},
    {"SidewaysAway", 4, 10, {{3, 2, 2, 0}, {3, 2, 2, 3}}, 0, -1, 1},
    // The StraightPiece in layers 9 to 12, partly above the top.
    {"PartlyAboveOntoThePile", 4, 1, {{2, 2, 2, 8}}, 3, -1, 0},
    {"PartlyAboveSidewaysIntoThePile", 4, 1, {{3, 2, 2, 9}}, 0, 1, 0},
    {"WhollyAboveSidewaysOverThePile", 4, 0, {{3, 2, 2, 9}}, 0, 1, 1},
};

class PieceStepOnPile : public testing::TestWithParam<PileStep> {};

TEST_P(PieceStepOnPile, RefusedAsSoonAsOneCellCollides)
{
    const PileStep& c = GetParam();
    ScopedBoard geometry(4, 4, 4, 10);
    Land(*board, c.pile);
    GenPiece* piece = MakePiece(c.kind);
    for (int k = 0; k < c.lowered; k++)
        ASSERT_EQ(piece->Translate(3, -1), 1);
    PieceState before = StateOf(*piece);

    EXPECT_EQ(piece->Translate(c.dir, c.sign), c.moves);
    if (c.moves) {
        for (size_t i = 0; i < before.positions.size(); i++) {
            Pos want = before.positions[i];
            want[c.dir] += c.sign;
            EXPECT_EQ(PositionsOf(*piece)[i], want) << "cell " << i;
        }
        ExpectCornersOnPositions(*piece);
    } else {
        EXPECT_EQ(StateOf(*piece), before);
    }
    EXPECT_EQ(Picture(GridSpots(*board)), Picture(std::set<Spot>(c.pile.begin(), c.pile.end())));
    ExpectGridMatchesPile(*board);
    delete piece;
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceStepOnPile, testing::ValuesIn(kPileSteps),
                         [](const testing::TestParamInfo<PileStep>& info) { return std::string(info.param.name); });

class PieceLanding : public testing::TestWithParam<KindRow> {};

// Dropped onto the pile (a column under the pivot's column) and laid down: the pile
// holds the piece's cells in their order, dimmed, and the piece's end leaves them there.
TEST_P(PieceLanding, DropsOntoThePileAndHandsItsCellsOver)
{
    for (int column : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "pile column of " << column);
        ScopedBoard geometry(4, 4, 4, 10);
        std::vector<Spot> pile;
        for (int w = 0; w < column; w++)
            pile.push_back({2, 2, 2, w});
        Land(*board, pile);
        GenPiece* piece = MakePiece(GetParam().kind);
        std::vector<Pos> built = PositionsOf(*piece);
        int fall = DIM[3] + GetParam().lowest;
        bool overColumn = false;
        for (const Pos& p : built)
            overColumn = overColumn || (p[0] == 2 && p[1] == 2 && p[2] == 2);
        if (overColumn) {
            int above = fall + DIM[3];  // the lowest cell of the piece in the pile's column
            for (const Pos& p : built)
                if (p[0] == 2 && p[1] == 2 && p[2] == 2)
                    above = std::min(above, p[3]);
            fall = std::min(fall, above - column);
        }

        piece->Drop();
        std::vector<Pos> want = built;
        for (Pos& p : want)
            p[3] -= fall;
        EXPECT_EQ(PositionsOf(*piece), want);
        ExpectCornersOnPositions(*piece);

        std::vector<Hyper*> cells;
        for (int i = 0; i < Inspect::NumCubes(*piece); i++)
            cells.push_back(Inspect::Cube(*piece, i));
        EXPECT_EQ(piece->DonePiece(), 1);
        delete piece;

        std::vector<Hyper*> inPile = PileCells(*board);
        ASSERT_EQ(inPile.size(), pile.size() + cells.size());
        EXPECT_EQ(std::vector<Hyper*>(inPile.end() - static_cast<long>(cells.size()), inPile.end()), cells)
            << "the cells follow the pile in their order";
        for (size_t i = 0; i < cells.size(); i++) {
            EXPECT_EQ(static_cast<unsigned>(Inspect::Color(*cells[i])), GetParam().dimmed) << "cell " << i;
            EXPECT_EQ(PosOf(cells[i]), want[i]) << "cell " << i;
        }
        std::set<Spot> spots(pile.begin(), pile.end());
        for (const Pos& p : want)
            spots.insert(p);
        EXPECT_EQ(Picture(GridSpots(*board)), Picture(spots));
        ExpectGridMatchesPile(*board);
    }
}

// A piece laid down where it was built sticks out above the top: the game is over,
// the board takes nothing, and the piece's end destroys all of its cells.
TEST_P(PieceLanding, LaidDownAboveTheTopEndsTheGame)
{
    ScopedBoard geometry(4, 4, 4, 10);
    GenPiece* piece = MakePiece(GetParam().kind);
    EXPECT_EQ(piece->DonePiece(), 0);
    delete piece;
    EXPECT_TRUE(PileCells(*board).empty());
    EXPECT_TRUE(GridSpots(*board).empty());
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceLanding, testing::ValuesIn(kKinds), KindName);

// Turned so that its cells rise in cell order and dropped onto a column of the pile,
// the piece comes to rest with its last cells above the top: the board takes the
// cells before the first of those; the rest stay with the piece until it ends.
TEST(PieceLanding, CellsAfterTheOneAboveTheTopStayWithThePiece)
{
    struct Case {
        int kind;
        int column;  // pile cells under the piece at (2, 2, 1, 0 ..)
        size_t taken;
    };
    for (const Case& c : {Case{11, 9, 1}, Case{4, 7, 3}, Case{4, 6, 4}}) {
        SCOPED_TRACE(testing::Message() << kKinds[c.kind - 1].name << " on a column of " << c.column);
        ScopedBoard geometry(4, 4, 4, 10);
        std::vector<Spot> pile;
        for (int w = 0; w < c.column; w++)
            pile.push_back({2, 2, 1, w});
        Land(*board, pile);
        GenPiece* piece = MakePiece(c.kind);
        ASSERT_EQ(piece->Translate(2, -1), 1);
        piece->Rotate(2, 3, 1);
        piece->Rotate(2, 3, 1);
        std::vector<Pos> turned = PositionsOf(*piece);
        ASSERT_TRUE(std::is_sorted(turned.begin(), turned.end(),
                                   [](const Pos& a, const Pos& b) { return a[3] < b[3]; }))
            << "the half turn puts cell 0 lowest";
        piece->Drop();
        EXPECT_EQ(Lowest(*piece), c.column);

        std::vector<Hyper*> cells;
        for (int i = 0; i < Inspect::NumCubes(*piece); i++)
            cells.push_back(Inspect::Cube(*piece, i));
        EXPECT_EQ(piece->DonePiece(), c.taken == cells.size() ? 1 : 0);
        std::vector<Hyper*> inPile = PileCells(*board);
        ASSERT_EQ(inPile.size(), pile.size() + c.taken);
        EXPECT_EQ(std::vector<Hyper*>(inPile.begin() + c.column, inPile.end()),
                  std::vector<Hyper*>(cells.begin(), cells.begin() + static_cast<long>(c.taken)));
        for (size_t i = c.taken; i < cells.size(); i++)
            EXPECT_GE(cells[i]->GetPos()[3], DIM[3]) << "cell " << i << " stays with the piece";
        delete piece;  // destroys exactly the cells the board did not take
        ExpectGridMatchesPile(*board);
        EXPECT_EQ(GridSpots(*board).size(), pile.size() + c.taken);
    }
}

}  // namespace
