/*
 * Checks the board call by call on fixed inputs: spot tests, filling and emptying, frame corners,
 * landings and a failed allocation. The BoardSize tests run on three sizes, and a ScopedBoard
 * member sets up the globals before each test body and restores them after it. Results are read
 * through the board's own calls and also straight from its grid and pile, so that a wrong answer
 * and a wrong state both show.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "BoardText.h"
#include "FourD.h"
#include "Hyper.h"
#include "Inspect.h"

namespace {

using Size = std::array<int, 4>;

std::string SizeName(const testing::TestParamInfo<Size>& i)
{
    return SizeText(i.param);
}

class BoardSize : public testing::TestWithParam<Size> {
protected:
    BoardSize() : scoped(GetParam()[0], GetParam()[1], GetParam()[2], GetParam()[3]) {}
    ScopedBoard scoped;
};

TEST_P(BoardSize, NewBoardIsEmptyAndFree)
{
    EXPECT_TRUE(GridSpots(*board).empty());
    EXPECT_EQ(Inspect::Pile(*board)->NotEmpty(), 0);
    Spot low{0, 0, 0, 0};
    Spot high{DIM[0] - 1, DIM[1] - 1, DIM[2] - 1, DIM[3] - 1};
    for (Spot s : {low, high}) {
        EXPECT_EQ(board->GoodSpot(s.data()), 1);
        EXPECT_EQ(board->GoodSpotShort(s.data()), 1);
    }
}

// GoodSpot at each face of the board and one step beyond it, the other indices inside.
TEST_P(BoardSize, GoodSpotAtAndBeyondEveryFace)
{
    // One index to try on one axis, and the answer GoodSpot should give.
    struct Probe {
        int axis;
        int index;
        int want;
    };
    std::vector<Probe> probes;
    // Axes 0 to 2 have a wall at both ends: with DIM 4, indices 0 and 3 are free while -1 and 4
    // are refused. The integer limits must be refused too.
    for (int a = 0; a < 3; a++) {
        probes.push_back({a, -1, 0});
        probes.push_back({a, 0, 1});
        probes.push_back({a, DIM[a] - 1, 1});
        probes.push_back({a, DIM[a], 0});
        probes.push_back({a, INT_MAX, 0});
        probes.push_back({a, INT_MIN, 0});
    }
    // The fall axis has a floor but no ceiling: below 0 is refused, while DIM[3] and everything
    // above it counts as free.
    for (int index : {-1, INT_MIN})
        probes.push_back({3, index, 0});
    for (int index : {0, DIM[3] - 1, DIM[3], DIM[3] + 5, INT_MAX})
        probes.push_back({3, index, 1});

    for (const Probe& p : probes) {
        // Half of each size is a valid index even on the smallest board, where 1 / 2 gives 0, so
        // only the probed axis decides the answer.
        Spot s{DIM[0] / 2, DIM[1] / 2, DIM[2] / 2, DIM[3] / 2};
        s[p.axis] = p.index;
        SCOPED_TRACE(testing::Message() << "axis " << p.axis << " index " << p.index);
        EXPECT_EQ(board->GoodSpot(s.data()), p.want);
        if (p.want) {  // inside the short test's contract
            EXPECT_EQ(board->GoodSpotShort(s.data()), 1);
        }
    }
}

// Every spot has a byte of its own, where the [0][1][2][3] layout puts it: filling it
// takes that spot alone, emptying it frees it again.
TEST_P(BoardSize, FillAndEmptyTouchOnlyTheirSpot)
{
    for (Spot s : AllSpots()) {
        board->FillSpot(s.data());
        // Comparing the whole grid also catches a byte written at a neighbour's place, which
        // asking about this spot alone would miss.
        ASSERT_EQ(GridSpots(*board), (std::set<Spot>{s})) << testing::PrintToString(s);
        EXPECT_EQ(board->GoodSpot(s.data()), 0);
        EXPECT_EQ(board->GoodSpotShort(s.data()), 0);
        board->EmptySpot(s.data());
        EXPECT_EQ(board->GoodSpot(s.data()), 1);
        EXPECT_EQ(board->GoodSpotShort(s.data()), 1);
    }
    EXPECT_TRUE(GridSpots(*board).empty());
}

TEST_P(BoardSize, AboveTheTopIsFreeEvenOverAFullBoard)
{
    // With every byte taken, a free answer above the top cannot come from reading an empty spot in
    // the grid.
    for (Spot s : AllSpots())
        board->FillSpot(s.data());
    for (int w : {DIM[3], DIM[3] + 5}) {
        Spot inside{0, DIM[1] - 1, 0, w};
        EXPECT_EQ(board->GoodSpot(inside.data()), 1);
        EXPECT_EQ(board->GoodSpotShort(inside.data()), 1);
        Spot outside{-1, DIM[1] + 99, DIM[2], w};  // the short test reads no grid up here
        EXPECT_EQ(board->GoodSpotShort(outside.data()), 1);
        // The full test still applies the side walls above the top, where the short one does not.
        EXPECT_EQ(board->GoodSpot(outside.data()), 0);
    }
    // The highest layer inside the grid, one below the first index that is free without a look at
    // the grid.
    Spot top{0, 0, 0, DIM[3] - 1};
    EXPECT_EQ(board->GoodSpot(top.data()), 0);
    EXPECT_EQ(board->GoodSpotShort(top.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardSize,
                         testing::Values(Size{4, 4, 4, 10}, Size{5, 3, 2, 7}, Size{1, 1, 1, 3}), SizeName);

struct FrameCase {
    Size size;
    std::array<float, 4> low;   // bottom[0]: 0.01 below botcorner on every axis
    std::array<float, 4> high;  // top[7]: 0.01 beyond the far end of the grid
};

TEST(Board, FrameCornersLieJustOutsideTheGrid)
{
    // For 4x4x4x10, LEN is 4.5 / 10 = 0.45 and botcorner on axis 0 is -0.9, so the frame runs from
    // -0.91 to -0.9 + 4 * 0.45 + 0.01 = 0.91. The fall axis spans 4.5 at every size, hence 2.26
    // throughout.
    const FrameCase cases[] = {
        {{4, 4, 4, 10}, {-0.91f, -0.91f, -0.91f, -2.26f}, {0.91f, 0.91f, 0.91f, 2.26f}},
        // LEN = 4.5 / 7; botcorner = -DIM * LEN / 2
        {{5, 3, 2, 7}, {-1.617143f, -0.974286f, -0.652857f, -2.26f}, {1.617143f, 0.974286f, 0.652857f, 2.26f}},
        {{1, 1, 1, 3}, {-0.76f, -0.76f, -0.76f, -2.26f}, {0.76f, 0.76f, 0.76f, 2.26f}},
    };
    for (const FrameCase& c : cases) {
        ScopedBoard scoped(c.size[0], c.size[1], c.size[2], c.size[3]);
        SCOPED_TRACE(SizeText(c.size));
        for (int k = 0; k < 8; k++) {
            FourD& b = Inspect::Bottom(*board, k);
            FourD& t = Inspect::Top(*board, k);
            // corner k: axis 0 high when bit 2 is set, axis 1 with bit 1, axis 2 with bit 0
            const bool hi[3] = {(k & 4) != 0, (k & 2) != 0, (k & 1) != 0};
            for (int a = 0; a < 3; a++) {
                EXPECT_NEAR(b[a], hi[a] ? c.high[a] : c.low[a], 1e-5) << "bottom " << k << " axis " << a;
                // Top and bottom corners with the same number differ only on the fall axis, so
                // these values must be equal exactly and not just nearly.
                EXPECT_EQ(t[a], b[a]) << "top " << k << " axis " << a;
            }
            EXPECT_NEAR(b[3], c.low[3], 1e-5) << "bottom " << k;
            EXPECT_NEAR(t[3], c.high[3], 1e-5) << "top " << k;
        }
    }
}

class Landing : public testing::Test {
protected:
    ScopedBoard scoped;  // 4 x 4 x 4 x 10
    const int kColor = 0x00FF8040;
    // Landing halves each of the lower three bytes, rounding down (FF to 7F, 80 to 40, 40 to 20),
    // and the top byte ends as FF.
    const int kDimmed = static_cast<int>(0xFF7F4020u);
};

TEST_F(Landing, FourCellsInsideJoinThePileInOrderFilledAndDimmed)
{
    std::vector<Spot> spots = {{0, 0, 0, 9}, {1, 0, 0, 9}, {1, 1, 0, 9}, {1, 1, 1, 8}};
    std::vector<Hyper*> cells;
    for (const Spot& s : spots)
        cells.push_back(MakeCell(s, kColor));
    // From here the pile owns the cells, so the test does not delete them.
    EXPECT_EQ(board->DonePiece(cells.data(), 4), 1);
    EXPECT_EQ(PileCells(*board), cells);
    EXPECT_EQ(GridSpots(*board), std::set<Spot>(spots.begin(), spots.end()));
    for (Hyper* h : cells)
        EXPECT_EQ(Inspect::Color(*h), kDimmed);
    EXPECT_EQ(Inspect::Pile(*board)->Get(), cells[3]) << "the cursor ends on the last cell";
}

TEST_F(Landing, ThirdOfFourAboveTheTopEndsTheGameAndIsNotTaken)
{
    // The last cell lies inside the board at a free spot, but it follows the refused one and so
    // must not be taken either.
    std::vector<Spot> spots = {{0, 0, 0, 8}, {0, 0, 0, 9}, {0, 0, 0, 10}, {0, 0, 0, 7}};
    std::vector<Hyper*> cells;
    for (const Spot& s : spots)
        cells.push_back(MakeCell(s, kColor));
    EXPECT_EQ(board->DonePiece(cells.data(), 4), 0);
    EXPECT_EQ(PileCells(*board), (std::vector<Hyper*>{cells[0], cells[1]}));
    EXPECT_EQ(GridSpots(*board), (std::set<Spot>{spots[0], spots[1]}));
    EXPECT_EQ(Inspect::Color(*cells[0]), kDimmed);
    EXPECT_EQ(Inspect::Color(*cells[1]), kDimmed);
    EXPECT_EQ(Inspect::Color(*cells[2]), kColor);
    EXPECT_EQ(Inspect::Color(*cells[3]), kColor);
    delete cells[2];  // still the caller's
    delete cells[3];
}

TEST_F(Landing, NoCellsIsDoneAndChangesNothing)
{
    // One cell is landed first, so the test would notice if an empty landing disturbed an existing
    // pile.
    Land(*board, std::vector<Spot>{{2, 2, 2, 0}});
    EXPECT_EQ(board->DonePiece(nullptr, 0), 1);
    EXPECT_EQ(GridSpots(*board), (std::set<Spot>{{2, 2, 2, 0}}));
    EXPECT_EQ(PileCells(*board).size(), 1u);
}

TEST_F(Landing, CellsGoInAfterThePileCursor)
{
    std::vector<Hyper*> first = Land(*board, std::vector<Spot>{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}});
    // A landing leaves the cursor on its last cell, so without this step the second piece would
    // simply be appended.
    Inspect::Pile(*board)->Head();
    std::vector<Hyper*> second = Land(*board, std::vector<Spot>{{0, 1, 0, 0}, {1, 1, 0, 0}});
    EXPECT_EQ(PileCells(*board), (std::vector<Hyper*>{first[0], second[0], second[1], first[1], first[2]}));
    EXPECT_EQ(Inspect::Pile(*board)->Get(), second[1]);
}

// The sanitizer build needs allocator_may_return_null for an allocation this size to
// come back as null; the child of a "threadsafe" death test starts afresh and so
// reads the option from the environment set here.
#if defined(__SANITIZE_ADDRESS__)
#define VIERFALL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIERFALL_ASAN 1
#endif
#endif

TEST(BoardDeathTest, AGridTooBigToAllocateRunsOutOfMemory)
{
#ifdef VIERFALL_ASAN
    const char* old = std::getenv("ASAN_OPTIONS");
    // A copy, because setenv may invalidate the pointer that getenv returned. Afterwards old only
    // tells whether the variable was set.
    const std::string opts = old ? old : "";
    if (opts.find("allocator_may_return_null=1") == std::string::npos)
        setenv("ASAN_OPTIONS", (opts + (opts.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // put back by the framework after the test
#endif
    // 5000 to the fourth is 6.25e14 bytes, which fits in 64 bits but is far too much to allocate.
    // 65536 to the fourth is 2 to the 64th, which wraps to 0 in 64-bit arithmetic, so a plain
    // product would ask for next to nothing; the exit is expected here too.
    const Size sizes[] = {{5000, 5000, 5000, 5000}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {65536, 65536, 65536, 65536}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s[0]);
        // Sets the geometry without a board, since constructing one should end the process and may
        // happen only in the death test's child.
        ScopedBoard geometry(s[0], s[1], s[2], s[3], false);
        EXPECT_EXIT(new Board, testing::ExitedWithCode(1), "\\*\\*\\*Error: Ran out of memory!!!\n$");
    }
#ifdef VIERFALL_ASAN
    if (old)
        setenv("ASAN_OPTIONS", opts.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
#endif
}

}  // namespace
