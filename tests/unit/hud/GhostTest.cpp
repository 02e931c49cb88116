// The landing place: the cells a drop would give the piece, worked out without
// changing the piece or the board, and drawn after the board in the three views
// that show the fall axis.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "BoardText.h"
#include "ControlFixture.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Main.h"
#include "Marks.h"
#include "PieceState.h"

namespace {

using draw::Calls;
using GhostTest = ControlTest;

Cells LandingOf(const GenPiece& piece)
{
    int cells[5][4];
    int n = LandingCells(piece, cells);
    Cells out;
    for (int i = 0; i < n; i++)
        out.push_back({cells[i][0], cells[i][1], cells[i][2], cells[i][3]});
    std::sort(out.begin(), out.end());
    return out;
}

struct Situation {
    const char* name;
    std::vector<std::string> args;  // with -NOFALL
    std::function<void()> setup;
};

std::ostream& operator<<(std::ostream& out, const Situation& s)
{
    return out << s.name;
}

class Landing : public GhostTest, public testing::WithParamInterface<Situation> {};

TEST_P(Landing, CellsAreThoseAfterADropAndNothingChanges)
{
    const Situation& s = GetParam();
    std::vector<std::string> args = {"-GHOST", "-NOFALL"};
    args.insert(args.end(), s.args.begin(), s.args.end());
    StartUp(args);
    s.setup();
    PieceState before = StateOf(*dude);
    std::string grid = Picture(GridSpots(*board));
    std::set<Spot> pile = PileSpots(*board);

    Cells landing = LandingOf(*dude);
    int fall = dude->DropDistance();
    EXPECT_TRUE(StateOf(*dude) == before) << "working out the landing place moved the piece";
    EXPECT_EQ(Picture(GridSpots(*board)), grid);
    EXPECT_EQ(PileSpots(*board), pile);

    int steps = 0;  // Drop's own steps, one at a time
    while (dude->Translate(3, -1))
        steps++;
    EXPECT_EQ(fall, steps);
    EXPECT_EQ(CellsOf(dude), landing);
    EXPECT_EQ(dude->DropDistance(), 0);
    EXPECT_EQ(LandingOf(*dude), landing) << "a piece at rest lands where it is";
}

void LowerBy(int n)
{
    for (int i = 0; i < n; i++)
        ASSERT_EQ(dude->Translate(3, -1), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, Landing,
    testing::Values(
        // A StraightPiece column above the empty board comes down to the floor.
        Situation{"above_the_top_empty_board", {"-MYPIECES", "1", "4"}, [] {}},
        // A TPiece over a pile with a taller column under one cell: that cell stops it.
        Situation{"on_the_pile",
                  {"-MYPIECES", "1", "5"},
                  [] {
                      Land(*board, std::vector<Spot>{{2, 2, 2, 0}, {3, 2, 2, 0}, {3, 2, 2, 1}, {3, 2, 2, 2}});
                  }},
        // Moved against the wall of axis 0 and turned, over a pile beside it.
        Situation{"against_a_wall",
                  {"-MYPIECES", "1", "2"},
                  [] {
                      Land(*board, std::vector<Spot>{{3, 0, 0, 0}, {3, 1, 0, 0}, {2, 1, 0, 0}});
                      while (dude->Translate(0, 1)) {
                      }
                      while (dude->Translate(1, -1)) {
                      }
                      while (dude->Translate(2, -1)) {
                      }
                      dude->Rotate(0, 1, 1);
                  }},
        // Already lowered into the board, resting on the floor.
        Situation{"resting", {"-MYPIECES", "1", "12"}, [] { LowerBy(10); }},
        // The pile reaches the top under the piece: it rests above the board.
        Situation{"above_a_full_column",
                  {"-DIM", "4", "4", "4", "3", "-MYPIECES", "1", "12"},
                  [] { Land(*board, std::vector<Spot>{{2, 2, 2, 0}, {2, 2, 2, 1}, {2, 2, 2, 2}}); }}),
    [](const testing::TestParamInfo<Situation>& info) { return std::string(info.param.name); });

// Each mark is the box of its cell on the view's three axes, inset as the cell would be.
TEST_F(GhostTest, MarksAreTheBoxesOfTheirCells)
{
    StartUp({"-GHOST", "-NOFALL"});
    const int cells[2][4] = {{1, 2, 3, 4}, {0, 0, 0, 10}};  // the second above the board
    const MarkLook look = {0.25f, 0.5f, 1.0f, 0.125f, 0.75f};
    for (const draw::View& v : draw::kViews) {
        SCOPED_TRACE("mask " + std::to_string(v.mask));
        Calls got = draw::Record([&] { DrawMarks(cells, 2, v.mask, look); });
        int boxes = v.mask == 7 ? 2 : 1;
        ASSERT_EQ(got.size(), static_cast<size_t>(boxes * (1 + 1 + 24 + 1 + 1 + 1 + 24 + 1)));
        EXPECT_EQ(got[0].name, "glColor4f");
        EXPECT_EQ(got[0].args, (std::vector<double>{0.25, 0.5, 1.0, 0.125}));
        EXPECT_EQ(got[1].args, (std::vector<double>{GL_QUADS}));
        EXPECT_EQ(got[27].args, (std::vector<double>{0.25, 0.5, 1.0, 0.75}));
        EXPECT_EQ(got[28].args, (std::vector<double>{GL_LINES}));
        double inset = 0.001 * (DIM[v.notused] - cells[0][v.notused]);
        for (int i = 0; i < 3; i++) {
            int a = v.axis[i];
            double low = botcorner[a] + cells[0][a] * LEN[a] + inset;
            double high = botcorner[a] + (cells[0][a] + 1) * LEN[a] - inset;
            double lo = 1e9, hi = -1e9;
            for (size_t k = 0; k < 54; k++)
                if (got[k].name == "glVertex3fv") {
                    lo = std::min(lo, got[k].args[i]);
                    hi = std::max(hi, got[k].args[i]);
                }
            EXPECT_NEAR(lo, low, 1e-6) << "axis " << a;
            EXPECT_NEAR(hi, high, 1e-6) << "axis " << a;
        }
    }
    EXPECT_TRUE(draw::Record([&] { DrawMarks(cells, 2, 5, look); }).empty());
}

// With -GHOST the frame is the frame without it plus, in the three views with the
// fall axis, the landing place's marks after the board.
TEST_F(GhostTest, DisplayAddsTheLandingPlaceAfterTheBoardInTheViewsWithTheFallAxis)
{
    StartUp({"-GHOST", "-NOFALL", "-MYPIECES", "1", "5"});
    Land(*board, std::vector<Spot>{{2, 2, 2, 0}, {1, 2, 2, 0}});
    LowerBy(3);
    GHOST = 0;
    Calls plain = draw::Record(Display);
    GHOST = 1;
    Calls ghost = draw::Record(Display);
    EXPECT_TRUE(draw::Record([] { DrawGhost(7); }).empty());

    EXPECT_TRUE(draw::SameCalls(
        ghost, draw::WithFallViewsAdding(plain, [](int mask) { return draw::Record([&] { DrawGhost(mask); }); })));

    // The marks sit at the landing cells: the TPiece stopped by the pile's two cells.
    Cells landing = LandingOf(*dude);
    ASSERT_EQ(landing.size(), 4u);
    EXPECT_EQ(landing.front()[3], 1);
}

}  // namespace
