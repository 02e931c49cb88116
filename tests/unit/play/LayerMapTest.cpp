#include <gtest/gtest.h>

#include <vector>

#include "LayerMap.h"

namespace {

bool Overlap(const int a[4], const int b[4])
{
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

bool Inside(const int inner[4], const int outer[4])
{
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[0] + inner[2] <= outer[0] + outer[2] &&
           inner[1] + inner[3] <= outer[1] + outer[3];
}

struct Shape {
    int w, h, line;
};
// The window's shapes the map must serve: the window as it opens, the smallest, wide,
// tall, and wide enough that the views keep their whole square.
const Shape kShapes[] = {{985, 985, 22}, {400, 400, 15}, {1280, 720, 22}, {600, 900, 15}, {1600, 900, 22}};
const int kBoards[][4] = {{4, 4, 4, 10}, {3, 3, 3, 8}, {5, 5, 5, 12}, {2, 2, 2, 6}, {4, 3, 2, 6}};

}  // namespace

// In every window shape, on every board the menu offers and the lessons', the map lies
// beside the views, never over them, inside the window; every cell of every slot lies
// in the map's box, no two cells of one layer or of two slots overlap, and at least
// three layers have room.
TEST(LayerMapTest, TheMapLiesBesideTheViewsAndItsCellsInItsBox)
{
    for (const Shape& s : kShapes) {
        const int window[4] = {0, 0, s.w, s.h};
        MapPlace place = PlaceMap(window, true, s.line);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_FALSE(Overlap(place.views, place.map));
        EXPECT_TRUE(Inside(place.views, window));
        EXPECT_TRUE(Inside(place.map, window));
        EXPECT_GE(place.views[2], s.w >= s.h ? s.h * 7 / 10 : s.w * 7 / 10);
        for (const auto& dims : kBoards) {
            MapGrid grid = LayOutMap(place.map[2], place.map[3], dims, s.line);
            SCOPED_TRACE(std::to_string(dims[0]) + std::to_string(dims[1]) + std::to_string(dims[2]));
            ASSERT_GE(grid.slotX.size(), 3u);
            EXPECT_GE(grid.cell, 3);
            std::vector<std::vector<int>> boxes;
            for (int slot = 0; slot < static_cast<int>(grid.slotX.size()); slot++)
                for (int c2 = 0; c2 < dims[2]; c2++)
                    for (int c1 = 0; c1 < dims[1]; c1++)
                        for (int c0 = 0; c0 < dims[0]; c0++) {
                            int box[4];
                            MapCellBox(grid, place.map, dims, slot, c0, c1, c2, box);
                            ASSERT_TRUE(Inside(box, place.map)) << slot << " " << c0 << c1 << c2;
                            boxes.push_back({box[0], box[1], box[2], box[3]});
                        }
            for (size_t i = 0; i < boxes.size(); i++)
                for (size_t j = i + 1; j < boxes.size(); j++)
                    ASSERT_FALSE(Overlap(boxes[i].data(), boxes[j].data())) << i << " " << j;
        }
    }
}

// Hidden, the views keep the largest square in the window's middle, as without a map;
// a window with margin enough keeps it with the map shown too.
TEST(LayerMapTest, HiddenOrInAWideMarginTheViewsKeepTheirSquare)
{
    const int square[4] = {0, 0, 985, 985};
    MapPlace hidden = PlaceMap(square, false, 22);
    EXPECT_EQ(std::vector<int>(hidden.views, hidden.views + 4), (std::vector<int>{0, 0, 985, 985}));
    EXPECT_EQ(hidden.map[2], 0);
    const int wide[4] = {10, 20, 1600, 900};
    MapPlace shown = PlaceMap(wide, true, 22);
    EXPECT_EQ(std::vector<int>(shown.views, shown.views + 4), (std::vector<int>{360, 20, 900, 900}));
    EXPECT_GT(shown.map[2], 0);
}

// The layers shown: the lowest up to the pile's top or the ghost's, and when the slots
// run out, the ghost's layer in the last one.
TEST(LayerMapTest, ShownLayersKeepTheLowestAndTheGhosts)
{
    struct Case {
        int slots, highest, ghostLow, ghostHigh, layers;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {5, -1, 0, 0, 10, {0}},              // an empty board, the ghost on the floor
        {5, -1, -1, -1, 10, {0}},            // no piece
        {5, 2, 3, 4, 10, {0, 1, 2, 3, 4}},   // the ghost above the pile
        {6, 6, 0, 1, 10, {0, 1, 2, 3, 4, 5}},  // more layers than slots, the ghost low
        {4, 8, 9, 9, 10, {0, 1, 2, 9}},      // ... and the ghost above them all
        {4, 12, 13, 14, 10, {0, 1, 2, 3}},   // a ghost over the top: the lowest
        {0, 3, 4, 4, 10, {}},                // no room
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownLayers(c.slots, c.highest, c.ghostLow, c.ghostHigh, c.layers), c.shown)
            << c.slots << " " << c.highest << " " << c.ghostLow;
}

// A board whose layers are too large to draw has no slots at all.
TEST(LayerMapTest, AHugeLayerGetsNoSlots)
{
    const int dims[4] = {100, 100, 100, 10};
    EXPECT_TRUE(LayOutMap(200, 800, dims, 22).slotX.empty());
}
