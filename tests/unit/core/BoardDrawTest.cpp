// The board in one view: the pile's cells in pile order, then in the views that show
// the fall axis the edge line, the translucent floor and the two back walls.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "DList.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"

namespace {

using draw::Calls;
using draw::MakeCell;
using draw::Seq;

using Point = std::array<float, 4>;

// The frame corners: the grid's box grown by 0.01 on every side; corner k is high on
// axis 0 for bit 4, axis 1 for bit 2, axis 2 for bit 1.
Point FrameCorner(int k, bool top)
{
    Point p;
    for (int a = 0; a < 4; a++) {
        float extent = static_cast<float>(DIM[a]) * LEN[a];
        float low = static_cast<float>(botcorner[a] - 0.01);
        float high = static_cast<float>(botcorner[a] + 0.01 + extent);
        bool isHigh = a == 3 ? top : (k & (4 >> a)) != 0;
        p[a] = isHigh ? high : low;
    }
    return p;
}

struct Frame {
    int mask;
    int axis[3];
    int edge;                // frame corner of the edge line
    float edgeColor[3];
    int wall[2];             // frame corners that span the back walls with corner 0
    float wallColor[2][3];
};

const float k6 = static_cast<float>(153 / 255.0);
const float kW = static_cast<float>(99 / 255.0);
const Frame kFrames[3] = {
    {11, {3, 0, 1}, 6, {0, 0, k6}, {2, 4}, {{kW, 0, 0}, {0, kW, 0}}},
    {13, {2, 3, 0}, 5, {0, k6, 0}, {1, 4}, {{kW, 0, 0}, {0, 0, kW}}},
    {14, {1, 2, 3}, 3, {k6, 0, 0}, {1, 2}, {{0, kW, 0}, {0, 0, kW}}},
};

Seq& Corner(Seq& seq, const Frame& f, int k, bool top)
{
    Point p = FrameCorner(k, top);
    return seq.Vertex(p[f.axis[0]], p[f.axis[1]], p[f.axis[2]]);
}

Calls ExpectedFrame(const Frame& f)
{
    Seq seq;
    seq.Color3(f.edgeColor[0], f.edgeColor[1], f.edgeColor[2]).Begin(GL_LINE_STRIP);
    Corner(seq, f, f.edge, false);
    Corner(seq, f, f.edge, true).End();
    seq.Add("glEnable", {GL_BLEND}).Add("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    seq.Color4(0.6f, 0.6f, 0.6f, static_cast<float>(66 / 255.0));
    const int floor[5][4] = {{4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    for (const auto& strip : floor) {
        seq.Begin(GL_TRIANGLE_STRIP);
        for (int k : strip)
            Corner(seq, f, k, false);
        seq.End();
    }
    for (int i = 0; i < 2; i++) {
        seq.Color4(f.wallColor[i][0], f.wallColor[i][1], f.wallColor[i][2], static_cast<float>(33 / 255.0));
        seq.Begin(GL_TRIANGLE_STRIP);
        Corner(seq, f, 0, false);
        Corner(seq, f, 0, true);
        Corner(seq, f, f.wall[i], false);
        Corner(seq, f, f.wall[i], true);
        seq.End();
    }
    return seq.Get();
}

struct BoardCase {
    std::array<int, 4> dims;
    int frame;  // index in kFrames
};

std::ostream& operator<<(std::ostream& out, const BoardCase& c)
{
    return out << "mask " << kFrames[c.frame].mask << " on " << SizeText(c.dims);
}

class EmptyBoard : public testing::TestWithParam<BoardCase> {
protected:
    void SetUp() override { fakegl::Reset(); }
};

TEST_P(EmptyBoard, EdgeLineFloorAndWallsInOrder)
{
    const BoardCase& c = GetParam();
    ScopedBoard geometry(c.dims[0], c.dims[1], c.dims[2], c.dims[3]);
    const Frame& f = kFrames[c.frame];
    Calls got = draw::Record([&] { board->Drawit(f.mask); });
    EXPECT_TRUE(draw::SameCalls(got, ExpectedFrame(f)));
    EXPECT_TRUE(fakegl::BlendEnabled());
    // The current colour is left at the second wall's.
    EXPECT_EQ(fakegl::Color()[3], static_cast<float>(33 / 255.0));
}

INSTANTIATE_TEST_SUITE_P(Views, EmptyBoard,
                         testing::Values(BoardCase{{4, 4, 4, 10}, 0}, BoardCase{{4, 4, 4, 10}, 1},
                                         BoardCase{{4, 4, 4, 10}, 2}, BoardCase{{5, 5, 5, 12}, 0},
                                         BoardCase{{5, 5, 5, 12}, 1}, BoardCase{{5, 5, 5, 12}, 2},
                                         BoardCase{{2, 3, 6, 7}, 0}, BoardCase{{2, 3, 6, 7}, 1},
                                         BoardCase{{2, 3, 6, 7}, 2}),
                         [](const testing::TestParamInfo<BoardCase>& i) {
                             return "mask" + std::to_string(kFrames[i.param.frame].mask) + "_" + SizeText(i.param.dims);
                         });

class BoardDraw : public testing::Test {
protected:
    void SetUp() override { fakegl::Reset(); }
};

TEST_F(BoardDraw, EmptyBoardInTheViewWithoutTheFallAxisDrawsNothing)
{
    ScopedBoard geometry;
    EXPECT_TRUE(draw::Record([] { board->Drawit(7); }).empty());
    EXPECT_FALSE(fakegl::BlendEnabled());
}

TEST_F(BoardDraw, DefaultEdgeLineInView11RunsUpTheFallAxisWhereAxes0And1AreHigh)
{
    ScopedBoard geometry;
    Calls got = draw::Record([] { board->Drawit(11); });
    ASSERT_GE(got.size(), 5u);
    ASSERT_EQ(got[1].name, "glBegin");
    ASSERT_EQ(got[1].args[0], GL_LINE_STRIP);
    const double from[3] = {-2.26, 0.91, 0.91};
    const double to[3] = {2.26, 0.91, 0.91};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(got[2].args[i], from[i], 1e-6);
        EXPECT_NEAR(got[3].args[i], to[i], 1e-6);
    }
}

TEST_F(BoardDraw, FrameOfA5x5x5x12Board)
{
    // LEN 0.375, botcorner -0.9375 on axes 0 to 2 and -2.25 on the fall axis.
    ScopedBoard geometry(5, 5, 5, 12);
    Calls got = draw::Record([] { board->Drawit(14); });  // axes 1, 2, 3
    std::vector<std::vector<double>> vertices;
    for (const auto& c : got)
        if (c.name == "glVertex3fv")
            vertices.push_back(c.args);
    ASSERT_EQ(vertices.size(), 2u + 5 * 4 + 2 * 4);
    // The walls start at bottom[0] and top[0]: all low, then the fall axis high.
    const double wallStart[2][3] = {{-0.9475, -0.9475, -2.26}, {-0.9475, -0.9475, 2.26}};
    for (int v = 0; v < 2; v++)
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(vertices[22 + v][i], wallStart[v][i], 1e-6);
    // The edge line stands where axes 1 and 2 are high: 5 * 0.375 - 0.9375 + 0.01.
    for (int v = 0; v < 2; v++) {
        EXPECT_NEAR(vertices[v][0], 0.9475, 1e-6);
        EXPECT_NEAR(vertices[v][1], 0.9475, 1e-6);
    }
}

// The pile is drawn cell by cell in list order, whatever order the cells came in,
// and before the frame; the walk leaves the cursor on the last cell.
TEST_F(BoardDraw, PileCellsInListOrderBeforeTheFrame)
{
    ScopedBoard geometry;
    Hyper* a[2] = {MakeCell({0, 0, 0, 0}, 0xFF0000FF).release(), MakeCell({1, 0, 0, 0}, 0xFF00FF00).release()};
    Hyper* b[2] = {MakeCell({3, 3, 3, 1}, 0xFFFF0000).release(), MakeCell({2, 3, 1, 4}, 0xFF808080).release()};
    ASSERT_EQ(board->DonePiece(a, 2), 1);
    DList<Hyper>* pile = Inspect::Pile(*board);
    pile->Head();
    ASSERT_EQ(board->DonePiece(b, 2), 1);  // lands between a[0] and a[1]
    const Hyper* order[4] = {a[0], b[0], b[1], a[1]};

    for (const draw::View& v : draw::kViews) {
        Seq want;
        for (const Hyper* cell : order)
            want.Append(draw::Record([&] { const_cast<Hyper*>(cell)->Drawit(v.mask); }));
        for (const Frame& f : kFrames)
            if (f.mask == v.mask)
                want.Append(ExpectedFrame(f));
        pile->Head();
        Calls got = draw::Record([&] { board->Drawit(v.mask); });
        EXPECT_TRUE(draw::SameCalls(got, want.Get())) << "mask " << v.mask;
        EXPECT_EQ(pile->EndOfList(), 1) << "mask " << v.mask;
        EXPECT_EQ(pile->Get(), a[1]);
    }
}

}  // namespace
