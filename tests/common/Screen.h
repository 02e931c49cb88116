#pragma once

#include "XDriver.h"

// What the end-to-end tests read off the game's window.
namespace e2e {

// The window's side in pixels as the game opens it.
const int kWindowSize = 985;

// A box of window pixels, inclusive, counted from the top left.
struct Rect {
    const char* name;
    int x0, y0, x1, y1;
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The pixels of r that differ between a and b, those skip(x, y) names left out.
long Differing(const Image& a, const Image& b, const Rect& r, bool (*skip)(int x, int y) = nullptr);

// The line of the HUD's clock, at the foot of its bottom left corner: it turns over
// every second of play, whatever the test does.
const Rect kClockLine = {"clock", 0, 955, 200, kWindowSize - 1};
// The pixels of the window that differ between a and b, the clock's line left out.
long OffClock(const Image& a, const Image& b);

}  // namespace e2e
