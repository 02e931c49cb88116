#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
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

const int kPlanes[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

std::vector<Pos> Rows(int** table, int n)
{
    std::vector<Pos> rows;
    for (int i = 0; i < n; i++)
        rows.push_back({table[i][0], table[i][1], table[i][2], table[i][3]});
    return rows;
}

// CanRotate's table as positions, the table freed; empty when refused.
std::vector<Pos> AskTurn(GenPiece& piece, int dir, int dude, int sign)
{
    int n = Inspect::NumCubes(piece);
    int** table = piece.CanRotate(dir, dude, sign);
    if (!table)
        return {};
    std::vector<Pos> rows = Rows(table, n);
    for (int i = 0; i < n; i++)
        delete[] table[i];
    delete[] table;
    return rows;
}

// The quarter turn worked out in half cells: pivot2 is twice the pivot point in cell
// units (odd on an axis for the middle of a cell, even for a lattice point). A cell
// centre at offset (a, b) from the pivot along (dir, dude) goes to (sign b, -sign a).
std::vector<Pos> ExpectedTurn(const std::vector<Pos>& cells, const Pos& pivot2, int dir, int dude, int sign)
{
    std::vector<Pos> out;
    for (const Pos& p : cells) {
        int a = 2 * p[dir] + 1 - pivot2[dir];
        int b = 2 * p[dude] + 1 - pivot2[dude];
        Pos q = p;
        q[dir] = (pivot2[dir] + sign * b - 1) / 2;
        q[dude] = (pivot2[dude] - sign * a - 1) / 2;
        out.push_back(q);
    }
    return out;
}

// Twice the pivot of a piece built at base B and then moved by shift.
Pos Pivot2(const KindRow& row, const Pos& base, const Pos& shift)
{
    Pos pivot2;
    for (int a = 0; a < 4; a++) {
        int cell = base[a] + shift[a];
        pivot2[a] = row.centerstat >= 0 ? 2 * (cell + row.offsets[row.centerstat][a]) + 1
                                        : 2 * (cell + row.lattice[a]);
    }
    return pivot2;
}

TEST(PieceTurn, AboutAPivotCell)
{
    ScopedBoard geometry(4, 4, 4, 10);
    GenPiece* piece = MakePiece(9);  // ThreeLinePiece: (2, 2, 2, 12), (2, 2, 2, 11), (2, 2, 2, 10)
    EXPECT_EQ(AskTurn(*piece, 0, 3, 1), (std::vector<Pos>{{3, 2, 2, 11}, {2, 2, 2, 11}, {1, 2, 2, 11}}));
    EXPECT_EQ(AskTurn(*piece, 1, 3, -1), (std::vector<Pos>{{2, 1, 2, 11}, {2, 2, 2, 11}, {2, 3, 2, 11}}));
    EXPECT_EQ(PositionsOf(*piece), (std::vector<Pos>{{2, 2, 2, 12}, {2, 2, 2, 11}, {2, 2, 2, 10}}))
        << "asking changes nothing";
    delete piece;
}

// The lattice pivot is found from the pivot point after the piece has been moved.
TEST(PieceTurn, AboutALatticePoint)
{
    ScopedBoard geometry(4, 4, 4, 10);
    GenPiece* piece = MakePiece(10);  // TriPiece about the lattice point (3, 2, 2, 11)
    ASSERT_EQ(piece->Translate(0, -1), 1);
    ASSERT_EQ(piece->Translate(0, -1), 1);
    piece->Drop();
    ASSERT_EQ(PositionsOf(*piece), (std::vector<Pos>{{0, 2, 2, 1}, {0, 2, 2, 0}, {1, 2, 2, 0}}));
    EXPECT_EQ(AskTurn(*piece, 0, 3, 1), (std::vector<Pos>{{1, 2, 2, 1}, {0, 2, 2, 1}, {0, 2, 2, 0}}));
    EXPECT_EQ(AskTurn(*piece, 0, 3, -1), (std::vector<Pos>{{0, 2, 2, 0}, {1, 2, 2, 0}, {1, 2, 2, 1}}));
    delete piece;
}

class PieceTurns : public testing::TestWithParam<KindRow> {};

// On an empty 9 x 9 x 9 x 12 board, lowered into it, each kind turns in every plane
// both ways: each turn moves the cells as the rule says, keeps the pivot and the
// corners on the cells' positions; four turns come back, and -1 undoes +1.
TEST_P(PieceTurns, QuarterTurnsInEveryPlane)
{
    const KindRow& row = GetParam();
    ScopedBoard geometry(9, 9, 9, 12);
    const int lowered = 8;
    const Pos pivot2 = Pivot2(row, {4, 4, 4, 12}, {0, 0, 0, -lowered});
    for (const auto& plane : kPlanes) {
        for (int sign : {1, -1}) {
            const int dir = plane[0];
            const int dude = plane[1];
            SCOPED_TRACE(testing::Message() << "plane (" << dir << ", " << dude << ") sign " << sign);
            GenPiece* piece = MakePiece(row.kind);
            for (int k = 0; k < lowered; k++)
                ASSERT_EQ(piece->Translate(3, -1), 1);
            const PieceState start = StateOf(*piece);

            for (int turn = 1; turn <= 4; turn++) {
                SCOPED_TRACE(testing::Message() << "turn " << turn);
                std::vector<Pos> before = PositionsOf(*piece);
                std::vector<Pos> asked = AskTurn(*piece, dir, dude, sign);
                ASSERT_EQ(asked, ExpectedTurn(before, pivot2, dir, dude, sign));
                piece->Rotate(dir, dude, sign);
                EXPECT_EQ(PositionsOf(*piece), asked);
                if (row.centerstat >= 0) {
                    EXPECT_EQ(PositionsOf(*piece)[row.centerstat], start.positions[row.centerstat]);
                }
                EXPECT_EQ(CenterOf(*piece), start.center);
                ExpectCornersOnPositions(*piece);
            }
            EXPECT_EQ(PositionsOf(*piece), start.positions);
            PieceState back = StateOf(*piece);
            for (size_t i = 0; i < back.corners.size(); i++)
                for (int k = 0; k < 16; k++)
                    for (int a = 0; a < 4; a++)
                        EXPECT_NEAR(back.corners[i][k][a], start.corners[i][k][a], 1e-4);

            piece->Rotate(dir, dude, sign);
            piece->Rotate(dir, dude, -sign);
            EXPECT_EQ(PositionsOf(*piece), start.positions) << "the turn back";
            ExpectCornersOnPositions(*piece);
            EXPECT_TRUE(GridSpots(*board).empty()) << "a turn changed the board";
            delete piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceTurns, testing::ValuesIn(kKinds), KindName);

// One turn next to a wall, the floor, the pile or the top. Each refusal has a twin
// that differs in the one thing that refuses it.
struct Turn {
    const char* name;
    Spot board;
    int kind;
    int shift[4];  // steps along each axis from where the piece is built
    std::vector<Spot> pile;
    int dir;
    int dude;
    int sign;
    bool allowed;
};

std::ostream& operator<<(std::ostream& os, const Turn& t)
{
    return os << t.name;
}

const Turn kTurns[] = {
    // StraightPiece, (2, 2, 2, 13 .. 10) about (2, 2, 2, 11): cell 0 would go to x = 4.
    {"FirstCellThroughTheWall", {4, 4, 4, 10}, 4, {0, 0, 0, 0}, {}, 0, 3, 1, false},
    {"FirstCellClearOfAFartherWall", {5, 4, 4, 10}, 4, {0, 0, 0, 0}, {}, 0, 3, 1, true},
    // Against the low wall the last cell would go to x = -1.
    {"LastCellThroughTheWall", {4, 4, 4, 10}, 4, {-2, 0, 0, 0}, {}, 0, 3, 1, false},
    {"LastCellClearOfTheWall", {4, 4, 4, 10}, 4, {-1, 0, 0, 0}, {}, 0, 3, 1, true},
    {"ThroughTheWallOfAxis1", {4, 4, 4, 10}, 4, {0, 1, 0, 0}, {}, 1, 3, 1, false},
    {"ThroughTheWallOfAxis2", {4, 4, 4, 10}, 4, {0, 0, -2, 0}, {}, 2, 3, 1, false},
    // The flat ZPiece in layer 0 would put its last cell in layer -1.
    {"LastCellThroughTheFloor", {4, 4, 4, 10}, 8, {0, 0, 0, -11}, {}, 0, 3, 1, false},
    {"LastCellOntoTheFloor", {4, 4, 4, 10}, 8, {0, 0, 0, -10}, {}, 0, 3, 1, true},
    {"LastCellOntoThePile", {4, 4, 4, 10}, 8, {0, 0, 0, -10}, {{2, 1, 2, 0}}, 0, 3, 1, false},
    {"LastCellBesideThePile", {4, 4, 4, 10}, 8, {0, 0, 0, -10}, {{3, 1, 2, 0}, {2, 2, 2, 0}}, 0, 3, 1, true},
    // TwistyPiece about the lattice point (3, 3, 2, w): in layer 0 its first cell would
    // go to layer -1; in layer 1 its last three go to layer 0.
    {"LatticePivotThroughTheFloor", {4, 4, 4, 10}, 7, {0, 0, 0, -11}, {}, 2, 3, -1, false},
    {"LatticePivotClearOfTheFloor", {4, 4, 4, 10}, 7, {0, 0, 0, -10}, {}, 2, 3, -1, true},
    {"LatticePivotOntoThePile", {4, 4, 4, 10}, 7, {0, 0, 0, -10}, {{3, 3, 2, 0}}, 2, 3, 1, false},
    {"LatticePivotBesideThePile", {4, 4, 4, 10}, 7, {0, 0, 0, -10}, {{2, 3, 2, 0}}, 2, 3, 1, true},
    // The flat ZPiece in the top layer may raise one end above it.
    {"LiftsACellAboveTheTop", {4, 4, 4, 10}, 8, {0, 0, 0, -2}, {}, 0, 3, -1, true},
    {"TurnsWhollyAboveTheTop", {4, 4, 4, 10}, 7, {0, 0, 0, 0}, {{2, 2, 2, 9}}, 0, 3, 1, true},
};

class PieceTurnNextTo : public testing::TestWithParam<Turn> {};

TEST_P(PieceTurnNextTo, WallFloorPileOrTop)
{
    const Turn& t = GetParam();
    ScopedBoard geometry(t.board[0], t.board[1], t.board[2], t.board[3]);
    Land(*board, t.pile);
    const KindRow& row = kKinds[t.kind - 1];
    GenPiece* piece = MakePiece(t.kind);
    for (int a = 0; a < 4; a++)
        for (int k = 0; k < std::abs(t.shift[a]); k++)
            ASSERT_EQ(piece->Translate(a, t.shift[a] > 0 ? 1 : -1), 1) << "axis " << a;
    const PieceState before = StateOf(*piece);
    const Pos base = {DIM[0] / 2, DIM[1] / 2, DIM[2] / 2, DIM[3]};
    const Pos shift = {t.shift[0], t.shift[1], t.shift[2], t.shift[3]};

    std::vector<Pos> asked = AskTurn(*piece, t.dir, t.dude, t.sign);
    piece->Rotate(t.dir, t.dude, t.sign);
    if (t.allowed) {
        std::vector<Pos> want = ExpectedTurn(before.positions, Pivot2(row, base, shift), t.dir, t.dude, t.sign);
        EXPECT_EQ(asked, want);
        EXPECT_EQ(PositionsOf(*piece), want);
        ExpectCornersOnPositions(*piece);
    } else {
        EXPECT_TRUE(asked.empty()) << "CanRotate gave a table";
        EXPECT_EQ(StateOf(*piece), before);
    }
    EXPECT_EQ(Picture(GridSpots(*board)), Picture(std::set<Spot>(t.pile.begin(), t.pile.end())));
    ExpectGridMatchesPile(*board);
    delete piece;
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceTurnNextTo, testing::ValuesIn(kTurns),
                         [](const testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

TEST(PieceTurn, LiftedCellLiesAboveTheTop)
{
    ScopedBoard geometry(4, 4, 4, 10);
    GenPiece* piece = MakePiece(8);  // ZPiece, flat
    ASSERT_EQ(piece->Translate(3, -1), 1);
    ASSERT_EQ(piece->Translate(3, -1), 1);
    piece->Rotate(0, 3, -1);
    EXPECT_EQ(PositionsOf(*piece)[4], (Pos{2, 1, 2, 10}));
    EXPECT_EQ(PositionsOf(*piece)[0], (Pos{2, 3, 2, 8}));
    EXPECT_EQ(piece->DonePiece(), 0) << "resting like this, the piece sticks out";
    delete piece;
}

// The lattice kinds go a thousand steps up and down the fall axis and a thousand
// steps to and fro along axis 0, on boards whose cell edge is no binary fraction, so
// that the pivot point drifts (up on the one, down on the other). The pivot is found
// anew on every turn and the turns are still about the lattice point of the table.
TEST(PieceTurn, LatticePivotSurvivesAThousandSteps)
{
    for (int layers : {7, 15}) {
        for (int kind : {1, 7, 10}) {
            const KindRow& row = kKinds[kind - 1];
            SCOPED_TRACE(testing::Message() << row.name << " on " << layers << " layers");
            ScopedBoard geometry(4, 4, 4, layers);
            GenPiece* piece = MakePiece(kind);
            const PieceState start = StateOf(*piece);
            for (int k = 0; k < 500; k++)
                ASSERT_EQ(piece->Translate(3, 1), 1);
            for (int k = 0; k < 500; k++)
                ASSERT_EQ(piece->Translate(3, -1), 1);
            for (int k = 0; k < 500; k++) {
                ASSERT_EQ(piece->Translate(0, -1), 1);
                ASSERT_EQ(piece->Translate(0, 1), 1);
            }
            ASSERT_EQ(PositionsOf(*piece), start.positions);
            Point drift = CenterOf(*piece);
            for (int a = 0; a < 4; a++) {
                drift[a] = (drift[a] - start.center[a]) / LEN[a];
                EXPECT_LT(std::abs(drift[a]), 0.25f) << "pivot drift along axis " << a << " in cells";
            }
            std::cout << "  " << row.name << ", " << layers << " layers: pivot drift in cells " << drift[0]
                      << ' ' << drift[1] << ' ' << drift[2] << ' ' << drift[3] << "\n";

            const Pos pivot2 = Pivot2(row, {2, 2, 2, layers}, {0, 0, 0, 0});
            for (const auto& plane : kPlanes)
                for (int sign : {1, -1}) {
                    SCOPED_TRACE(testing::Message()
                                 << "plane (" << plane[0] << ", " << plane[1] << ") sign " << sign);
                    std::vector<Pos> asked = AskTurn(*piece, plane[0], plane[1], sign);
                    if (asked.empty()) {
                        EXPECT_NE(plane[1], 3) << "above the top only the side walls refuse";
                    } else {
                        EXPECT_EQ(asked, ExpectedTurn(start.positions, pivot2, plane[0], plane[1], sign));
                    }
                }
            piece->Rotate(0, 3, 1);
            EXPECT_EQ(PositionsOf(*piece), ExpectedTurn(start.positions, pivot2, 0, 3, 1));
            ExpectCornersOnPositions(*piece, 1e-3f);
            delete piece;
        }
    }
}

}  // namespace
