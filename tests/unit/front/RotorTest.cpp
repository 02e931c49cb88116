// A quadrant's view rotation: the dead zone round the window centre, the turning
// rates, the spin of the buttons, the order in which turns accumulate, and a
// rotor that is switched off. Matrices are compared as the stand-in's real matrix
// stack computes them.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "FakeGL.h"
#include "Rotor.h"

namespace {

using M = std::array<double, 16>;  // column after column, as OpenGL

// The sixteen values read the same by rows or by columns, so this matrix needs no care about
// storage order.
M Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Ordinary matrix product for column-major storage, where element (row, col) sits at col * 4 +
// row. In a * b the right factor acts first on a column vector, so Ry(1.905) * Rx(1.405) turns
// about x and then about y. This is also how OpenGL multiplies the current matrix: each new call
// joins on the right.
M operator*(const M& a, const M& b)
{
    // The value-initialising braces matter: the loops add into r, so every element has to start at
    // zero.
    M r{};
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++)
            for (int k = 0; k < 4; k++)
                r[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return r;
}

// Right-handed turn of deg degrees about coordinate axis 0 (x), 1 (y) or 2 (z).
M Turn(int axis, double deg)
{
    double a = deg * M_PI / 180.0;
    double c = std::cos(a), s = std::sin(a);
    // i and j are the two axes that follow the turned one in cyclic order, which makes one formula
    // right-handed for all three. For axis 1 (y) they are 2 and 0, so a positive turn carries z
    // towards x; for axis 2 (z) they are 0 and 1, and x goes towards y.
    int i = (axis + 1) % 3, j = (axis + 2) % 3;
    M m = Identity();
    m[i * 4 + i] = c;
    m[j * 4 + j] = c;
    // Column i, row j: the part of axis i that turns towards axis j. Swapping the signs of this
    // element and the next would reverse the direction of every expected turn.
    m[i * 4 + j] = s;
    m[j * 4 + i] = -s;
    return m;
}
M Rx(double deg) { return Turn(0, deg); }
M Ry(double deg) { return Turn(1, deg); }
M Rz(double deg) { return Turn(2, deg); }

M Translation(double x, double y, double z)
{
    // The fourth column, elements 12 to 14, holds the shift in column-major storage.
    M m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Compares element by element within 1e-6, because the matrix read back is in floats while the
// expected one is computed in doubles. The failure names the first element that differs and then
// prints the whole matrix, since one number seldom shows which turn went wrong.
testing::AssertionResult Near(const std::array<float, 16>& got, const M& want)
{
    for (int i = 0; i < 16; i++)
        if (std::fabs(got[i] - want[i]) > 1e-6) {
            testing::AssertionResult r = testing::AssertionFailure();
            r << "element " << i << ": got " << got[i] << ", want " << want[i] << "\n got:";
            for (float v : got)
                r << " " << v;
            return r;
        }
    return testing::AssertionSuccess();
}

// One row of the table: window size, pointer position in pixels with y growing downwards, the
// buttons and Shift held, and the modelview matrix one frame has to give. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct RateCase {
    const char* name;
    int width, height;
    int x, y;
    bool left, right, shift;
    M want;
};

// googletest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RateCase& c)
{
    return out << c.name;
}

// 0.005 degrees a pixel beyond the dead zone, whose edge (40 pixels) turns at 21.
// Pointer below the centre turns positively about x.
const RateCase kRates[] = {
    {"offset30_inside_dead_zone", 800, 600, 430, 300, false, false, false, Identity()},
    {"offset40_least_rate", 800, 600, 440, 300, false, false, false, Ry(0.105)},
    {"offset_minus40", 800, 600, 360, 300, false, false, false, Ry(-0.105)},
    {"offset100", 800, 600, 500, 300, false, false, false, Ry(0.405)},
    {"offset39_odd_width", 801, 600, 439, 300, false, false, false, Identity()},
    {"offset40_odd_width", 801, 600, 440, 300, false, false, false, Ry(0.105)},
    {"x0_never_turns", 800, 600, 0, 300, false, false, false, Identity()},
    {"x0_never_turns_wide", 3000, 600, 0, 300, false, false, false, Identity()},
    {"below_centre", 800, 600, 400, 340, false, false, false, Rx(0.105)},
    {"above_centre", 800, 600, 400, 200, false, false, false, Rx(-0.405)},
    {"y0_never_turns", 800, 600, 800, 0, false, false, false, Ry(1.905)},
    {"pointer_y_then_x", 800, 600, 800, 600, false, false, false, Ry(1.905) * Rx(1.405)},
    {"left_button", 800, 600, 400, 300, true, false, false, Rz(1)},
    {"right_button", 800, 600, 400, 300, false, true, false, Rz(-1)},
    {"shift_left", 800, 600, 400, 300, true, false, true, Rz(10)},
    {"shift_right", 800, 600, 400, 300, false, true, true, Rz(-10)},
    {"shift_alone", 800, 600, 400, 300, false, false, true, Identity()},
    {"both_buttons_cancel", 800, 600, 400, 300, true, true, false, Identity()},
    {"both_buttons_pointer_still_turns", 800, 600, 800, 600, true, true, true, Ry(1.905) * Rx(1.405)},
    {"pointer_then_spin", 800, 600, 800, 600, true, false, false, Ry(1.905) * Rx(1.405) * Rz(1)},
};

class RotorRate : public testing::TestWithParam<RateCase> {
protected:
    void SetUp() override { fakegl::Reset(); }
};

// The expected turns depend on the pointer's distance from the window centre, so the window size
// is set before the pointer is reported. With width 801 the table puts the centre at 400: x 439 is
// 39 pixels away and gives nothing, x 440 is 40 away and turns.
TEST_P(RotorRate, OneFrameFromTheIdentity)
{
    const RateCase& c = GetParam();
    fakegl::windowWidth = c.width;
    fakegl::windowHeight = c.height;
    Rotor r;
    r.CurrentMousePosition(c.x, c.y);
    if (c.left)
        r.MouseLeftDown();
    if (c.right)
        r.MouseRightDown();
    if (c.shift)
        r.ShiftDown();
    r.Rotate();
    EXPECT_TRUE(Near(fakegl::Modelview(), c.want));
    // Rotate has to leave the matrix stack as deep as it found it and the modelview mode selected,
    // or whatever the caller draws next would use the wrong matrix.
    EXPECT_EQ(fakegl::ModelviewDepth(), 1u);
    EXPECT_EQ(fakegl::MatrixMode(), GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(Pointer, RotorRate, testing::ValuesIn(kRates),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

class RotorFrames : public testing::Test {
protected:
    // With an 800 by 600 window the centre is (400, 300), the pointer position that adds no turn
    // in the tests below.
    void SetUp() override
    {
        fakegl::Reset();
        fakegl::windowWidth = 800;
        fakegl::windowHeight = 600;
    }
    // One frame drawn from the identity, as the frame display draws a quadrant.
    std::array<float, 16> Frame(Rotor& r)
    {
        // The mode is chosen first because push, load and pop act on the stack of the current
        // mode. Each frame starts from the identity and is popped afterwards, so a turn that
        // survives into the next frame can only come from the rotor's own state.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        r.Rotate();
        std::array<float, 16> m = fakegl::Modelview();
        glPopMatrix();
        return m;
    }
};

// No pointer position has been reported yet. The second frame would show a turn that builds up
// unasked.
TEST_F(RotorFrames, NewRotorAppliesTheIdentity)
{
    Rotor r;
    EXPECT_TRUE(Near(Frame(r), Identity()));
    EXPECT_TRUE(Near(Frame(r), Identity()));
}

// Each frame's turn is taken about the screen's axes after the orientation reached.
TEST_F(RotorFrames, TurnsAccumulateInScreenAxes)
{
    Rotor r;
    // x 800 is 400 pixels right of the centre, 360 beyond the edge of the dead zone: (360 + 21) *
    // 0.005 = 1.905 degrees.
    r.CurrentMousePosition(800, 300);
    EXPECT_TRUE(Near(Frame(r), Ry(1.905)));
    // Now 300 pixels below the centre and level with it sideways: (260 + 21) * 0.005 = 1.405 about
    // x. The new turn stands on the left of the product, so it acts after the old one, about the
    // screen's x axis and not the turned one.
    r.CurrentMousePosition(400, 600);
    EXPECT_TRUE(Near(Frame(r), Rx(1.405) * Ry(1.905)));
    // Back at the centre nothing is added, but the orientation reached stays.
    r.CurrentMousePosition(400, 300);
    EXPECT_TRUE(Near(Frame(r), Rx(1.405) * Ry(1.905)));
}

TEST_F(RotorFrames, OrientationMultipliesTheCallersMatrix)
{
    // The rotation is multiplied onto the matrix already there and does not replace it. With the
    // translation on the left, the object turns about its own shifted origin instead of swinging
    // round the window's.
    Rotor r;
    r.CurrentMousePosition(800, 600);
    glTranslatef(2.5f, -2.5f, 0.0f);
    r.Rotate();
    EXPECT_TRUE(Near(fakegl::Modelview(), Translation(2.5, -2.5, 0) * Ry(1.905) * Rx(1.405)));
    EXPECT_EQ(fakegl::ModelviewDepth(), 1u);
}

TEST_F(RotorFrames, InactiveRotorKeepsItsOrientation)
{
    Rotor r;
    r.CurrentMousePosition(800, 300);
    Frame(r);
    const M reached = Ry(1.905);

    // While the rotor is off, neither the pointer 300 pixels below the centre nor the left button
    // with Shift may add a turn, yet the orientation is still applied in every frame.
    r.Deactivate();
    r.CurrentMousePosition(0, 600);
    r.MouseLeftDown();
    r.ShiftDown();
    EXPECT_TRUE(Near(Frame(r), reached));
    EXPECT_TRUE(Near(Frame(r), reached));
    // Button and Shift are let go before the rotor is switched on again, so the last frame
    // contains the pointer's turn alone and no spin.
    r.MouseLeftUp();
    r.ShiftUp();

    r.Activate();
    r.CurrentMousePosition(800, 300);
    EXPECT_TRUE(Near(Frame(r), Ry(1.905) * reached));
}

// The return value of a release is 1 while the other button is still down and 0 once both are up.
// Both orders of release are tried, and a right click on its own between them shows that no
// earlier press is remembered.
TEST_F(RotorFrames, ButtonReleaseTellsWhetherTheOtherIsHeld)
{
    Rotor r;
    r.MouseLeftDown();
    r.MouseRightDown();
    EXPECT_EQ(r.MouseLeftUp(), 1);
    EXPECT_EQ(r.MouseRightUp(), 0);
    r.MouseRightDown();
    EXPECT_EQ(r.MouseRightUp(), 0);
    r.MouseLeftDown();
    r.MouseRightDown();
    EXPECT_EQ(r.MouseRightUp(), 1);
    EXPECT_EQ(r.MouseLeftUp(), 0);
}

}  // namespace
