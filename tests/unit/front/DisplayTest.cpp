// One frame: the projection, the clear, the grey centre mark, then the four
// quadrants in the order top right, top left, bottom left, bottom right, each with
// its own translation, rotor and mask, the piece before the board.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"
#include "Rotor.h"

namespace {

using draw::Calls;
using draw::Seq;

struct Quadrant {
    int quad;
    float x, y;
    int mask;
};
const Quadrant kOrder[4] = {{1, 2.5f, 2.5f, 7}, {0, -2.5f, 2.5f, 11}, {2, -2.5f, -2.5f, 13}, {3, 2.5f, -2.5f, 14}};

class DisplayTest : public ControlTest {
protected:
    // A game in progress: one piece landed, the next one lowered into the board, so
    // that both the pile and the piece draw in every view.
    void SetUp() override
    {
        ControlTest::SetUp();
        StartUp({"-NOFALL", "-MYPIECES", "1", "5"});
        dude->Drop();
        ASSERT_EQ(dude->DonePiece(), 1);
        delete dude;
        dude = MakePiece(5);
        for (int i = 0; i < 4; i++)
            ASSERT_EQ(dude->Translate(3, -1), 1);
        fakegl::ClearCalls();
    }
};

Calls Prefix()
{
    Seq seq;
    seq.Add("glMatrixMode", {GL_PROJECTION}).Add("glLoadIdentity");
    seq.Add("glOrtho", {-5.01, 5.01, -5.01, 5.01, -5.01, 5.01});
    seq.Color3(0, 0, 0).Add("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
    seq.Add("glMatrixMode", {GL_MODELVIEW}).Add("glPushMatrix").Color3(0.5f, 0.5f, 0.5f);
    seq.Begin(GL_LINE_STRIP)
        .Vertex3f(0.4f, 0.4f, 0)
        .Vertex3f(0.4f, -0.4f, 0)
        .Vertex3f(-0.4f, -0.4f, 0)
        .Vertex3f(-0.4f, 0.4f, 0)
        .Vertex3f(0.4f, 0.4f, 0)
        .End();
    seq.Begin(GL_LINE_STRIP).Vertex3f(-0.4f, 0, 0).Vertex3f(0.4f, 0, 0).End();
    seq.Begin(GL_LINE_STRIP).Vertex3f(0, -0.4f, 0).Vertex3f(0, 0.4f, 0).End();
    seq.Add("glPopMatrix");
    return seq.Get();
}

// With the pointer never seen, the rotors do not turn, so each part of the frame can
// be recorded on its own and the frame must be exactly their concatenation.
TEST_F(DisplayTest, CentreMarkThenQuadrantsPieceBeforeBoard)
{
    Seq want;
    want.Append(Prefix());
    for (const Quadrant& q : kOrder) {
        want.Add("glMatrixMode", {GL_MODELVIEW}).Add("glPushMatrix").Add("glTranslatef", {q.x, q.y, 0});
        want.Append(draw::Record([&] { quadrant[q.quad]->Rotate(); }));
        Calls piece = draw::Record([&] { dude->Drawit(q.mask); });
        Calls pile = draw::Record([&] { board->Drawit(q.mask); });
        ASSERT_FALSE(piece.empty()) << "mask " << q.mask;
        ASSERT_FALSE(pile.empty()) << "mask " << q.mask;
        want.Append(piece).Append(pile).Add("glPopMatrix");
    }
    want.Add("glutSwapBuffers");
    fakegl::Reset();
    Calls got = draw::Record(Display);
    EXPECT_TRUE(draw::SameCalls(got, want.Get()));
    EXPECT_EQ(fakegl::ModelviewDepth(), 1u);
    EXPECT_EQ(fakegl::Modelview(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// Each quadrant turns with its own rotor: with only rotor 2 active and the pointer
// off centre, only the bottom left view gets a turned orientation.
TEST_F(DisplayTest, EachQuadrantUsesItsOwnRotor)
{
    for (int q = 0; q < 4; q++) {
        quadrant[q]->CurrentMousePosition(900, 700);
        if (q != 2)
            quadrant[q]->Deactivate();
    }
    Calls got = draw::Record(Display);
    std::vector<std::vector<double>> translations;
    std::vector<bool> turned;
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool inQuadrant = false;
    std::vector<double> lastMult;
    for (const auto& c : got) {
        if (c.name == "glTranslatef" && !inQuadrant && c.args[2] == 0 && std::abs(c.args[0]) == 2.5) {
            translations.push_back(c.args);
            inQuadrant = true;
            lastMult.clear();
        } else if (inQuadrant && c.name == "glMultMatrixf") {
            lastMult = c.args;  // the last one applies the orientation to the quadrant
        } else if (inQuadrant && c.name == "glBegin") {
            turned.push_back(lastMult != identity);
            inQuadrant = false;
        }
    }
    ASSERT_EQ(translations.size(), 4u);
    ASSERT_EQ(turned.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(translations[i], (std::vector<double>{kOrder[i].x, kOrder[i].y, 0})) << "quadrant " << i;
        EXPECT_EQ(turned[i], kOrder[i].quad == 2) << "drawn " << i << "th, quadrant " << kOrder[i].quad;
    }
    EXPECT_EQ(fakegl::ModelviewDepth(), 1u);
    EXPECT_EQ(got.back().name, "glutSwapBuffers");
}

TEST_F(DisplayTest, ReshapeAsksForAFrameAndSetsTheViewport)
{
    Calls got = draw::Record([] { Reshape(640, 480); });
    Seq want;
    want.Add("glutPostRedisplay").Add("glViewport", {0, 0, 640, 480});
    EXPECT_TRUE(draw::SameCalls(got, want.Get()));
}

}  // namespace
