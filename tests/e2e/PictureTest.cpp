// What the real window shows, read back from the X server: the grey centre mark,
// the floor and the back walls of the three views that show the fall axis, the new
// piece in the top-right view alone, and the views turning while the pointer rests
// off centre and standing still at the centre.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// The window is 985 pixels square and shows -5.01 to 5.01 drawing units each way.
using e2e::Rect;
const int kSize = e2e::kWindowSize;
double PixelX(double units)
{
    return (units + 5.01) / 10.02 * kSize;
}
double PixelY(double units)
{
    return (5.01 - units) / 10.02 * kSize;
}

// The quadrants, numbered as the mouse numbers them; the middle row and column,
// where the centre mark lies, belong to none.
const Rect kQuadrants[4] = {{"quadrant 0", 0, 0, 491, 491},
                            {"quadrant 1", 493, 0, 984, 491},
                            {"quadrant 2", 0, 493, 491, 984},
                            {"quadrant 3", 493, 493, 984, 984}};

using Match = std::function<bool(e2e::Rgb)>;

// Blending in 8 bits: the translucent colours over black come out within a level or
// two of the exact value, depending on how the driver rounds.
bool Near(int got, int want)
{
    return std::abs(got - want) <= 3;
}

// 0.388 (99/255) at alpha 0.129 (33/255) over black: 12.8; grey 0.6 at alpha 0.259: 39.6.
const Match kGreenWall = [](e2e::Rgb c) { return c.r == 0 && Near(c.g, 13) && c.b == 0; };
const Match kRedWall = [](e2e::Rgb c) { return Near(c.r, 13) && c.g == 0 && c.b == 0; };
const Match kGreyFloor = [](e2e::Rgb c) { return Near(c.r, 40) && c.g == c.r && c.b == c.r; };
// The edge lines, opaque 0.6 (153): blue under the green wall, green on its own.
const Match kBlueEdge = [](e2e::Rgb c) { return c.r == 0 && Near(c.g, 13) && Near(c.b, 133); };
const Match kGreenEdge = [](e2e::Rgb c) { return c.r == 0 && Near(c.g, 153) && c.b == 0; };
// Kind 5 is magenta; its shades keep red equal to blue.
const Match kMagenta = [](e2e::Rgb c) { return c.g <= 3 && std::abs(c.r - c.b) <= 3 && c.r >= 30; };
const Match kMarkGrey = [](e2e::Rgb c) { return Near(c.r, 128) && c.g == c.r && c.b == c.r; };

struct Found {
    long count = 0;
    Rect box = {"found", kSize, kSize, -1, -1};
};

Found Find(const e2e::Image& img, const Rect& r, const Match& m)
{
    Found f;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++)
            if (m(img.At(x, y))) {
                f.count++;
                f.box = {"found", std::min(f.box.x0, x), std::min(f.box.y0, y), std::max(f.box.x1, x), std::max(f.box.y1, y)};
            }
    return f;
}

// Rasterization puts an edge within a pixel or two of where the units say.
void ExpectBox(const Found& f, double x0, double y0, double x1, double y1, const char* what)
{
    const double slack = 3;
    EXPECT_NEAR(f.box.x0, PixelX(x0), slack) << what << " left";
    EXPECT_NEAR(f.box.x1, PixelX(x1), slack) << what << " right";
    EXPECT_NEAR(f.box.y0, PixelY(y1), slack) << what << " top";
    EXPECT_NEAR(f.box.y1, PixelY(y0), slack) << what << " bottom";
}

class PictureTest : public GameTest {
protected:
    // Starts the game and expects its window at its own size.
    void Start(const std::vector<std::string>& args)
    {
        ASSERT_NO_FATAL_FAILURE(GameTest::Start(args));
        e2e::Geometry g = game_.X().GetGeometry(game_.Win());
        ASSERT_EQ(g.width, kSize);
        ASSERT_EQ(g.height, kSize);
        game_.X().WatchFrames(game_.Win());
    }

    // The picture once the game has taken in every input sent and drawn ten frames
    // more with it: with the pointer off centre, ten turns of the views. A failure, and
    // an empty picture, when the game stops drawing.
    e2e::Image After()
    {
        e2e::XDriver& x = game_.X();
        e2e::Image img;
        if (!x.Redrawn(game_.Win()).Empty() && x.WaitFrames(x.Frames() + 10, Millis(15000)))
            img = Capture();
        if (img.Empty())
            ADD_FAILURE() << "the game stopped drawing; " << Output();
        return img;
    }

    void PointAt(int x, int y) { game_.X().MoveTo(game_.Win(), x, y); }

    // Saved next to the test binary when a test fails, for a look.
    void Keep(const e2e::Image& img, const std::string& name)
    {
        if (HasFailure())
            img.SavePng(name + ".png");
    }
};

