// One cell in one view: its 24 faces, the corner shades, the inset along the
// left-out axis, and the footprint under the floor; and a piece drawing its cells.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "FourD.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"

namespace {

using draw::Calls;
using draw::Seq;
using draw::View;
using draw::MakeCell;

// Finds the entry of draw::kViews for a mask. The loop binds by reference, so what is returned is
// the table's own entry and not a local copy.
const View& ViewOf(int mask)
{
    for (const View& v : draw::kViews)
        if (v.mask == mask)
            return v;
    // The function returns a reference, so an unlisted mask has nothing to return; throwing ends
    // the test with a clear message instead.
    throw std::logic_error("no such view");
}

// The faces of the hypercube: for each pair of axes (in drawing order), the four
// squares spanning them, each as its corners in increasing order. Corner bit
// (3 - a) stands for axis a.
std::vector<std::array<int, 4>> Faces()
{
    // Each pair {p, q} lists the axes a square spans. The order of the rows is the order in which
    // the strips are expected, so it is part of what the tests check.
    const int planes[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};
    std::vector<std::array<int, 4>> faces;
    for (const auto& pl : planes) {
        int bp = 1 << (3 - pl[0]);
        int bq = 1 << (3 - pl[1]);
        // The bases are the corners with both plane bits clear, one for each parallel copy of the
        // square. For the pair {2, 3}, bp is 2 and bq is 1, which gives bases 0, 4, 8 and 12; six
        // pairs with four bases each make the 24 faces.
        std::vector<int> bases;
        for (int i = 0; i < 16; i++)
            if ((i & (bp | bq)) == 0)
                bases.push_back(i);
        // Base 0 of the pair {2, 3} gives 0, 1, 2, 3. In that order the two triangles of a strip
        // share the edge between the second and third corner and fill the square; going round the
        // edge instead would not.
        for (int base : bases)
            faces.push_back({base, base + bq, base + bp, base + bp + bq});
    }
    return faces;
}

// The corner's colour: each channel c less s * c / 5, s the run of low one bits.
std::array<float, 3> Shade(int color, int corner)
{
    // Indexed by corner: 7 is 0111 and ends in three ones, so its entry is 3, while 11 is 1011 and
    // gets 2. Even corners get 0 and keep the full colour.
    const int s[16] = {0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0, 4};
    std::array<float, 3> out;
    for (int ch = 0; ch < 3; ch++) {
        // Red is the lowest byte, then green, then blue. The mask also drops the sign bits that
        // shifting a negative colour may bring in, and the top byte is never read.
        int c = (color >> (8 * ch)) & 0xFF;
        // The product is formed before the integer division, and the order matters: c = 128 with s
        // = 3 gives 384 / 5 = 76 and a channel of 52, where dividing first would give 75 and 53.
        out[ch] = static_cast<float>((c - s[corner] * c / 5) / 255.0);
    }
    return out;
}

// Corner's vertex: on each shown axis 0.001 * (DIM - position) inside the face it lies on.
std::array<float, 3> Inset(Hyper& h, int corner, const View& v)
{
    // The distance is measured on the axis the view leaves out. With DIM 10, layer 9 gives 1 and
    // layer 0 gives 10; layer 10 gives 0, so the cell keeps its full size, and layer 11 gives -1,
    // which enlarges it.
    double d = static_cast<float>(DIM[v.notused] - h.GetPos()[v.notused]);
    std::array<float, 3> out;
    for (int i = 0; i < 3; i++) {
        int a = v.axis[i];
        float value = Inspect::Corner(h, corner)[a];
        // Corner 0 is the high corner only until a cell is turned, so the upper face is taken as
        // the larger of two opposite corners. The exact comparison below relies on corners of one
        // face holding the identical float.
        float upper = std::max(Inspect::Corner(h, 0)[a], Inspect::Corner(h, 15)[a]);
        double toward = value == upper ? d : -d;
        out[i] = static_cast<float>(value - 0.001 * toward);
    }
    return out;
}

// Builds the expected calls from the cell's actual corners, so a mismatch points at the drawing
// and not at where the cell was placed. Each corner sets its colour before its vertex, because GL
// applies the current colour when a vertex is issued.
Calls ExpectedFaces(Hyper& h, int color, const View& v)
{
    Seq seq;
    for (const auto& face : Faces()) {
        seq.Begin(GL_TRIANGLE_STRIP);
        for (int corner : face) {
            auto c = Shade(color, corner);
            auto p = Inset(h, corner, v);
            seq.Color3(c[0], c[1], c[2]).Vertex(p[0], p[1], p[2]);
        }
        seq.End();
    }
    return seq.Get();
}

struct FaceCase {
    const char* name;
    std::array<int, 4> dims;
    std::array<int, 4> pos;
    int mask;
};

// Lets a failing case print its name in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FaceCase& c)
{
    return out << c.name;
}

class CellFaces : public testing::TestWithParam<FaceCase> {
protected:
    void SetUp() override { fakegl::Reset(); }
};

TEST_P(CellFaces, TwentyFourStripsInFaceOrderWithShadesAndInset)
{
    const FaceCase& c = GetParam();
    ScopedBoard geometry(c.dims[0], c.dims[1], c.dims[2], c.dims[3], false);
    const int color = static_cast<int>(0xFF0A80FFu);  // red 255, green 128, blue 10
    auto cell = MakeCell(c.pos, color);
    Calls got = draw::Record([&] { cell->Drawit(c.mask); });
    EXPECT_TRUE(draw::SameCalls(got, ExpectedFaces(*cell, color, ViewOf(c.mask))));
}

// Boards of unequal sides, so that a pull taken from the wrong axis shows.
INSTANTIATE_TEST_SUITE_P(
    Views, CellFaces,
    testing::Values(FaceCase{"top_layer_view7", {4, 4, 4, 10}, {1, 2, 3, 9}, 7},
                    FaceCase{"bottom_layer_view7", {4, 4, 4, 10}, {0, 0, 0, 0}, 7},
                    FaceCase{"above_the_board_full_size_view7", {4, 4, 4, 10}, {1, 1, 1, 10}, 7},
                    FaceCase{"two_above_enlarged_view7", {4, 4, 4, 10}, {1, 1, 1, 11}, 7},
                    FaceCase{"view11_pull_from_axis2", {3, 5, 6, 8}, {2, 4, 1, 3}, 11},
                    FaceCase{"view13_pull_from_axis1", {3, 5, 6, 8}, {2, 4, 1, 3}, 13},
                    FaceCase{"view14_pull_from_axis0", {3, 5, 6, 8}, {0, 4, 5, 7}, 14}),
    [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

class CellDraw : public testing::Test {
protected:
    void SetUp() override { fakegl::Reset(); }
};

TEST_F(CellDraw, CornerShadesOfPureRed)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    auto cell = MakeCell({1, 1, 1, 1}, 255);
    // For red 255 each step of shade takes off 51, so corners ending in no, one, two, three and
    // four one bits give 255, 204, 153, 102 and 51.
    const struct {
        int corner;
        int red;
    } shades[] = {{0, 255}, {2, 255}, {14, 255}, {1, 204}, {13, 204}, {3, 153}, {11, 153}, {7, 102}, {15, 51}};
    for (const auto& s : shades) {
        Calls got = draw::Record([&] { cell->Plot(s.corner, 7); });
        // This must be an ASSERT, since the lines below index both calls.
        ASSERT_EQ(got.size(), 2u) << "corner " << s.corner;
        EXPECT_EQ(got[0].name, "glColor3f");
        // The quotient is narrowed to float before the comparison: 204 / 255.0 as a double is not
        // the same number as the float nearest to it.
        EXPECT_EQ(got[0].args, (std::vector<double>{draw::Widen(static_cast<float>(s.red / 255.0)), 0.0, 0.0}))
            << "corner " << s.corner;
        EXPECT_EQ(got[1].name, "glVertex3fv");
    }
}

TEST_F(CellDraw, PullGrowsTowardsTheLowEndOfTheLeftOutAxis)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    // Corner 0 is the all-high corner; a cell in column 0 of axes 0 to 2 has its
    // high faces at -0.45.
    const struct {
        std::array<int, 4> pos;
        int mask;
        double pull;
    } cases[] = {
        {{0, 0, 0, 9}, 7, 0.001}, {{0, 0, 0, 0}, 7, 0.01}, {{0, 0, 0, 9}, 14, 0.004}, {{3, 0, 0, 9}, 14, 0.001}};
    for (const auto& c : cases) {
        // Corner 0 lies on the high face of all three shown axes, so the pull is subtracted on
        // each of them. In view 14 axis 0 is left out and DIM[0] is 4: column 0 is pulled by 0.004
        // and column 3 by 0.001.
        auto cell = MakeCell(c.pos, 255);
        Calls got = draw::Record([&] { cell->Plot(0, c.mask); });
        ASSERT_EQ(got.size(), 2u);
        const View& v = ViewOf(c.mask);
        for (int i = 0; i < 3; i++) {
            int a = v.axis[i];
            double face = botcorner[a] + (c.pos[a] + 1) * 0.45;
            // The tolerance leaves room for float rounding at these coordinates and is still far
            // smaller than the least pull, 0.001.
            EXPECT_NEAR(got[1].args[i], face - c.pull, 2e-7) << "mask " << c.mask << " axis " << a;
        }
    }
}

TEST_F(CellDraw, TurnedCellStillInsetsInwards)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    auto cell = MakeCell({1, 2, 1, 5}, 255);
    // Quarter turns about the cell's own centre leave it in place but make corner 0
    // the low one on axes 1 and 3.
    float mid[4];
    for (int a = 0; a < 4; a++)
        mid[a] = (Inspect::Corner(*cell, 0)[a] + Inspect::Corner(*cell, 15)[a]) / 2;
    // Corners 0 and 15 are diagonal opposites, so their midpoint is the cell's centre, and turning
    // about it maps the cell onto itself.
    FourD center(mid);
    int same[4] = {1, 2, 1, 5};
    cell->Rotate(same, &center, 0, 1, 1);
    cell->Rotate(same, &center, 2, 3, 1);
    // Without these two checks the test could pass on a cell whose corners were never swapped, and
    // so prove nothing about turned cells.
    ASSERT_LT(Inspect::Corner(*cell, 0)[1], Inspect::Corner(*cell, 15)[1]);
    ASSERT_LT(Inspect::Corner(*cell, 0)[3], Inspect::Corner(*cell, 15)[3]);

