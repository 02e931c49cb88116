// The small graphics helpers: packed colours, turns named by a letter, and the
// modelview matrix read back.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <vector>

#include "DrawCalls.h"
#include "FakeGL.h"
#include "Shared.h"

namespace {

using Matrix = std::array<float, 16>;
// Compared exactly below, which works because zeros, ones and small whole numbers have exact float
// values.
const Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// m applied to the column vector (x, y, z, 1).
std::array<double, 3> Apply(const Matrix& m, double x, double y, double z)
{
    // Column-major again: element (r, c) is m[c * 4 + r]. The fourth column is added unscaled
    // since w is 1, and the bottom row is left out, which is enough for turns and shifts but not
    // for a perspective matrix.
    std::array<double, 3> out;
    for (int r = 0; r < 3; r++)
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    return out;
}

class Shared : public testing::Test {
protected:
    void SetUp() override { fakegl::Reset(); }
};

// Red is the lowest byte, then green, then blue: 0x00336699 gives red 0x99, green 0x66 and blue
// 0x33. The cases with a filled top byte must give the same colours as those without.
TEST_F(Shared, CpackTakesRedGreenBlueFromTheLowThreeBytes)
{
    const struct {
        long word;
        double r, g, b;
    } cases[] = {
        {0, 0, 0, 0},
        {255, 1, 0, 0},
        {65280, 0, 1, 0},
        {16711680, 0, 0, 1},
        {153, 153 / 255.0, 0, 0},
        {0xFF000000L, 0, 0, 0},   // the top byte takes no part
        {0x7F000000L, 0, 0, 0},
        {0xFF336699L, 0x99 / 255.0, 0x66 / 255.0, 0x33 / 255.0},
        {0x00336699L, 0x99 / 255.0, 0x66 / 255.0, 0x33 / 255.0},
        {static_cast<long>(static_cast<int>(0xFF0000FFu)), 1, 0, 0},  // a colour word that came as a negative int
    };
    for (const auto& c : cases) {
        fakegl::Reset();
        // Starts from a colour with alpha 0.5, so that the alpha of 1 checked below has to come
        // from cpack and can't be left over from the reset.
        glColor4f(0.2f, 0.2f, 0.2f, 0.5f);
        draw::Calls got = draw::Record([&] { cpack(c.word); });
        draw::Seq want;
        want.Color3(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
        // The recorded calls have to match a single three-component colour call, so an extra call
        // fails even when the final colour is right.
        EXPECT_TRUE(draw::SameCalls(got, want.Get())) << std::hex << c.word;
        EXPECT_EQ(fakegl::Color()[3], 1.0f) << "alpha after " << std::hex << c.word;
    }
}

TEST_F(Shared, CpackGivesEveryChannelValueOver255)
{
    for (int c = 0; c < 256; c++) {
        // Divided in double and rounded to float once. The comparison below is exact, so a cpack
        // that rounds differently for any of the 256 values in any channel is caught.
        float unit = static_cast<float>(c / 255.0);
        const struct {
            long word;
            std::array<float, 3> rgb;
        } words[] = {{c, {unit, 0, 0}}, {static_cast<long>(c) << 8, {0, unit, 0}}, {static_cast<long>(c) << 16, {0, 0, unit}}};
        for (const auto& w : words) {
            cpack(w.word);
            auto got = fakegl::Color();
            EXPECT_EQ((std::array<float, 3>{got[0], got[1], got[2]}), w.rgb) << "word " << std::hex << w.word;
        }
    }
}

// Only the lower-case letters x, y and z turn. For other characters, capitals and the null
// character included, no GL call at all may be made, which is stricter than leaving the matrix
// unchanged.
TEST_F(Shared, RotTurnsAboutTheNamedAxisOnly)
{
    const struct {
        char axis;
        double x, y, z;  // the rotation axis, or 0 when nothing may happen
    } cases[] = {{'x', 1, 0, 0}, {'y', 0, 1, 0}, {'z', 0, 0, 1}, {'X', 0, 0, 0},
                 {'Y', 0, 0, 0}, {'Z', 0, 0, 0}, {'w', 0, 0, 0}, {'\0', 0, 0, 0}};
    for (const auto& c : cases) {
        fakegl::Reset();
        draw::Calls got = draw::Record([&] { rot(90.0f, c.axis); });
        // An all-zero axis in the table marks a letter that must be ignored.
        if (c.x == 0 && c.y == 0 && c.z == 0) {
            EXPECT_TRUE(got.empty()) << "'" << c.axis << "'";
            EXPECT_EQ(fakegl::Modelview(), kIdentity) << "'" << c.axis << "'";
            continue;
        }
        draw::Seq want;
        want.Add("glRotatef", {90.0, c.x, c.y, c.z});
        EXPECT_TRUE(draw::SameCalls(got, want.Get())) << "'" << c.axis << "'";
    }
}

TEST_F(Shared, RotZByNinetyTurnsXIntoY)
{
    rot(90.0f, 'z');
    auto p = Apply(fakegl::Modelview(), 1, 0, 0);
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], 1, 1e-6);
    EXPECT_NEAR(p[2], 0, 1e-6);
    // The matrix is now Rz(90) * Rx(-90), so the later call acts first on a point: (0, 1, 0) goes
    // to (0, 0, -1), which the turn about z leaves alone. In the opposite order the point would
    // end at (-1, 0, 0).
    rot(-90.0f, 'x');  // then y into -z, applied first
    p = Apply(fakegl::Modelview(), 0, 1, 0);
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], 0, 1e-6);
    EXPECT_NEAR(p[2], -1, 1e-6);
}

TEST_F(Shared, GetmatrixReadsTheModelviewWhateverTheMode)
{
    Matrix m;
    // Filled with a value the identity doesn't contain, so an element that getmatrix fails to
    // write shows up.
    m.fill(-7);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    getmatrix(m.data());
    EXPECT_EQ(m, kIdentity);

    glTranslatef(1.0f, 2.0f, 3.0f);
    // Leaves the projection mode selected with a different matrix in it, so reading the current
    // mode's matrix would give the wrong values.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5.01, 5.01, -5.01, 5.01, -5.01, 5.01);
    draw::Calls got = draw::Record([&] { getmatrix(m.data()); });
    // One query and nothing else: getmatrix reaches the modelview matrix without switching the
    // mode, so the caller's mode stays as it was.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "glGetFloatv");
    EXPECT_EQ(got[0].args[0], GL_MODELVIEW_MATRIX);
    Matrix want = kIdentity;
    want[12] = 1;
    want[13] = 2;
    want[14] = 3;
    EXPECT_EQ(m, want);
}

}  // namespace
