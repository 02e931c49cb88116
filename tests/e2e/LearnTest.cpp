// -LEARN in the real window with real keys: every lesson played through in order by
// its keys, each next one starting by itself within two seconds; Tab and BackSpace;
// Escape in the middle; the target's pixels in every view; a move along an axis seen
// in the three views that show the axis and not in the one that leaves it out.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Lessons.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const int kSize = e2e::kWindowSize;

KeySym SymFor(char c)
{
    if (c >= '0' && c <= '9')
        return XK_0 + (c - '0');
    if (c >= 'a' && c <= 'z')
        return XK_a + (c - 'a');
    if (c == '\t')
        return XK_Tab;
    if (c == '\b')
        return XK_BackSpace;
    return XK_space;
}

std::string Started(int n)
{
    return "Lesson " + std::to_string(n) + ": " + Lessons()[static_cast<size_t>(n - 1)].title + "\n";
}

// Quadrant q's pixels (0 top left, 1 top right, 2 bottom left, 3 bottom right).
struct Quad {
    int x0, y0, x1, y1;
};
Quad QuadRect(int q)
{
    int half = kSize / 2;
    int x0 = q % 2 ? half + 1 : 0;
    int y0 = q / 2 ? half + 1 : 0;
    return {x0, y0, x0 + half - 1, y0 + half - 1};
}

// Where the lesson's panel lies, hanging from under the middle of the window: its
// whole text, or the title and the keys alone after the first move.
int panelDepth = 240;
const int kFull = 240;
const int kBrief = 130;
bool InPanel(int x, int y)
{
    return x >= 150 && x <= 835 && y >= kSize / 2 && y <= kSize / 2 + panelDepth;
}

// The middle of the piece's orange pixels in r (the cell's shading and its edges
// change a little with its place along the axis a view leaves out; its middle does
// not). x and y are -1 when there are none.
struct Middle {
    double x = -1, y = -1;
};
Middle PieceMiddle(const e2e::Image& img, const Quad& r)
{
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++) {
            e2e::Rgb c = img.At(x, y);
            if (!InPanel(x, y) && c.r > 120 && c.g < 0.75 * c.r && c.g > 0.15 * c.r && c.b < 60) {
                sx += x;
                sy += y;
                n++;
            }
        }
    Middle m;
    if (n > 50) {
        m.x = sx / n;
        m.y = sy / n;
    }
    return m;
}

double Moved(const e2e::Image& a, const e2e::Image& b, const Quad& r)
{
    Middle p = PieceMiddle(a, r);
    Middle q = PieceMiddle(b, r);
    EXPECT_GE(p.x, 0) << "no piece in quadrant " << r.x0 << " " << r.y0;
    EXPECT_GE(q.x, 0) << "no piece in quadrant " << r.x0 << " " << r.y0;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The target's edges: yellow (1.0, 0.9, 0.1) drawn opaque.
long TargetPixels(const e2e::Image& img, const Quad& r)
{
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++) {
            e2e::Rgb c = img.At(x, y);
            n += !InPanel(x, y) && c.r >= 250 && c.g >= 224 && c.g <= 234 && c.b >= 20 && c.b <= 30;
        }
    return n;
}

class LearnTest : public GameTest {
protected:
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            Key(SymFor(c));
            // The keys come in order; the next piece's keys wait for the landing.
            if (c == ' ') {
                ASSERT_FALSE(Drawn().Empty());
            }
        }
    }
    bool WaitOut(const std::string& text, int ms = 3000)
    {
        return game_.Proc().WaitForStdout(text, Millis(ms));
    }
    void Keep(const e2e::Image& img, const std::string& name)
    {
        if (HasFailure())
            img.SavePng(name + ".png");
    }
};

