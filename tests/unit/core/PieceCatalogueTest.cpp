/*
 * Checks the kinds of piece against the rows of kKinds: cell positions and their order, colour,
 * pivot, lowest layer and the smallest board that takes the piece. Pieces are built on the
 * geometry that is current at that moment, around a base of half the size on each side axis and
 * DIM[3] on the fall axis, so a ScopedBoard comes first in each test. ExpectAsListed does the
 * comparing; the death tests then make the board one cell too narrow and expect the program to
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "BoardFixture.h"
#include "ControlFixture.h"
#include "Inspect.h"
#include "Main.h"
#include "PieceState.h"
#include "PieceTable.h"

namespace {

// A kind adds nothing to GenPiece but its constructor: no fields, nothing virtual,
// so a piece of any kind can be held and destroyed as a GenPiece.
template <class Kind>
constexpr bool OnlyAConstructor()
{
    // Conversion of the pointer needs a public GenPiece base, and equal sizes rule out added
    // fields. If GenPiece had a virtual function, the kind would be polymorphic too, so that check
    // covers both.
    return std::is_convertible<Kind*, GenPiece*>::value && sizeof(Kind) == sizeof(GenPiece) &&
           !std::is_polymorphic<Kind>::value && !std::is_copy_constructible<Kind>::value;
}
static_assert(OnlyAConstructor<CubePiece>() && OnlyAConstructor<LPiece>() && OnlyAConstructor<SPiece>() &&
                  OnlyAConstructor<StraightPiece>() && OnlyAConstructor<TPiece>() &&
                  OnlyAConstructor<CornerPiece>() && OnlyAConstructor<TwistyPiece>() &&
                  OnlyAConstructor<ZPiece>() && OnlyAConstructor<ThreeLinePiece>() &&
                  OnlyAConstructor<TriPiece>() && OnlyAConstructor<TwoPiece>() && OnlyAConstructor<SimplePiece>(),
              "a piece kind is GenPiece plus a constructor");

// The piece as the catalogue lists it, built on the current board with base B.
void ExpectAsListed(const KindRow& row, GenPiece& piece, const Pos& base)
{
    // Stops here on a wrong count, because the loops below use row.cells to index the cells of the
    // piece.
    ASSERT_EQ(Inspect::NumCubes(piece), row.cells);
    std::vector<Pos> want;
    for (int i = 0; i < row.cells; i++) {
        Pos p;
        for (int a = 0; a < 4; a++)
            p[a] = base[a] + row.offsets[i][a];
        want.push_back(p);
    }
    EXPECT_EQ(PositionsOf(piece), want);

    for (int i = 0; i < row.cells; i++)
        EXPECT_EQ(static_cast<unsigned>(Inspect::Color(*Inspect::Cube(piece, i))), row.color) << "cell " << i;
    EXPECT_EQ(Inspect::CenterStat(piece), row.centerstat);

    Point pivot = CenterOf(piece);
    for (int a = 0; a < 4; a++) {
        // With centerstat 0 or more the pivot is the middle of that cell, hence the half: a cell
        // at index 2 gives 2.5 cell lengths from botcorner. A negative centerstat puts the pivot
        // on a lattice point between cells, with no half added.
        float cells = row.centerstat >= 0 ? static_cast<float>(want[row.centerstat][a]) + 0.5f
                                          : static_cast<float>(base[a] + row.lattice[a]);
        EXPECT_NEAR(pivot[a], botcorner[a] + cells * LEN[a], 1e-5) << "pivot, axis " << a;
    }
    ExpectCornersOnPositions(piece, 1e-5f);

    int lowest = want[0][3];
    for (const Pos& p : want)
        lowest = std::min(lowest, p[3]);
    EXPECT_EQ(lowest, DIM[3] + row.lowest) << "lowest layer";
}

class PieceCatalogue : public testing::TestWithParam<KindRow> {};

TEST_P(PieceCatalogue, OnTheDefaultBoard)
{
    const KindRow& row = GetParam();
    ScopedBoard geometry(4, 4, 4, 10);
    // The same kind is made in two ways, by its own constructor and through its number, so a
    // number wired to the wrong kind shows up in the second pass only.
    GenPiece* direct = row.make();
    GenPiece* dealt = MakePiece(row.kind);
    ASSERT_NE(dealt, nullptr);
    {
        SCOPED_TRACE("own constructor");
        ExpectAsListed(row, *direct, {2, 2, 2, 10});
    }
    {
        SCOPED_TRACE("MakePiece");
        ExpectAsListed(row, *dealt, {2, 2, 2, 10});
    }
    delete direct;
    delete dealt;
}

TEST_P(PieceCatalogue, BaseRoundsDownOnAnOddBoard)
{
    ScopedBoard geometry(5, 7, 3, 12);
    GenPiece* piece = MakePiece(GetParam().kind);
    // Integer halves of 5, 7 and 3 give 2, 3 and 1; the fall axis is not halved.
    ExpectAsListed(GetParam(), *piece, {2, 3, 1, 12});
    delete piece;
}

TEST_P(PieceCatalogue, FitsOnItsLeastBoard)
{
    const KindRow& row = GetParam();
    // Together with the death test below this pins the limit from both sides: the least size works
    // and one cell less does not.
    ScopedBoard geometry(row.least[0], row.least[1], row.least[2], 10);
    GenPiece* piece = MakePiece(row.kind);
    ExpectAsListed(row, *piece, {row.least[0] / 2, row.least[1] / 2, row.least[2] / 2, 10});
    delete piece;
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceCatalogue, testing::ValuesIn(kKinds), KindName);

TEST(PieceCatalogue, MakePieceKnowsTwelveKinds)
{
    ScopedBoard geometry;
    // The valid numbers run from 1 to 12, so 0 and 13 are the nearest misses. Other numbers give a
    // null pointer instead of ending the program.
    for (int kind : {-1, 0, 13, 100})
        EXPECT_EQ(MakePiece(kind), nullptr) << "kind " << kind;
}

// One kind on a board one cell narrower than it needs on one axis.
struct Narrow {
    KindRow row;
    int axis;
};

std::ostream& operator<<(std::ostream& os, const Narrow& c)
{
    return os << c.row.name << " narrower on axis " << c.axis;
}

std::vector<Narrow> NarrowBoards()
{
    std::vector<Narrow> cases;
    for (const KindRow& row : kKinds)
        for (int a = 0; a < 3; a++)
            if (row.least[a] > 1)
                cases.push_back({row, a});
    return cases;
}

class PieceCatalogueDeathTest : public testing::TestWithParam<Narrow> {};

TEST_P(PieceCatalogueDeathTest, OneCellNarrowerStopsTheProgram)
{
    const Narrow& c = GetParam();
    int d[4] = {c.row.least[0], c.row.least[1], c.row.least[2], 10};
    // The other axes keep their least size, which is known to fit, so the exit can only come from
    // this one.
    d[c.axis] -= 1;
    EXPECT_EXIT(
        {
            ScopedBoard geometry(d[0], d[1], d[2], d[3]);
            delete MakePiece(c.row.kind);
        },
        testing::ExitedWithCode(1), "^\\*\\*\\*Error: Piece doesn't fit on board\n$");
}

INSTANTIATE_TEST_SUITE_P(PieceKinds, PieceCatalogueDeathTest, testing::ValuesIn(NarrowBoards()),
                         [](const testing::TestParamInfo<Narrow>& info) {
                             // A kind can appear once per axis, and test names must be unique, so
                             // the axis is part of the name.
                             return std::string(info.param.row.name) + "_axis" + std::to_string(info.param.axis);
                         });

// The game itself stops when the first piece it deals does not fit.
TEST(PieceCatalogueDeathTest, StartUpStopsWhenTheFirstPieceDoesNotFit)
{
    EXPECT_EXIT(StartUp({"-DIM", "4", "2", "4", "10", "-MYPIECES", "1", "7"}), testing::ExitedWithCode(1),
                "\\*\\*\\*Error: Piece doesn't fit on board\n$");
}

}  // namespace