    for (const View& v : draw::kViews) {
        // The position differs between axes, so the pull does too: 0.001 * (10 - 5) = 0.005 in
        // view 7, but 0.003 in view 14 and 0.002 in view 13.
        double pull = 0.001 * (DIM[v.notused] - cell->GetPos()[v.notused]);
        Calls got = draw::Record([&] { cell->Drawit(v.mask); });
        int vertices = 0;
        for (const auto& call : got) {
            if (call.name != "glVertex3fv")
                continue;
            vertices++;
            for (int i = 0; i < 3; i++) {
                int a = v.axis[i];
                double lo = botcorner[a] + cell->GetPos()[a] * 0.45;
                double hi = lo + 0.45;
                double x = call.args[i];
                // Either face is accepted, because the turns change which corner lies on which. A
                // vertex moved outwards still fails: it would sit at lo - pull or hi + pull, well
                // beyond the tolerance.
                bool nearLow = std::fabs(x - (lo + pull)) < 1e-6;
                bool nearHigh = std::fabs(x - (hi - pull)) < 1e-6;
                EXPECT_TRUE(nearLow || nearHigh) << "mask " << v.mask << " axis " << a << ": " << x << " not "
                                                 << pull << " inside [" << lo << ", " << hi << "]";
            }
        }
        // 24 faces with four vertices each. The count also keeps the loop above from passing when
        // nothing was drawn.
        EXPECT_EQ(vertices, 96) << "mask " << v.mask;
    }
}

