/*
 * Counts the pixels that differ between two captures within a box, both edges included, leaving
 * out those a callback names, such as the running clock.
 */
#include "Screen.h"

namespace e2e {

long Differing(const Image& a, const Image& b, const Rect& r, bool (*skip)(int x, int y))
{
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++)
            n += (!skip || !skip(x, y)) && a.At(x, y) != b.At(x, y);
    return n;
}

long OffClock(const Image& a, const Image& b)
{
    const Rect whole = {"window", 0, 0, a.width - 1, a.height - 1};
    return Differing(a, b, whole, [](int x, int y) { return kClockLine.Holds(x, y); });
}

}  // namespace e2e
