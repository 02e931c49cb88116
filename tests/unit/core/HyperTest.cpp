/*
 * Checks one cell of the board, a four-dimensional box with sixteen corners, a board position and
 * a colour. Corners and position are separate state that Translate and Rotate must both update, so
 * the tests read the corners through Inspect and the position through GetPos or PosOf. The table
 * of H and L strings fixes the corner numbering and serves the construction, rotation and output
 * tests. A board geometry is set up before any cell is made, because construction checks the
 * position against DIM.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "BoardFixture.h"
#include "BoardText.h"
#include "FourD.h"
#include "Hyper.h"
#include "Inspect.h"

namespace {

using P = std::array<float, 4>;

P CornerOf(const Hyper& h, int i)
{
    FourD& c = Inspect::Corner(h, i);
    return {c[0], c[1], c[2], c[3]};
}

// Corner i, axes 0 to 3: 'H' the high face, 'L' the low one.
const char* const kCorners[16] = {
    "HHHH", "HHHL", "HHLH", "HHLL", "HLHH", "HLHL", "HLLH", "HLLL",
    "LHHH", "LHHL", "LHLH", "LHLL", "LLHH", "LLHL", "LLLH", "LLLL",
};

TEST(Hyper, CornerNumberingOfTheUnitCell)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {0, 0, 0, 0};
    float low[4] = {0, 0, 0, 0};
    float high[4] = {1, 1, 1, 1};
    Hyper fromArrays(low, high, pos);
    Hyper fromScalars(0.0f, 1.0f, pos);
    // The corner number read as four bits, highest bit for axis 0, has a 1 where the corner is
    // low: corner 5 is 0101, so HLHL.
    for (int i = 0; i < 16; i++) {
        P want;
        for (int a = 0; a < 4; a++)
            want[a] = kCorners[i][a] == 'H' ? 1.0f : 0.0f;
        EXPECT_EQ(CornerOf(fromArrays, i), want) << "corner " << i;
        EXPECT_EQ(CornerOf(fromScalars, i), want) << "corner " << i << " (scalar constructor)";
    }
    // Two corners spelled out as numbers, so that the numbering does not rest on the table alone.
    EXPECT_EQ(CornerOf(fromArrays, 8), (P{0, 1, 1, 1}));
    EXPECT_EQ(CornerOf(fromArrays, 1), (P{1, 1, 1, 0}));
}

TEST(Hyper, CornersTakeEachAxisFromItsOwnBounds)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {1, 2, 3, 11};  // above the top on axis 3 is allowed
    // The four lows differ from each other, and so do the four highs, so a bound taken from the
    // wrong axis gives a wrong corner.
    float low[4] = {-0.45f, 0.0f, 0.45f, 2.7f};
    float high[4] = {0.0f, 0.45f, 0.9f, 3.15f};
    Hyper h(low, high, pos);
    for (int i = 0; i < 16; i++)
        for (int a = 0; a < 4; a++)
            EXPECT_EQ(CornerOf(h, i)[a], kCorners[i][a] == 'H' ? high[a] : low[a]) << "corner " << i << " axis " << a;
    // GetPos returns a pointer, so this compares addresses, not the four numbers; the contents are
    // checked by PosOf below.
    EXPECT_NE(h.GetPos(), pos) << "the cell keeps a position of its own";
    EXPECT_EQ(h.GetPos(), h.GetPos()) << "the same array every time, not a copy";
    EXPECT_EQ(PosOf(&h), (Spot{1, 2, 3, 11}));
}

TEST(Hyper, TranslateMovesCornersAndPositionTogether)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {1, 2, 3, 5};
    std::unique_ptr<Hyper> cell(CellAt(pos));
    Hyper& h = *cell;
    std::array<P, 16> before;
    for (int i = 0; i < 16; i++)
        before[i] = CornerOf(h, i);

    h.Translate(3, -1);
    EXPECT_EQ(PosOf(&h), (Spot{1, 2, 3, 4}));
    for (int i = 0; i < 16; i++) {
        P now = CornerOf(h, i);
        for (int a = 0; a < 3; a++)
            EXPECT_EQ(now[a], before[i][a]) << "corner " << i;
        EXPECT_FLOAT_EQ(now[3], before[i][3] - LEN[3]) << "corner " << i;
    }

    // Back up to layer 5, then one step out and back on axis 0. The corners are moved by adding
    // and subtracting lengths, so they return only to within rounding.
    h.Translate(3, 1);
    h.Translate(0, 1);
    h.Translate(0, -1);
    EXPECT_EQ(PosOf(&h), (Spot{1, 2, 3, 5}));
    for (int i = 0; i < 16; i++)
        for (int a = 0; a < 4; a++)
            EXPECT_NEAR(CornerOf(h, i)[a], before[i][a], 1e-6) << "corner " << i;
}

TEST(Hyper, RotateTurnsEveryCornerAndTakesTheGivenPosition)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {1, 1, 0, 3};
    float low[4] = {0, 0, 0, 0};
    float high[4] = {0.45f, 0.45f, 0.45f, 0.45f};
    Hyper h(low, high, pos);
    FourD center(0.1f, 0.2f, 0.3f, 0.4f);
    int newpos[4] = {3, 0, 2, 9};  // whatever the corners say
    h.Rotate(newpos, &center, 0, 2, -1);
    EXPECT_EQ(PosOf(&h), (Spot{3, 0, 2, 9}));
    // Corner 0 as an example: a and b are both 0.45, so axis 0 becomes -(0.45 - 0.3) + 0.1 = -0.05
    // and axis 2 becomes (0.45 - 0.1) + 0.3 = 0.65.
    for (int i = 0; i < 16; i++) {
        P c = CornerOf(h, i);
        float a = kCorners[i][0] == 'H' ? 0.45f : 0.0f;  // old offsets on axes 0 and 2
        float b = kCorners[i][2] == 'H' ? 0.45f : 0.0f;
        // (a, b) about the centre becomes (-b, a) for sign -1
        EXPECT_NEAR(c[0], -(b - 0.3f) + 0.1f, 1e-6) << "corner " << i;
        EXPECT_NEAR(c[2], (a - 0.1f) + 0.3f, 1e-6) << "corner " << i;
        // Axes 1 and 3 lie outside the turned plane and must keep their exact values.
        EXPECT_EQ(c[1], kCorners[i][1] == 'H' ? 0.45f : 0.0f);
        EXPECT_EQ(c[3], kCorners[i][3] == 'H' ? 0.45f : 0.0f);
    }
}

struct ColorCase {
    const char* name;
    // Red is the lowest byte, then green, then blue. Each is halved on its own and rounded down:
    // 0x000180FF has 255, 128 and 1, which become 127, 64 and 0, giving 0xFF00407F.
    unsigned int word;
    unsigned int dimmed;
};

const ColorCase kColors[] = {
    {"mixed_255_128_1", 0x000180FFu, 0xFF00407Fu},
    {"pure_red", 0x000000FFu, 0xFF00007Fu},
    {"top_byte_ignored", 0x12FFFFFFu, 0xFF7F7F7Fu},
    {"negative_word", 0xFF336699u, 0xFF19334Cu},
    {"black", 0x00000000u, 0xFF000000u},
};

TEST(Hyper, DimColorHalvesEachChannelAndSetsTheTopByte)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {0, 0, 0, 0};
    for (const ColorCase& c : kColors) {
        Hyper h(0.0f, 1.0f, pos);
        h.SetColor(static_cast<int>(c.word));
        // SetColor stores the word as given, top byte included; DimColor is what replaces that
        // byte with 0xFF.
        EXPECT_EQ(static_cast<unsigned int>(Inspect::Color(h)), c.word) << c.name;
        h.DimColor();
        EXPECT_EQ(static_cast<unsigned int>(Inspect::Color(h)), c.dimmed) << c.name;
    }
    Hyper red(0.0f, 1.0f, pos);
    red.SetColor(255);
    red.DimColor();
    red.DimColor();
    // Dimming adds up: 255 becomes 127, then 63. The mask drops the top byte that DimColor sets.
    EXPECT_EQ(Inspect::Color(red) & 0xFFFFFF, 63);
}

TEST(Hyper, OutputWritesTheSixteenCornersInOrder)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    int pos[4] = {0, 0, 0, 0};
    Hyper h(0.0f, 1.0f, pos);
    testing::internal::CaptureStdout();
    h.Output();
    std::string want;
    for (const char* c : kCorners) {
        for (int a = 0; a < 4; a++)
            want += c[a] == 'H' ? "1 " : "0 ";
        want += '\n';
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}

TEST(HyperDeathTest, APositionOffTheBoardAcrossTheFallAxisEndsTheProgram)
{
    // The first three sizes differ, so a check against the size of another axis would let some
    // index through or stop too early.
    ScopedBoard geometry(5, 3, 2, 7, false);
    const char* msg = "\\*\\*\\*Error: Piece doesn't fit on board\n$";
    float low[4] = {0, 0, 0, 0};
    float high[4] = {1, 1, 1, 1};
    for (int axis = 0; axis < 3; axis++) {
        // One below the range, the first index past it and one far past it: on axis 2, with size
        // 2, these are -1, 2 and 12.
        for (int index : {-1, DIM[axis], DIM[axis] + 10}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " index " << index);
            int pos[4] = {0, 0, 0, 0};
            pos[axis] = index;
            EXPECT_EXIT({ Hyper h(low, high, pos); }, testing::ExitedWithCode(1), msg);
            if (index >= 0) {  // the scalar constructor checks only the far side
                EXPECT_EXIT({ Hyper h(0.0f, 1.0f, pos); }, testing::ExitedWithCode(1), msg);
            }
        }
    }
    // The highest position that is accepted, {4, 2, 1, 8}: the last index on the three side axes,
    // while axis 3 may lie above the top because new pieces start there.
    int ok[4] = {DIM[0] - 1, DIM[1] - 1, DIM[2] - 1, DIM[3] + 1};
    Hyper last(low, high, ok);
    EXPECT_EQ(last.GetPos()[3], DIM[3] + 1);
}

}  // namespace
