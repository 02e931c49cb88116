// The views of -PLAY: a drag turns by its length in pixels, however many motion
// events carry it; a spin turns about the axis out of the screen; the reset; which
// views turn; the mouse callbacks turning the quadrant under the drag only.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <array>
#include <cmath>
#include <string>

#include "Camera.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"
#include "Play.h"

namespace {

using Matrix = std::array<float, 16>;

Matrix Of(int q)
{
    Matrix m;
    const float* p = CameraMatrix(q);
    for (int i = 0; i < 16; i++)
        m[i] = p[i];
    return m;
}

const Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void ExpectNear(const Matrix& a, const Matrix& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

float Cos(float degrees) { return static_cast<float>(std::cos(degrees * M_PI / 180.0)); }
float Sin(float degrees) { return static_cast<float>(std::sin(degrees * M_PI / 180.0)); }

class CameraTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ClearCameras();
    }
};

TEST_F(CameraTest, ADragTurnsByItsLengthAboutTheScreenAxisAcrossIt)
{
    // 100 pixels to the right: 50 degrees about screen y, the front moving right.
    CameraDrag(0, 100, 0);
    float c = Cos(50), s = Sin(50);
    ExpectNear(Of(0), {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
    // 60 pixels up (window y grows downwards): 30 degrees about minus screen x.
    CameraDrag(1, 0, -60);
    c = Cos(30), s = Sin(30);
    ExpectNear(Of(1), {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1});
    ExpectNear(Of(2), kIdentity);
}

TEST_F(CameraTest, TheTurnFollowsThePathNotTheNumberOfSteps)
{
    CameraDrag(0, 120, -60);
    for (int i = 0; i < 60; i++)
        CameraDrag(1, 2, -1);
    ExpectNear(Of(0), Of(1));
    for (int i = 0; i < 9; i++)
        CameraSpin(2, 10);
    CameraSpin(3, 90);
    ExpectNear(Of(2), Of(3));
    float c = Cos(45), s = Sin(45);
    ExpectNear(Of(3), {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST_F(CameraTest, ResetPutsEveryViewBackAndKeepsWhichOnesTurn)
{
    CameraDrag(0, 40, 10);
    CameraSpin(3, -25);
    SetCameraActive(2, false);
    ResetCameras();
    for (int q = 0; q < 4; q++)
        ExpectNear(Of(q), kIdentity, 0.0f);
    EXPECT_FALSE(CameraActive(2));
    CameraDrag(2, 50, 50);
    CameraSpin(2, 50);
    ExpectNear(Of(2), kIdentity, 0.0f);
}

// The turned start: no drawing axis of any view along the line of sight (each has a
// part across the screen), and "v" comes back to it; the flat start looks down one.
TEST_F(CameraTest, TurnedStartLooksDownNoAxisAndResetComesBackToIt)
{
    TurnedStartViews();
    Matrix start[4];
    for (int q = 0; q < 4; q++) {
        start[q] = Of(q);
        for (int c = 0; c < 3; c++) {
            float across = std::hypot(start[q][c * 4], start[q][c * 4 + 1]);
            EXPECT_GT(across, 0.3f) << "quadrant " << q << ", drawing axis " << c;
        }
    }
    CameraDrag(1, 30, -70);
    CameraSpin(2, 15);
    ResetCameras();
    for (int q = 0; q < 4; q++)
        ExpectNear(Of(q), start[q], 0.0f);
    FlatStartViews();
    for (int q = 0; q < 4; q++)
        ExpectNear(Of(q), kIdentity, 0.0f);
}

// A left drag in the bottom left quadrant of the 985-pixel window: that view alone
// turns, by the same amount whether the pointer got there in one event or in ten;
// the pointer without a button turns nothing and asks for no frame.
TEST_F(CameraTest, TheMouseTurnsTheQuadrantUnderTheDragOnly)
{
    StartUp({"-PLAY", "-NOFALL"});
    fakegl::ClearCalls();
    for (int x = 0; x < 985; x += 97)
        MouseMotion(x, 985 - x);
    for (int q = 0; q < 4; q++)
        ExpectNear(Of(q), kIdentity, 0.0f);
    EXPECT_TRUE(fakegl::Only({"glutPostRedisplay"}).empty());

    Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 700);
    MouseMotion(280, 660);
    Mouse(GLUT_LEFT_BUTTON, GLUT_UP, 280, 660);
    Matrix once = Of(2);
    EXPECT_FALSE(fakegl::Only({"glutPostRedisplay"}).empty());
    for (int q : {0, 1, 3})
        ExpectNear(Of(q), kIdentity, 0.0f);

    ResetCameras();
    Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 700);
    for (int i = 1; i <= 10; i++)
        MouseMotion(200 + 8 * i, 700 - 4 * i);
    Mouse(GLUT_LEFT_BUTTON, GLUT_UP, 280, 660);
    ExpectNear(Of(2), once);
    // The drag ends with the button: motion after it turns nothing.
    MouseMotion(500, 100);
    ExpectNear(Of(2), once);
}

TEST_F(CameraTest, ShiftOrTheRightButtonSpins)
{
    StartUp({"-PLAY", "-NOFALL"});
    fakegl::modifiers = GLUT_ACTIVE_SHIFT;
    Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 700, 200);
    fakegl::modifiers = 0;
    MouseMotion(760, 250);
    Mouse(GLUT_LEFT_BUTTON, GLUT_UP, 760, 250);
    Mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 700, 700);
    MouseMotion(760, 650);
    Mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 760, 650);
    float c = Cos(30), s = Sin(30);
    const Matrix spun = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectNear(Of(1), spun);
    ExpectNear(Of(3), spun);
}

// Control-clicks choose the views a drag may turn, as they choose the turning views
// of the plain game; -MULTITURN adds to the choice.
TEST_F(CameraTest, ControlClicksChooseTheViewsThatTurn)
{
    struct Case {
        const char* name;
        bool multiturn;
        std::array<bool, 4> active;
    };
    for (const Case& c : {Case{"one at a time", false, {false, true, false, false}},
                          Case{"-MULTITURN", true, {true, true, true, true}}}) {
        SCOPED_TRACE(c.name);
        if (c.multiturn)
            StartUp({"-PLAY", "-NOFALL", "-MULTITURN"});
        else
            StartUp({"-PLAY", "-NOFALL"});
        ClearCameras();
        fakegl::modifiers = GLUT_ACTIVE_CTRL;
        Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 700, 100);
        fakegl::modifiers = 0;
        for (int q = 0; q < 4; q++)
            EXPECT_EQ(CameraActive(q), c.active[q]) << "view " << q;
        Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);  // view 0 turns only if active
        MouseMotion(150, 100);
        Mouse(GLUT_LEFT_BUTTON, GLUT_UP, 150, 100);
        EXPECT_EQ(Of(0) == kIdentity, !c.active[0]);
    }
    fakegl::modifiers = GLUT_ACTIVE_CTRL;
    Mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 100);
    for (int q = 0; q < 4; q++)
        EXPECT_FALSE(CameraActive(q));
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 100, 100);
    fakegl::modifiers = 0;
    for (int q = 0; q < 4; q++)
        EXPECT_TRUE(CameraActive(q));
    EXPECT_EQ(gameon, 1) << "Control with the middle button does not pause";
}

}  // namespace
