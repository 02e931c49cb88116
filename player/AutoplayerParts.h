#pragma once

// The autoplayer's inner types and helpers, shared by its source files (the grid,
// the shapes, the search, the choice, the path); nothing outside player/ includes it.

#include <array>
#include <vector>

#include "Autoplayer.h"

namespace autoplay {

using Offset = std::array<int, 4>;

// The twelve quarter turns: turn t is in plane kPlanes[t / 2], sign +1 for even t.
// Turn t ^ 1 undoes turn t.
extern const int kPlanes[6][2];

inline int TurnSign(int t)
{
    return t % 2 ? -1 : 1;
}

const double kLost = -1e12;  // the worth of a landing above the top

}  // namespace autoplay

struct Autoplayer::Orient {
    int n;
    int off[kMaxCells][4];  // offsets from the pivot, sorted
    int lo[4];
    int hi[4];
    int turn[12];  // the orientation after each turn
    int twin;      // the first orientation whose cells are these cells moved
    int twinDw;    // its pivot lies this many layers from ours for the same cells
    // On this board:
    int fits;  // the piece fits between the walls
    long cellflat[kMaxCells];  // column of each cell from the anchor (the low corner)
    long delta[12];            // how the anchor's column moves under each turn
};

struct Autoplayer::Shape {
    int lattice;
    std::vector<Orient> orients;
    std::vector<uint64_t> range;  // per orientation: the anchors with every cell inside
    std::vector<uint64_t> srcok;  // per orientation and turn: the anchors whose turn stays inside
    int wlow;                     // the lowest pivot layer with every cell above the floor
};

// The states a piece can reach: layer of its pivot w, orientation o, and its anchor
// (the column of its low corner) as a bit of the sets fit (the state's cells are all
// free) and reach (the piece can get there).
struct Autoplayer::Search {
    const Shape* shape = nullptr;
    int start = 0;
    long startAnchor = 0;
    int w0 = 0;
    int wlow = 0;
    int no = 0;
    int nw = 0;
    int topOnly = 0;  // moves and turns at the starting layer only, then straight down
    int wfit = 0;     // the lowest layer whose fit sets are known (wlow - 1 unless out of time)
    std::vector<uint64_t> fit;
    std::vector<uint64_t> reach;
    long At(int w, int o) const { return (static_cast<long>(w - wlow + 1) * no + o) * nw; }
    uint64_t* F(int w, int o) { return fit.data() + At(w, o); }
    uint64_t* R(int w, int o) { return reach.data() + At(w, o); }
    const uint64_t* F(int w, int o) const { return fit.data() + At(w, o); }
    const uint64_t* R(int w, int o) const { return reach.data() + At(w, o); }
};

struct Autoplayer::Place {
    int orient;
    int w;
    long anchor;
    double worth;
    int removed;
    int loses;
};
