// The lesson's panel covers no part of the piece as it enters, in any of the four
// views, in a window of 985 and of 400 pixels, with the lesson's text full and brief;
// nor the layer map where a lesson shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "LayerMap.h"
#include "Lessons.h"
#include "Main.h"
#include "PlayFrame.h"

namespace {

using PanelClearTest = ControlTest;

struct Box {
    float x0, y0, x1, y1;
};

// The box (window pixels, y from the bottom) of one cell as view mask draws it: its
// eight corners in the view's three axes.
Box CellBox(int mask, const std::array<int, 4>& cell, int side)
{
    int axis[3];
    int notused;
    ViewAxes(mask, axis, &notused);
    Box b = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int corner = 0; corner < 8; corner++) {
        float p[4];
        for (int a = 0; a < 4; a++)
            p[a] = botcorner[a] + static_cast<float>(cell[static_cast<size_t>(a)]) * LEN[a];
        for (int k = 0; k < 3; k++)
            if (corner & (1 << k))
                p[axis[k]] += LEN[axis[k]];
        float x, y;
        ViewPoint(mask, p, side, side, &x, &y);
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    return b;
}

// Every cell of the piece in play against the panel's box in every view.
void ExpectClear(int side, const std::string& what)
{
    SCOPED_TRACE(what + " at " + std::to_string(side));
    int panel[4];
    PanelLines(side, side, panel);
    for (int mask : {7, 11, 13, 14})
        for (const auto& cell : CellsOf(dude)) {
            Box b = CellBox(mask, cell, side);
            bool apart = b.x1 <= static_cast<float>(panel[0]) || b.x0 >= static_cast<float>(panel[2]) ||
                         b.y1 <= static_cast<float>(panel[1]) || b.y0 >= static_cast<float>(panel[3]);
            EXPECT_TRUE(apart) << "view " << mask << ": the cell " << cell[0] << " " << cell[1] << " " << cell[2]
                               << " " << cell[3] << " at " << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1
                               << " under the panel " << panel[0] << ".." << panel[2] << " x " << panel[1]
                               << ".." << panel[3];
        }
}

TEST_F(PanelClearTest, NoPanelCoversTheEnteringPiece)
{
    StartUp({"-LEARN"});
    const int count = static_cast<int>(Lessons().size());
    for (int side : {985, 400}) {
        fakegl::windowWidth = side;
        fakegl::windowHeight = side;
        Reshape(side, side);
        for (int n = 1; n <= count; n++) {
            StartLesson(n);
            ExpectClear(side, "lesson " + std::to_string(n));
            // The lessons' part of a move key, which shrinks the text, without the move.
            ASSERT_FALSE(LessonKey('4'));
            ExpectClear(side, "lesson " + std::to_string(n) + " brief");
        }
    }
}

// The layer map shows in the lessons of layers (8 and 9) and in no other, beside the
// views and clear of the panel, full and brief, at 985 and 400 pixels; the panel still
// leaves the entering piece in sight with the map taking room from the views.
TEST_F(PanelClearTest, TheMapInTheLessonsOfLayersBesideThePanel)
{
    StartUp({"-LEARN"});
    const int count = static_cast<int>(Lessons().size());
    for (int side : {985, 400}) {
        fakegl::windowWidth = side;
        fakegl::windowHeight = side;
        Reshape(side, side);
        for (int n = 1; n <= count; n++) {
            StartLesson(n);
            SCOPED_TRACE("lesson " + std::to_string(n) + " at " + std::to_string(side));
            EXPECT_EQ(LayerMapShown(), n >= 8);
            if (!LayerMapShown())
                continue;
            for (bool brief : {false, true}) {
                if (brief) {
                    ASSERT_FALSE(LessonKey('4'));
                }
                const int window[4] = {0, 0, side, side};
                MapPlace place = PlaceMapNow(window);
                int panel[4];
                PanelLines(side, side, panel);
                const int* map = place.map;
                ASSERT_GT(map[2], 0);
                ASSERT_GT(map[3], 0);
                bool apart = map[0] + map[2] <= panel[0] || map[0] >= panel[2] || map[1] + map[3] <= panel[1] ||
                             map[1] >= panel[3];
                EXPECT_TRUE(apart) << (brief ? "brief: " : "full: ") << "the map " << map[0] << " " << map[1] << " "
                                   << map[2] << " x " << map[3] << ", the panel " << panel[0] << ".." << panel[2]
                                   << " x " << panel[1] << ".." << panel[3];
                ExpectClear(side, brief ? "brief" : "full");
            }
        }
    }
}

}  // namespace
