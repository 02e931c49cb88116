/*
 * Checks a point in four dimensions: construction, indexing, translation, quarter turns about a
 * centre, printing, and the exit on a bad axis. The turns are tested twice, first from a table
 * with hand-worked results, then over random points in the twelve ordered pairs of different axes.
 * Both apply a turn, compare the coordinates and then undo it with the opposite sign, so an error
 * in either direction shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>

#include "FourD.h"

namespace {

using P = std::array<float, 4>;

P Coords(FourD& p)
{
    return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(const P& got, const P& want, float tol = 1e-5f)
{
    for (int a = 0; a < 4; a++)
        EXPECT_NEAR(got[a], want[a], tol) << "axis " << a;
}

struct Turn {
    const char* name;
    P point;
    P center;
    // dir and dude are ordered, not just a pair: in plane30 the offsets are a = 2 on axis 3 and b
    // = 1 on axis 0, so axis 3 becomes 1 and axis 0 becomes -2.
    int dir;
    int dude;
    int sign;
    P want;
};

std::ostream& operator<<(std::ostream& os, const Turn& t)
{
    return os << t.name;
}

// Seen from the centre, (a, b) on (dir, dude) becomes (sign * b, -sign * a).
const Turn kTurns[] = {
    {"plane01_plus_about_origin", {1, 2, 0, 0}, {0, 0, 0, 0}, 0, 1, 1, {2, -1, 0, 0}},
    {"plane01_minus_about_origin", {1, 2, 0, 0}, {0, 0, 0, 0}, 0, 1, -1, {-2, 1, 0, 0}},
    {"off_centre_keeps_axes_2_and_3", {1, 0, 5, 7}, {0.5f, 0.5f, 0, 0}, 0, 1, 1, {0, 0, 5, 7}},
    {"plane23", {9, 8, 1, 2}, {0, 0, 0, 0}, 2, 3, 1, {9, 8, 2, -1}},
    {"plane30_dir_above_dude", {1, 0, 4, 2}, {0, 0, 0, 0}, 3, 0, 1, {-2, 0, 4, 1}},
    {"plane13_about_piece_centre", {0.1f, -0.45f, 0.2f, 2.25f}, {0, -0.225f, 0, 2.025f}, 1, 3, -1,
     {0.1f, -0.225f - 0.225f, 0.2f, 2.025f - 0.225f}},
};

class FourDTurn : public testing::TestWithParam<Turn> {};

TEST_P(FourDTurn, QuarterTurnAndItsInverse)
{
    const Turn& t = GetParam();
    P pt = t.point;
    P ct = t.center;
    FourD p(pt.data());
    FourD c(ct.data());
    p.Rotate(&c, t.dir, t.dude, t.sign);
    ExpectNear(Coords(p), t.want);
    EXPECT_EQ(Coords(c), t.center) << "the centre does not move";

    p.Rotate(&c, t.dir, t.dude, -t.sign);
    ExpectNear(Coords(p), t.point);

    // Four quarter turns make a full one. They start from the point already turned and turned
    // back, so the tolerance also covers the rounding of those two steps.
    for (int i = 0; i < 4; i++)
        p.Rotate(&c, t.dir, t.dude, t.sign);
    ExpectNear(Coords(p), t.point);
}

INSTANTIATE_TEST_SUITE_P(Cases, FourDTurn, testing::ValuesIn(kTurns),
                         [](const testing::TestParamInfo<Turn>& i) { return std::string(i.param.name); });

TEST(FourD, EveryPlaneTurnsOnlyItsTwoAxesAndUndoes)
{
    // The fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3, 3);
    for (int dir = 0; dir < 4; dir++)
        for (int dude = 0; dude < 4; dude++) {
            if (dir == dude)
                continue;
            SCOPED_TRACE(testing::Message() << "plane " << dir << dude);
            P start{u(rng), u(rng), u(rng), u(rng)};
            P ct{u(rng), u(rng), u(rng), u(rng)};
            FourD p(start.data());
            FourD c(ct.data());
            p.Rotate(&c, dir, dude, 1);
            for (int a = 0; a < 4; a++)
                if (a != dir && a != dude) {
                    // Exact comparison: the two axes outside the plane must not even pick up
                    // rounding from subtracting and re-adding the centre. The turned axes below
                    // get a tolerance for that.
                    EXPECT_EQ(p[a], start[a]);
                }
            EXPECT_NEAR(p[dir] - ct[dir], start[dude] - ct[dude], 1e-5);
            EXPECT_NEAR(p[dude] - ct[dude], -(start[dir] - ct[dir]), 1e-5);
            p.Rotate(&c, dir, dude, -1);
            ExpectNear(Coords(p), start);
        }
}

TEST(FourD, ConstructorsIndexAndTranslate)
{
    float src[4] = {-0.9f, 0.45f, 1, -2.25f};
    FourD a(src);
    src[0] = 42;  // the point keeps its own copy
    EXPECT_EQ(Coords(a), (P{-0.9f, 0.45f, 1, -2.25f}));
    EXPECT_EQ(a[0], -0.9f);
    EXPECT_EQ(a[3], -2.25f);

    FourD b(1, 2, 3, 4);
    EXPECT_EQ(Coords(b), (P{1, 2, 3, 4}));
    b[2] = 7;  // operator[] is a reference
    EXPECT_EQ(b[2], 7);

    b.Translate(0, 0, 0, -0.45f);
    EXPECT_EQ(Coords(b), (P{1, 2, 7, 4 - 0.45f}));
    b.Translate(0.5f, -1, 0.25f, 0);
    EXPECT_EQ(Coords(b), (P{1.5f, 1, 7.25f, 4 - 0.45f}));
}

TEST(FourD, OutputWritesTheFourCoordinatesEachWithASpace)
{
    FourD p(-0.9f, 0.45f, 1, -2.25f);
    // Default stream formatting keeps six significant digits, hence 1234567 is written as
    // 1.23457e+06.
    FourD big(1234567.0f, 0.000012f, 0, -3.5f);
    testing::internal::CaptureStdout();
    p.Output();
    big.Output();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-0.9 0.45 1 -2.25 \n1.23457e+06 1.2e-05 0 -3.5 \n");
}

const char kIndexError[] = "\\*\\*\\*Error: FourD array index out of range\n$";

TEST(FourDDeathTest, IndexOutsideZeroToThreeEndsTheProgram)
{
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // in an int literal.
    for (int i : {-1, 4, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(i);
        FourD p(1, 2, 3, 4);
        EXPECT_EXIT(p[i], testing::ExitedWithCode(1), kIndexError);
    }
}

TEST(FourDDeathTest, TurnWithABadAxisEndsTheProgram)
{
    FourD p(1, 2, 3, 4);
    FourD c(0, 0, 0, 0);
    // The exit happens in a child process, so p is unchanged here for the second check, which
    // moves the bad index from dir to dude.
    EXPECT_EXIT(p.Rotate(&c, 4, 1, 1), testing::ExitedWithCode(1), kIndexError);
    EXPECT_EXIT(p.Rotate(&c, 0, -1, 1), testing::ExitedWithCode(1), kIndexError);
}

}  // namespace