TEST_F(CellDraw, CellAboveTheBoardShowsOnlyInTheViewWithoutTheFallAxis)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    // Layer 10 is the first one above a board of ten layers, so it tests the limit itself; 13 is
    // well clear of it.
    for (int w : {10, 13}) {
        auto cell = MakeCell({2, 2, 2, w}, 255);
        for (int mask : {11, 13, 14})
            EXPECT_TRUE(draw::Record([&] { cell->Drawit(mask); }).empty()) << "layer " << w << " mask " << mask;
        Calls top = draw::Record([&] { cell->Drawit(7); });
        EXPECT_EQ(std::count_if(top.begin(), top.end(), [](const fakegl::Call& c) { return c.name == "glBegin"; }),
                  24);
        // Its footprint still shows under the floor.
        EXPECT_FALSE(draw::Record([&] { cell->Drawit2D(11); }).empty());
    }
    // The top layer itself is on the board.
    auto cell = MakeCell({2, 2, 2, 9}, 255);
    // Each strip is one begin, four pairs of colour and vertex, and one end, which makes ten
    // calls.
    EXPECT_EQ(draw::Record([&] { cell->Drawit(11); }).size(), 24u * 10u);
}

TEST_F(CellDraw, UnknownMasksDrawNothing)
{
    ScopedBoard geometry(4, 4, 4, 10, true);
    auto cell = MakeCell({2, 2, 2, 2}, 255);
    for (int mask : {0, 3, 15, 6}) {
        EXPECT_TRUE(draw::Record([&] { cell->Drawit(mask); }).empty()) << mask;
        EXPECT_TRUE(draw::Record([&] { cell->Drawit2D(mask); }).empty()) << mask;
        EXPECT_TRUE(draw::Record([&] { board->Drawit(mask); }).empty()) << mask;
    }
    // Mask 7 is a known view, but it leaves out the fall axis, so there is no floor in it to put a
    // footprint under.
    EXPECT_TRUE(draw::Record([&] { cell->Drawit2D(7); }).empty());
}

