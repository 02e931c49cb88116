/*
 * Checks how layers are taken out of the pile and how the cells above come down. A test draws the
 * pile as text, lands it on the global board, calls RemoveCube for one given layer or CheckBoard
 * to find the full ones, and compares the result with a second picture. The board keeps a grid and
 * a pile list of the same cells, and each cell has corners besides its position, so the helpers
 * compare these with one another. The last tests cover the two list searches, FindAtW and
 * FindAboveW.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "BoardText.h"
#include "DList.h"
#include "FourD.h"
#include "Hyper.h"
#include "Inspect.h"

namespace {

// Lands the cells of a picture as one piece, bottom layer first (or top first).
std::vector<Hyper*> LandPicture(const std::string& text, bool topDown = false)
{
    std::set<Spot> parsed = ParseLayers(text);
    std::vector<Spot> spots(parsed.begin(), parsed.end());
    // The order of landing becomes the order of the pile, which several tests compare cell by
    // cell. The stable sort changes only the order of layers and leaves the cells within a layer
    // in the order of the set.
    std::stable_sort(spots.begin(), spots.end(),
                     [topDown](const Spot& a, const Spot& b) { return topDown ? a[3] > b[3] : a[3] < b[3]; });
    return Land(*board, spots);
}

std::string Canon(const std::string& text)
{
    // Parsing and drawing again gives the literal the same layout as a picture of the grid, so
    // indentation in the test source does not matter.
    return Picture(ParseLayers(text));
}

// Every cell of the pile has its corners where its board position says.
void ExpectCornersMatchPositions()
{
    for (Hyper* h : PileCells(*board)) {
        const int* p = h->GetPos();
        // Corner 0 is high on all axes and corner 15 low on all, so these two span the whole box.
        FourD& hi = Inspect::Corner(*h, 0);
        FourD& lo = Inspect::Corner(*h, 15);
        for (int a = 0; a < 4; a++) {
            float low = botcorner[a] + p[a] * LEN[a];
            EXPECT_NEAR(std::min(hi[a], lo[a]), low, 1e-4) << "axis " << a;
            EXPECT_NEAR(std::max(hi[a], lo[a]), low + LEN[a], 1e-4) << "axis " << a;
        }
    }
}

// Where each of the given cells should end (they must still be in the pile).
void ExpectCellsAt(const std::map<Hyper*, Spot>& want)
{
    std::vector<Hyper*> pile = PileCells(*board);
    for (const auto& [cell, spot] : want) {
        // The pointer is looked up in the pile before PosOf reads through it, since a cell that
        // was removed may no longer exist.
        ASSERT_NE(std::find(pile.begin(), pile.end(), cell), pile.end()) << "a kept cell left the pile";
        EXPECT_EQ(PosOf(cell), spot);
    }
}

// The pile after a removal: the old order with the removed layer's cells taken out.
std::vector<Hyper*> Without(const std::vector<Hyper*>& order, const std::map<Hyper*, int>& layerOf, std::set<int> gone)
{
    // Uses the cell pointers only as keys and never reads through them, so it can be called after
    // the removed cells are gone.
    std::vector<Hyper*> kept;
    for (Hyper* h : order)
        if (!gone.count(layerOf.at(h)))
            kept.push_back(h);
    return kept;
}

std::map<Hyper*, int> Layers(const std::vector<Hyper*>& cells)
{
    // Has to be taken before the removal: afterwards the kept cells may have new layers and the
    // removed ones cannot be asked.
    std::map<Hyper*, int> m;
    for (Hyper* h : cells)
        m[h] = h->GetPos()[3];
    return m;
}

class LayerClear : public testing::Test {
protected:
    // A layer has 3 * 2 * 2 = 12 cells. In the pictures the bottom layer comes last, the two
    // blocks side by side are axis 2, rows are axis 1 and columns axis 0.
    ScopedBoard scoped{3, 2, 2, 6};
};

TEST(LayerClearDefault, EmptyBoardRemovesNothing)
{
    ScopedBoard scoped;
    EXPECT_EQ(board->CheckBoard(), 0);
    EXPECT_TRUE(GridSpots(*board).empty());
    EXPECT_EQ(Inspect::Pile(*board)->NotEmpty(), 0);
}

TEST(LayerClearDefault, FullBottomLayerOfTheDefaultBoardIsRemovedWhole)
{
    ScopedBoard scoped;
    std::vector<Spot> layer0;
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 4; y++)
            for (int z = 0; z < 4; z++)
                layer0.push_back({x, y, z, 0});
    Land(*board, layer0);
    EXPECT_EQ(PileCells(*board).size(), 64u);
    // RemoveCube is told which layer to take; CheckBoard further down has to find the same layer
    // by itself and returns how many it removed.
    board->RemoveCube(0);
    EXPECT_EQ(Inspect::Pile(*board)->NotEmpty(), 0);
    EXPECT_TRUE(GridSpots(*board).empty());

    Land(*board, layer0);  // and once more through the layer test
    EXPECT_EQ(board->CheckBoard(), 1);
    EXPECT_EQ(Inspect::Pile(*board)->NotEmpty(), 0);
    EXPECT_TRUE(GridSpots(*board).empty());
}

TEST(LayerClearDefault, AlmostFullLayersStay)
{
    ScopedBoard scoped;
    std::vector<Spot> spots;
    // The gap moves from layer to layer: in layer 5 it is at x = 1, y = 1, z = 2. Each layer then
    // holds 63 of 64 cells, 630 in all.
    for (int w = 0; w < 10; w++)
        for (int x = 0; x < 4; x++)
            for (int y = 0; y < 4; y++)
                for (int z = 0; z < 4; z++)
                    if (!(x == w % 4 && y == (w / 4) % 4 && z == 3 - w % 4))  // one gap per layer
                        spots.push_back({x, y, z, w});
    Land(*board, spots);
    EXPECT_EQ(board->CheckBoard(), 0);
    EXPECT_EQ(PileCells(*board).size(), 630u);
    ExpectGridMatchesPile(*board);
}

TEST_F(LayerClear, MiddleLayerGoesAndTheOneAboveDropsUnchanged)
{
    std::vector<Hyper*> cells = LandPicture(R"(
        #.. ..#
        ... .#.

        ##. ...
        ..# #..

        #.# ...
        ... ..#
    )");
    std::map<Hyper*, int> layerOf = Layers(cells);
    // Layer 1 holds only 4 of its 12 cells: RemoveCube does not ask whether the layer is full,
    // that test belongs to CheckBoard.
    board->RemoveCube(1);
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(R"(
        #.. ..#
        ... .#.

        #.# ...
        ... ..#
    )"));
    EXPECT_EQ(PileCells(*board), Without(cells, layerOf, {1}));
    ExpectGridMatchesPile(*board);
    ExpectCornersMatchPositions();
}

TEST_F(LayerClear, TwoFullLayersApartAreBothRemovedInOneCall)
{
    std::vector<Hyper*> cells = LandPicture(R"(
        .#. ...
        ... ...

        ### ###
        ### ###

        #.. ...
        ... ..#

        ### ###
        ### ###

        ..# #..
        ... ...
    )");
    std::map<Hyper*, int> layerOf = Layers(cells);
    // Layers 1 and 3 are full. The cells of layer 2 drop by one and those of layer 4 by two, one
    // for each full layer beneath them.
    EXPECT_EQ(board->CheckBoard(), 2);
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(R"(
        .#. ...
        ... ...

        #.. ...
        ... ..#

        ..# #..
        ... ...
    )"));
    EXPECT_EQ(PileCells(*board), Without(cells, layerOf, {1, 3}));
    ExpectGridMatchesPile(*board);
    ExpectCornersMatchPositions();
    EXPECT_EQ(board->CheckBoard(), 0) << "nothing is left to remove";
}

TEST_F(LayerClear, AdjacentFullLayersAndTheTopLayer)
{
    LandPicture(R"(
        ### ###
        ### ###

        ### ###
        ### ###

        .#. ...
        ... ...

        ### ###
        ### ###

        ### ###
        ### ###

        #.. ...
        ... ...
    )");
    // Layers 1, 2, 4 and 5 are full. Once layer 1 is gone, the old layer 2 has its index, so a
    // scan going up must look at the same index again or it would miss the second of two
    // neighbours.
    EXPECT_EQ(board->CheckBoard(), 4);
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(R"(
        .#. ...
        ... ...

        #.. ...
        ... ...
    )"));
    ExpectGridMatchesPile(*board);
    ExpectCornersMatchPositions();
}

TEST_F(LayerClear, RemovingTheTopLayerMovesNothing)
{
    std::vector<Hyper*> cells = LandPicture(R"(
        #.# ...
        ... .##

        ##. ...
        ... ...

        ... ...
        ... ...

        ... ...
        ... ...

        ... ...
        ... ...

        ..# ...
        ... ...
    )");
    std::map<Hyper*, int> layerOf = Layers(cells);
    // Layer 5 is the highest on this board. The cells in layer 4 hang over three empty layers and
    // must still stay: a removal lowers what is above it and does nothing else.
    board->RemoveCube(5);
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(R"(
        ##. ...
        ... ...

        ... ...
        ... ...

        ... ...
        ... ...

        ... ...
        ... ...

        ..# ...
        ... ...
    )"));
    EXPECT_EQ(PileCells(*board), Without(cells, layerOf, {5}));
    ExpectCornersMatchPositions();
}

// A straight piece standing on the fall axis above a full layer, its cells stored
// top first (as some pieces list them) or bottom first.
TEST_F(LayerClear, AColumnAboveTheRemovedLayerDropsWhole)
{
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "column stored top down" : "column stored bottom up");
        // A new board for each pass, so the second order does not start on top of the first one's
        // cells.
        ScopedBoard fresh{3, 2, 2, 6};
        LandPicture(R"(
            ### ###
            ### ###
        )");
        // Used twice: with an empty layer added below, the column lands in layers 1 to 4; on its
        // own the picture is the expected result in layers 0 to 3.
        const std::string standing = R"(
            ... #..
            ... ...

            ... #..
            ... ...

            ... #..
            ... ...

            ... #..
            ... ...
        )";
        std::vector<Hyper*> column = LandPicture(standing + R"(
            ... ...
            ... ...
        )", topDown);
        // Confirms the stored order. Top down is the harder one: the cell from layer 4 enters the
        // slot of layer 3 while that slot's old cell has yet to move, so clearing the slot when
        // the old cell leaves would wipe out the new entry. The grid check below would show it.
        EXPECT_EQ(column.front()->GetPos()[3], topDown ? 4 : 1);
        std::map<Hyper*, Spot> want;
        // Expected places are kept per cell, because the picture alone would look right even if
        // the cells had changed places.
        for (Hyper* h : column)
            want[h] = {0, 0, 1, PosOf(h)[3] - 1};
        EXPECT_EQ(board->CheckBoard(), 1);
        EXPECT_EQ(Picture(GridSpots(*board)), Canon(standing)) << "one layer lower";
        ExpectCellsAt(want);
        ExpectGridMatchesPile(*board);
        ExpectCornersMatchPositions();
    }
}

TEST_F(LayerClear, AnOverhangDropsByExactlyOneLayer)
{
    std::vector<Hyper*> cells = LandPicture(R"(
        #.. ...
        ... ...

        ... ...
        ... ...

        ### ###
        ### ###

        ... ...
        ..# ...
    )");
    // Cells were landed bottom layer first, so the last one is the highest.
    Hyper* overhang = cells.back();
    ASSERT_EQ(PosOf(overhang), (Spot{0, 0, 0, 3}));
    EXPECT_EQ(board->CheckBoard(), 1);
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(R"(
        #.. ...
        ... ...

        ... ...
        ... ...

        ... ...
        ..# ...
    )"));
    // The two slots beneath the cell are empty after the removal, yet it goes from layer 3 to 2
    // and no further: cells do not fall freely.
    ExpectCellsAt({{overhang, {0, 0, 0, 2}}});
    ExpectCornersMatchPositions();
}

TEST_F(LayerClear, RemovingALayerWithoutCellsStillDropsTheCellsAbove)
{
    const std::string above = R"(
        ..# ...
        ... ...

        #.. ..#
        ... ...
    )";
    const std::string empty = R"(
        ... ...
        ... ...
    )";
    const std::string below = R"(
        .#. ...
        ... #..

        ### #.#
        ##. ###
    )";
    // From the bottom: below fills layers 0 and 1, empty is layer 2, above lands in layers 3 and 4
    // and has to end in 2 and 3.
    std::vector<Hyper*> cells = LandPicture(above + empty + below);
    board->RemoveCube(2);
    EXPECT_EQ(PileCells(*board), cells) << "nothing removed, the order kept";
    EXPECT_EQ(Picture(GridSpots(*board)), Canon(above + below));
    ExpectCornersMatchPositions();
}

// Searches from the cursor towards the tail over cells in layers 2 0 3 0 5.
struct FindCase {
    const char* name;
    bool above;  // FindAboveW, else FindAtW
    int wcoord;
    int start;   // cursor index before
    int found;
    // In the cases without a match this equals start: a failed search leaves the cursor where it
    // was. A match moves it to the cell found, and the search begins with the cell under the
    // cursor itself.
    int end;     // cursor index after
};

std::ostream& operator<<(std::ostream& os, const FindCase& c)
{
    return os << c.name;
}

const FindCase kFinds[] = {
    {"AtFromHeadFindsTheFirstMatch", false, 0, 0, 1, 1},
    {"AtFindsTheCellUnderTheCursor", false, 0, 3, 1, 3},
    {"AtLooksOnlyTowardsTheTail", false, 2, 1, 0, 1},
    {"AtNoMatchBehindTheCursor", false, 0, 4, 0, 4},
    {"AtTheTailItself", false, 5, 4, 1, 4},
    {"AboveIsStrictlyGreater", true, 2, 0, 1, 2},
    {"AboveFindsTheCellUnderTheCursor", true, 0, 2, 1, 2},
    {"AboveSkipsLowerCells", true, 3, 1, 1, 4},
    {"AboveNothingHigher", true, 5, 0, 0, 0},
};

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, SearchAndCursor)
{
    const FindCase& c = GetParam();
    ScopedBoard geometry(3, 2, 2, 6, false);
    DList<Hyper> list;
    std::vector<Hyper*> cells;
    // Layer 0 occurs twice, at indexes 1 and 3, so the result depends on where the search starts.
    for (int w : {2, 0, 3, 0, 5}) {
        cells.push_back(MakeCell({0, 0, 0, w}));
        list.InsertAfter(cells.back());
    }
    // From the head, start steps put the cursor on the cell with that index in cells.
    list.Head();
    for (int i = 0; i < c.start; i++)
        list++;
    EXPECT_EQ(c.above ? FindAboveW(&list, c.wcoord) : FindAtW(&list, c.wcoord), c.found);
    // Compares pointers, as the layer number could not tell the two cells in layer 0 apart.
    EXPECT_EQ(list.Get(), cells[c.end]);
}

INSTANTIATE_TEST_SUITE_P(Cases, Find, testing::ValuesIn(kFinds),
                         [](const testing::TestParamInfo<FindCase>& i) { return std::string(i.param.name); });

TEST(FindDefault, AnEmptyListHasNothingToFind)
{
    DList<Hyper> list;
    EXPECT_EQ(FindAtW(&list, 0), 0);
    // Layer -1 lies below any real layer, so a single cell in the list would count as a match.
    EXPECT_EQ(FindAboveW(&list, -1), 0);
    EXPECT_EQ(list.ReturnCurrent(), nullptr);
}

}  // namespace
