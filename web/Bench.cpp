// The page's one call for its benchmark (web/test/bench.js), which no key, click or
// address of the page reaches: the full pile of bench/FrameBench.cpp in the board of
// the game in play, so that the page's frames are measured over the pile the native
// frames are.
#include "BenchPile.h"
#include "Main.h"
#include "Play.h"

// Puts up to cells cells into the pile (bench/BenchPile.h) and asks for a frame; the
// number put, -1 when the board refused one, 0 when no game is on.
extern "C" int VierfallBenchPile(int cells)
{
    if (!board || gameon == 0)
        return 0;
    int placed = FillBenchPile(cells);
    PlayRedraw();
    return placed;
}