struct FootprintCase {
    int mask;
    // Zero asks for one rectangle and any other value for two; the case with 5 shows that the
    // value is not used as a count.
    int shadeunder;
};

std::ostream& operator<<(std::ostream& out, const FootprintCase& c)
{
    return out << "mask " << c.mask << ", SHADEUNDER " << c.shadeunder;
}

class Footprint : public testing::TestWithParam<FootprintCase> {
protected:
    void SetUp() override { fakegl::Reset(); }
    // SHADEUNDER is a global, and TearDown runs even after a failed assertion, so the setting
    // can't reach later tests.
    void TearDown() override { SHADEUNDER = 0; }
};

TEST_P(Footprint, OneOrTwoWhiteRectanglesJustBelowTheFloor)
{
    const FootprintCase& c = GetParam();
    ScopedBoard geometry(3, 5, 6, 8, false);
    SHADEUNDER = c.shadeunder;
    auto cell = MakeCell({2, 1, 4, 6}, 255);
    FourD& hi = Inspect::Corner(*cell, 0);
    FourD& lo = Inspect::Corner(*cell, 15);
    const float levels[2] = {static_cast<float>(botcorner[3] - 0.005), static_cast<float>(botcorner[3] - 0.02)};

    Seq want;
    // The colour is set once, ahead of both rectangles, and not repeated for the second.
    want.Color4(1.0f, 1.0f, 1.0f, 0.1f);
    for (int level = 0; level < (c.shadeunder ? 2 : 1); level++) {
        float w = levels[level];
        want.Begin(GL_TRIANGLE_STRIP);
        // The low bit of n switches one axis and the high bit the other. For mask 14 the corners
        // run (hi, hi), (lo, hi), (hi, lo), (lo, lo) on axes 1 and 2, again in strip order.
        for (int n = 0; n < 4; n++) {
            bool even = n % 2 == 0;
            bool first = n < 2;
            if (c.mask == 11)
                want.Vertex(w, even ? hi[0] : lo[0], first ? hi[1] : lo[1]);
            else if (c.mask == 13)
                want.Vertex(even ? hi[2] : lo[2], w, first ? hi[0] : lo[0]);
            else
                want.Vertex(even ? hi[1] : lo[1], first ? hi[2] : lo[2], w);
        }
        want.End();
    }
    Calls got = draw::Record([&] { cell->Drawit2D(c.mask); });
    EXPECT_TRUE(draw::SameCalls(got, want.Get()));
}