// All nine lessons by their keys, in order; after each pass the next lesson starts
// by itself within two seconds; the last ends with "You are ready", and Escape leaves
// with the closing line and the summary line.
TEST_F(LearnTest, EveryLessonPlayedThroughInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-LEARN"}));
    ASSERT_TRUE(WaitOut(Started(1))) << Output();
    std::string want;
    const int count = static_cast<int>(Lessons().size());
    for (int n = 1; n <= count; n++) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        want += Started(n);
        ASSERT_FALSE(Drawn().Empty());
        Type(Lessons()[static_cast<size_t>(n - 1)].solution);
        std::string passed = "Lesson " + std::to_string(n) + " passed\n";
        ASSERT_TRUE(WaitOut(want + passed)) << Output();
        want += passed;
        auto at = std::chrono::steady_clock::now();
        std::string next = n < count ? Started(n + 1) : "You are ready\n";
        ASSERT_TRUE(WaitOut(want + next)) << Output();
        EXPECT_LT(std::chrono::steady_clock::now() - at, std::chrono::milliseconds(2000));
    }
    want += "You are ready\n";
    ASSERT_FALSE(Drawn().Empty());
    Key(XK_Escape);
    ExpectCleanExit();
    std::string out = game_.Stdout();
    size_t first = out.find(Started(1));
    ASSERT_NE(first, std::string::npos);
    EXPECT_TRUE(std::regex_match(out.substr(first),
                                 std::regex(std::regex_replace(want, std::regex("[-.]"), "\\$&") +
                                            "Thanks for playing\nLayers removed: [0-9]+, level: [0-9]+, "
                                            "pieces: [0-9]+, time: [0-9]+:[0-9][0-9]\n")))
        << out;
}

// Tab skips to the next lesson; BackSpace starts this one again, the piece back where
// it started; a drop off the target starts it again by itself; Escape in the middle
// leaves as in any game.
TEST_F(LearnTest, TabBackSpaceAWrongLandingAndEscape)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-LEARN"}));
    ASSERT_TRUE(WaitOut(Started(1))) << Output();
    Key(XK_Tab);
    ASSERT_TRUE(WaitOut(Started(1) + Started(2))) << Output();
    Key(XK_F1);
    panelDepth = kFull;
    e2e::Image start = Drawn();
    Type("8");
    e2e::Image moved = Drawn();
    EXPECT_GT(Moved(start, moved, QuadRect(1)), 5) << "the move did not show";
    Key(XK_BackSpace);
    ASSERT_TRUE(WaitOut(Started(1) + Started(2) + Started(2))) << Output();
    e2e::Image again = Drawn();
    for (int q = 0; q < 4; q++)
        EXPECT_LT(Moved(start, again, QuadRect(q)), 0.5) << "quadrant " << q << ": the piece not where it started";
    Type(" ");
    ASSERT_TRUE(game_.Proc().WaitForStdout(Started(1) + Started(2) + Started(2) + Started(2), Millis(3000)))
        << "a wrong landing did not start the lesson again; " << Output();
    EXPECT_EQ(game_.Stdout().find("passed"), std::string::npos);
    Key(XK_Tab);
    ASSERT_TRUE(WaitOut(Started(3))) << Output();
    ASSERT_FALSE(Drawn().Empty());
    Key(XK_Escape);
    ExpectCleanExit();
    std::string out = game_.Stdout();
    EXPECT_TRUE(std::regex_search(out, std::regex("\nLesson 3: Along axis 2\nThanks for playing\nLayers removed: 0, "
                                                  "level: 0, pieces: 0, time: 0:0[0-9]\n$")))
        << out;
    Keep(moved, "learn_moved");
}

// The target is drawn in all four views; a move along each of the axes 0, 1 and 2
// changes the three views that show that axis and leaves the one without it as it was.
TEST_F(LearnTest, TargetInEveryViewAndAMoveSeenWhereItsAxisIs)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-LEARN"}));
    ASSERT_TRUE(WaitOut(Started(1))) << Output();
    const struct {
        const char* there;  // a move and back, which leaves the panel brief
        char key;
        int without;  // the quadrant whose view leaves the axis out
    } moves[3] = {{"64", '4', 3}, {"82", '2', 2}, {"19", '9', 0}};
    panelDepth = kBrief;
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        if (n > 1) {
            Key(XK_Tab);
            ASSERT_TRUE(WaitOut(Started(n))) << Output();
        }
        Type(moves[n - 1].there);
        e2e::Image before = Drawn();
        for (int q = 0; q < 4; q++)
            EXPECT_GT(TargetPixels(before, QuadRect(q)), 20) << "no target in quadrant " << q;
        Type(std::string(1, moves[n - 1].key));
        e2e::Image after = Drawn();
        for (int q = 0; q < 4; q++) {
            double moved = Moved(before, after, QuadRect(q));
            if (q == moves[n - 1].without)
                EXPECT_LT(moved, 0.5) << "the piece moved in the view without the axis, quadrant " << q;
            else
                EXPECT_GT(moved, 10) << "no movement in quadrant " << q;
        }
        Keep(before, "learn_target_" + std::to_string(n));
        Keep(after, "learn_moved_" + std::to_string(n));
    }
    Key(XK_Escape);
    ExpectCleanExit();
}

}  // namespace
