// Custom in the real window: a kind taken in by Enter on its line and left out again,
// its drawing beside it, and a board refused in the words of Custom's own lines, with
// no game started.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// The rows and columns where two pictures differ.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};

Box Differences(const e2e::Image& a, const e2e::Image& b)
{
    Box box;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.At(x, y) != b.At(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

bool Ink(const e2e::Image& a, int x, int y)
{
    e2e::Rgb p = a.At(x, y);
    return p.r + p.g + p.b > 0;
}

// A run of rows with ink, and the first and last columns with ink in it: a line of
// words (with the drawings beside them).
struct Band {
    int y0, y1, x0, x1;
};

std::vector<Band> Bands(const e2e::Image& a)
{
    std::vector<Band> bands;
    bool in = false;
    for (int y = 0; y < a.height; y++) {
        int x0 = -1, x1 = -1;
        for (int x = 0; x < a.width; x++)
            if (Ink(a, x, y)) {
                x0 = x0 < 0 ? x : x0;
                x1 = x;
            }
        if (x0 < 0) {
            in = false;
            continue;
        }
        if (!in)
            bands.push_back({y, y, x0, x1});
        in = true;
        Band& b = bands.back();
        b.y1 = y;
        b.x0 = std::min(b.x0, x0);
        b.x1 = std::max(b.x1, x1);
    }
    return bands;
}

class CustomTest : public HomeGameTest {
protected:
    void SetUp() override
    {
        HomeGameTest::SetUp();
        // Custom remembered, on Classic's board with the default kinds: the ZPiece
        // (kind 8) left out.
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf")
            << "views = flat\npause-when-away = no\ndifficulty = custom\nboard = 4 4 4 10\n";
    }

    // The window as drawn after every key sent so far.
    e2e::Image Now()
    {
        e2e::Image now = x_.Redrawn(win_);
        EXPECT_FALSE(now.Empty()) << "no frame drawn";
        return now;
    }

    void Keys(KeySym k, int times)
    {
        for (int i = 0; i < times; i++)
            Key(k);
    }
};

// Custom's lines, from the top: the four sizes, the twelve kinds, the fall period, Play.
const int kPlayLine = 17;
const int kZLine = 4 + 8 - 1;

TEST_F(CustomTest, AKindToggledByItsLineAndABoardRefusedInItsWords)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    Settled();
    Key(XK_Return);  // Play
    Now();
    Key(XK_Return);  // Custom, remembered
    Now();

    // The ZPiece taken in by Enter on its line, and left out again: only its line
    // changes, and back to the picture it was.
    Keys(XK_Up, kPlayLine - kZLine);
    e2e::Image onZ = Now();
    Key(XK_Return);
    e2e::Image taken = Now();
    Box line = Differences(onZ, taken);
    ASSERT_FALSE(line.Empty());
    EXPECT_LT(line.y1 - line.y0, 30) << "one line changed, rows " << line.y0 << " to " << line.y1;
    Key(XK_Return);
    EXPECT_EQ(Now().CountDifferent(onZ), 0) << "left out again as before";

    // Its drawing left of its words, in colour (the words are grey and white).
    long coloured = 0;
    for (int y = std::max(0, line.y0 - 20); y <= line.y1 + 20; y++)
        for (int x = 0; x < line.x0; x++) {
            e2e::Rgb p = taken.At(x, y);
            coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
        }
    EXPECT_GT(coloured, 30) << "the ZPiece drawn beside its line";

    // The cells along axis 0 erased, and Play refused: one line more under the others,
    // and no game.
    Keys(XK_Up, kZLine);
    e2e::Image onSize = Now();
    Key(XK_BackSpace);
    EXPECT_GT(Now().CountDifferent(onSize), 0) << "the value erased";
    Keys(XK_Down, kPlayLine);
    std::vector<Band> before = Bands(Now());
    Key(XK_Return);
    e2e::Image refused = Now();
    std::vector<Band> after = Bands(refused);
    ASSERT_EQ(after.size(), before.size() + 1) << "one line more";
    ASSERT_GE(after.size(), 3u);

    // The refusal, the last line, begins with the words of the line it names, the second
    // under the heading: "Cells along axis 0", pixel for pixel, each from its first ink
    // and up to that line's ":".
    const Band& size = after[1];
    const Band& note = after.back();
    int width = size.x1 - size.x0 - 8;
    ASSERT_GT(width, 60);
    bool found = false;
    for (int dy = -3; dy <= 3 && !found; dy++) {
        bool same = true;
        long ink = 0;
        for (int y = note.y0; y <= note.y1 && same; y++)
            for (int x = 0; x < width && same; x++) {
                bool n = Ink(refused, note.x0 + x, y);
                same = n == Ink(refused, size.x0 + x, y - note.y0 + size.y0 + dy);
                ink += n;
            }
        found = same && ink > 100;
    }
    EXPECT_TRUE(found) << "the refusal does not begin with the words of the line of the cells along axis 0";

    Key(XK_Escape);  // to the difficulties
    Key(XK_Escape);  // to the title screen
    Key(XK_Escape);  // the end
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
    std::string out = game_->Stdout();
    EXPECT_EQ(out.find("Game Over"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 19), "Thanks for playing\n") << out;
}

}  // namespace