INSTANTIATE_TEST_SUITE_P(Views, Footprint,
                         testing::Values(FootprintCase{11, 0}, FootprintCase{13, 0}, FootprintCase{14, 0},
                                         FootprintCase{11, 1}, FootprintCase{13, 1}, FootprintCase{14, 5}),
                         [](const testing::TestParamInfo<FootprintCase>& info) {
                             return "mask" + std::to_string(info.param.mask) + "_shadeunder" +
                                    std::to_string(info.param.shadeunder);
                         });

TEST_F(CellDraw, PointPlotSubtractsAThousandthOfTheDistance)
{
    float coords[4] = {0.25f, -1.5f, 2.125f, -2.25f};
    FourD p(coords);
    // The axis list picks and reorders coordinates, here -2.25, 0.25 and 2.125. The distances go
    // by output place and not by axis number: -2 belongs to the second value and so raises 0.25 by
    // 0.002.
    int axis[3] = {3, 0, 2};
    float zero[3] = {0, 0, 0};
    float dist[3] = {1.0f, -2.0f, 10.0f};
    Calls got = draw::Record([&] {
        p.Plot(axis, zero);
        p.Plot(axis, dist);
    });
    Seq want;
    want.Vertex(-2.25f, 0.25f, 2.125f);
    want.Vertex(static_cast<float>(-2.25 - 0.001), static_cast<float>(0.25 + 0.002),
                static_cast<float>(2.125 - 0.01));
    EXPECT_TRUE(draw::SameCalls(got, want.Get()));
}

// A piece draws every cell's faces, then, outside the view without the fall axis,
// every cell's footprint, both in cell order.
TEST_F(CellDraw, PieceDrawsAllFacesThenAllFootprints)
{
    ScopedBoard geometry(4, 4, 4, 10, true);
    std::unique_ptr<GenPiece> piece(MakePiece(5));
    ASSERT_NE(piece, nullptr);
    const int n = Inspect::NumCubes(*piece);
    // With a single cell, drawing all faces first would look the same as drawing each cell's faces
    // and footprint together.
    ASSERT_GE(n, 2);
    SHADEUNDER = 1;
    // First wholly above the board, then partly on it, then wholly on it.
    for (int lowered : {0, 1, 2, 5}) {
        // The steps add up over the passes, so the piece has come down 0, 1, 3 and 8 layers in
        // all.
        for (int step = 0; step < lowered; step++)
            ASSERT_EQ(piece->Translate(3, -1), 1);
        for (const View& v : draw::kViews) {
            Seq want;
            // The expected calls come from the cells drawing themselves, so this test settles only
            // which cells are drawn and in what order; the tests above cover what a cell draws.
            for (int i = 0; i < n; i++)
                want.Append(draw::Record([&] { Inspect::Cube(*piece, i)->Drawit(v.mask); }));
            if (v.mask != 7)
                for (int i = 0; i < n; i++)
                    want.Append(draw::Record([&] { Inspect::Cube(*piece, i)->Drawit2D(v.mask); }));
            Calls got = draw::Record([&] { piece->Drawit(v.mask); });
            EXPECT_TRUE(draw::SameCalls(got, want.Get())) << "mask " << v.mask << " lowered " << lowered;
            if (v.mask != 7) {
                // A footprint sets its colour once even when it has two rectangles, so this counts
                // footprints: one for each cell, including cells still above the board.
                EXPECT_EQ(std::count_if(got.begin(), got.end(),
                                        [](const fakegl::Call& c) { return c.name == "glColor4f"; }),
                          n);
            }
        }
    }
    SHADEUNDER = 0;
}

}  // namespace