// A game just started, the pointer in the middle of the window (no view turned): the
// views show the board square on, so each view's frame is an axis-aligned picture
// whose place and size follow from the board's drawing coordinates.
TEST_F(PictureTest, StartShowsCentreMarkFramesAndThePieceTopRight)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-NOFALL", "-MYPIECES", "1", "5"}));
    e2e::Image img = After();
    ASSERT_FALSE(img.Empty());

    // The centre mark: a grey square of side 0.8 units with a cross, open in between.
    auto greyNear = [&](double ux, double uy) {
        int px = static_cast<int>(PixelX(ux)), py = static_cast<int>(PixelY(uy));
        return Find(img, {"near", px - 2, py - 2, px + 2, py + 2}, kMarkGrey).count > 0;
    };
    const double marks[][2] = {{0, 0}, {0.2, 0}, {-0.2, 0}, {0, 0.2}, {0, -0.2}, {0.4, 0.4},
                               {-0.4, 0.4}, {0.4, -0.4}, {-0.4, -0.4}, {0.4, 0.1}, {-0.1, -0.4}};
    for (const auto& m : marks)
        EXPECT_TRUE(greyNear(m[0], m[1])) << "no grey near (" << m[0] << ", " << m[1] << ")";
    EXPECT_EQ(Find(img, {"mark", 505, 505, 525, 525}, kMarkGrey).count, 0) << "the mark's square is filled";

    // Top left (axes 3, 0, 1 on x, y, z): the fall axis runs across; the green wall at
    // the low end of axis 1 faces the viewer, 4.52 by 1.82 units, with the blue edge
    // line along its top.
    Found green = Find(img, kQuadrants[0], kGreenWall);
    EXPECT_GT(green.count, 60000);
    ExpectBox(green, -2.5 - 2.26, 2.5 - 0.91, -2.5 + 2.26, 2.5 + 0.91, "green wall");
    Found blue = Find(img, kQuadrants[0], kBlueEdge);
    EXPECT_GT(blue.count, 400);
    ExpectBox(blue, -2.5 - 2.26, 2.5 + 0.91, -2.5 + 2.26, 2.5 + 0.91, "blue edge line");

    // Bottom left (axes 2, 3, 0): the fall axis runs up; the red wall at the low end
    // of axis 0 faces the viewer, the green edge line up its right side.
    Found red = Find(img, kQuadrants[2], kRedWall);
    EXPECT_GT(red.count, 60000);
    ExpectBox(red, -2.5 - 0.91, -2.5 - 2.26, -2.5 + 0.91, -2.5 + 2.26, "red wall");
    Found edge = Find(img, kQuadrants[2], kGreenEdge);
    EXPECT_GT(edge.count, 400);
    ExpectBox(edge, -2.5 + 0.91, -2.5 - 2.26, -2.5 + 0.91, -2.5 + 2.26, "green edge line");

    // Bottom right (axes 1, 2, 3): the fall axis points at the viewer, so the grey
    // floor shows whole, 1.82 units square.
    Found floor = Find(img, kQuadrants[3], kGreyFloor);
    EXPECT_GT(floor.count, 25000);
    ExpectBox(floor, 2.5 - 0.91, -2.5 - 0.91, 2.5 + 0.91, -2.5 + 0.91, "grey floor");

    // The new piece stands above the board: its cells show in the top-right view only,
    // and that view, which leaves out the fall axis, has no frame.
    EXPECT_GT(Find(img, kQuadrants[1], kMagenta).count, 2000);
    for (int q : {0, 2, 3})
        EXPECT_EQ(Find(img, kQuadrants[q], kMagenta).count, 0) << "piece cells in quadrant " << q;
    for (const Match* m : {&kGreenWall, &kRedWall, &kGreyFloor, &kGreenEdge})
        EXPECT_EQ(Find(img, kQuadrants[1], *m).count, 0) << "frame colours in the top-right view";
    Keep(img, "picture_start");
}

// The rotors turn the views on every frame by an amount set by the pointer's offset
// from the window's centre: nothing within 40 pixels of it, more beyond. The scene
// holds still otherwise (no falling), and the driver draws the same scene to the same
// pixels, so a still view gives identical pictures.
TEST_F(PictureTest, ViewsTurnWhileThePointerRestsOffCentreAndStopAtTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-NOFALL", "-MYPIECES", "1", "5"}));
    PointAt(492, 492);
    e2e::Image start = After();
    EXPECT_EQ(After().CountDifferent(start), 0) << "the views turn with the pointer at the centre";

    PointAt(492 + 30, 492 - 30);  // inside the dead zone
    EXPECT_EQ(After().CountDifferent(start), 0) << "the views turn with the pointer 30 pixels off";

    PointAt(492 + 300, 492 + 100);
    e2e::Image turning1 = After();
    e2e::Image turning2 = After();
    // A turn of a degree or more a frame moves the edges of every frame and piece:
    // thousands of pixels.
    EXPECT_GT(turning2.CountDifferent(turning1), 1000) << "the views stand still with the pointer off centre";

    PointAt(492, 492);
    e2e::Image stopped1 = After();
    e2e::Image stopped2 = After();
    EXPECT_EQ(stopped2.CountDifferent(stopped1), 0) << "the views keep turning after the pointer came back";
    EXPECT_GT(stopped1.CountDifferent(start), 1000) << "the views did not keep the orientation they reached";
    Keep(turning2, "picture_turning");
    Keep(stopped2, "picture_stopped");
}

}  // namespace
