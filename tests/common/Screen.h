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

}  // namespace e2e
