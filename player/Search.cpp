// The search: every state (layer, orientation, anchor) the piece can reach from where
// it is, as sets of bits, and the places where it comes to rest.

#include <algorithm>

#include "Autoplayer.h"
#include "AutoplayerParts.h"

// Finds where a piece can come to rest by working on whole sets of anchors at once, one bit per
// column, for each layer and orientation. Start matches the piece to a known shape and fixes its
// first state, Run fills the fit sets and then the reach sets from the top layer down, and Places
// reads the resting places off both. They must be called in that order on the same Search, and a 0
// from Start or Run means the later steps must not follow. A search that runs out of time still
// returns 1 with the part it knows.
int Autoplayer::Start(Search& s, const PieceCopy& piece)
{
    int o0 = 0;
    int shape = ShapeOf(piece, &o0);
    if (shape < 0)
        return 0;
    s.shape = shapes[shape];
    s.start = o0;
    const Orient& r = s.shape->orients[o0];
    // The piece's box must lie inside the three side axes, or Column would be given a corner off
    // the board. With size 4, pivot 2 and hi 1 reach 3 and pass; hi 2 reaches 4 and is refused.
    // The fall axis is left to the fit sets.
    for (int a = 0; a < 3; a++)
        if (piece.pivot[a] + r.lo[a] < 0 || piece.pivot[a] + r.hi[a] >= bits.dim[a])
            return 0;
    // An anchor is the low corner of the piece's box, not its pivot, while the layer w is the
    // pivot's.
    s.startAnchor = bits.Column(piece.pivot[0] + r.lo[0], piece.pivot[1] + r.lo[1], piece.pivot[2] + r.lo[2]);
    s.w0 = piece.pivot[3];
    s.wlow = s.shape->wlow;
    s.no = static_cast<int>(s.shape->orients.size());
    s.nw = bits.nw;
    s.topOnly = plain;
    return s.w0 >= s.wlow;
}

bool Autoplayer::OutOfTime() const
{
    if (Stopped())
        return true;
    // A deadline of max() means none, and the clock is then not read.
    return limits.deadline != std::chrono::steady_clock::time_point::max() &&
           std::chrono::steady_clock::now() >= limits.deadline;
}

int Autoplayer::Run(Search& s, const uint64_t* layers) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    const int no = s.no;
    const int D3 = bits.dim[3];
    // Layers w0 down to wlow - 1, one more than the piece can use, because Places asks whether a
    // piece at wlow fits one lower. For w0 = 9 and wlow = 0 that is 11 layers.
    const long total = static_cast<long>(s.w0 - s.wlow + 2) * no * nw;
    // fit, reach and the free spots of each layer.
    size_t need = (2 * static_cast<size_t>(total) + static_cast<size_t>(D3) * nw) * sizeof(uint64_t);
    // The first test keeps the subtraction from going below zero, and subtracting instead of
    // adding keeps a large sum from wrapping.
    if (need > limits.bytes || shapeBytes > limits.bytes - need)
        return 0;
    s.fit.assign(total, 0);
    s.reach.assign(total, 0);

    std::vector<uint64_t> freeL(static_cast<size_t>(D3) * nw);
    // The mask with bits.all keeps the unused high bits of the last word at 0, so they cannot pass
    // as free columns.
    for (int w = 0; w < D3; w++)
        for (int k = 0; k < nw; k++)
            freeL[static_cast<size_t>(w) * nw + k] = ~layers[static_cast<long>(w) * nw + k] & bits.all[k];
    std::vector<uint64_t> zeros(nw, 0);
    // Below the floor nothing is free, and above the top everything is, so a piece may stand
    // partly or wholly above the board.
    auto freeAt = [&](int w) -> const uint64_t* {
        if (w < 0)
            return zeros.data();
        if (w >= D3)
            return bits.all.data();
        return freeL.data() + static_cast<long>(w) * nw;
    };
    std::vector<uint64_t> tmp(nw);
    // From the top down, so that a search out of time knows the layers it starts on.
    s.wfit = s.w0 + 1;
    for (int w = s.w0; w >= s.wlow - 1; w--) {
        if (OutOfTime())
            break;
        // The time is checked only between layers, so wfit ends as the lowest layer whose fit sets
        // are complete.
        s.wfit = w;
        for (int o = 0; o < no; o++) {
            const Orient& r = sh.orients[o];
            if (!r.fits)
                continue;
            uint64_t* f = s.F(w, o);
            std::copy(sh.range.begin() + static_cast<long>(o) * nw, sh.range.begin() + static_cast<long>(o + 1) * nw, f);
            // An anchor stays only if every cell of the piece lands on a free spot. The shift
            // brings each cell's spot back to the anchor: with cellflat 5, free spot 13 becomes
            // bit 8.
            for (int c = 0; c < r.n; c++) {
                ShiftBits(freeAt(w + r.off[c][3]), -r.cellflat[c], tmp.data(), nw);
                for (int k = 0; k < nw; k++)
                    f[k] &= tmp[k];
            }
        }
    }
    // A blocked start leaves every reach set empty and is no error: Places then returns nothing.
    if (s.wfit > s.w0 || !TestBit(s.F(s.w0, s.start), s.startAnchor))
        return 1;
    SetBit(s.R(s.w0, s.start), s.startAnchor);

    std::vector<int> work;
    std::vector<char> queued(no, 0);
    std::vector<uint64_t> grow(nw);
    std::vector<uint64_t> fresh(nw);
    bool late = false;
    // No action lifts a piece, so one pass from the top down is enough: a layer is finished before
    // the one below takes from it.
    for (int w = s.w0; w >= s.wlow && !late; w--) {
        bool any = false;
        bool saturated = true;
        if (w < s.w0) {
            for (int o = 0; o < no; o++) {
                uint64_t* r = s.R(w, o);
                const uint64_t* up = s.R(w + 1, o);
                const uint64_t* f = s.F(w, o);
                for (int k = 0; k < nw; k++) {
                    r[k] = up[k] & f[k];
                    if (r[k])
                        any = true;
                    // When everything that fits is already reached from above, moves and turns can
                    // add nothing and the spreading is skipped.
                    if (r[k] != f[k])
                        saturated = false;
                }
            }
            if (!any)
                break;
            // With topOnly, moves and turns happen only in the starting layer; below it the piece
            // just falls.
            if (saturated || s.topOnly)
                continue;
        }
        for (int o = 0; o < no; o++)
            if (AnyBit(s.R(w, o), nw)) {
                work.push_back(o);
                queued[o] = 1;
            }
        while (!work.empty()) {
            // What is reached so far stays in the sets and is truly reachable; only other states
            // may be lacking.
            if (OutOfTime()) {
                late = true;
                break;
            }
            int o = work.back();
            work.pop_back();
            // Cleared before the work is done, so a later turn into this orientation can queue it
            // again.
            queued[o] = 0;
            const Orient& r = sh.orients[o];
            uint64_t* reach = s.R(w, o);
            const uint64_t* f = s.F(w, o);
            std::copy(reach, reach + nw, fresh.begin());
            for (;;) {
                std::fill(grow.begin(), grow.end(), 0);
                for (int a = 0; a < 3; a++) {
                    // The masks drop anchors at the edge before the shift. On a side of 4 with
                    // stride 1, bit 3 would otherwise move to bit 4, which is the start of the
                    // next row.
                    for (int k = 0; k < nw; k++)
                        tmp[k] = fresh[k] & bits.plus[a][k];
                    ShiftBits(tmp.data(), bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        grow[k] |= tmp[k];
                    for (int k = 0; k < nw; k++)
                        tmp[k] = fresh[k] & bits.minus[a][k];
                    ShiftBits(tmp.data(), -bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        grow[k] |= tmp[k];
                }
                bool more = false;
                for (int k = 0; k < nw; k++) {
                    // Only the newly reached anchors spread in the next round, and the loop ends
                    // when a round adds none.
                    fresh[k] = grow[k] & f[k] & ~reach[k];
                    reach[k] |= fresh[k];
                    more = more || fresh[k];
                }
                if (!more)
                    break;
            }
            for (int t = 0; t < 12; t++) {
                int o2 = r.turn[t];
                if (o2 == o || !sh.orients[o2].fits)
                    continue;
                const uint64_t* ok = sh.srcok.data() + (static_cast<long>(o) * 12 + t) * nw;
                for (int k = 0; k < nw; k++)
                    tmp[k] = reach[k] & ok[k];
                // A turn changes the box's low corner relative to the pivot, so the anchor moves
                // by delta.
                ShiftBits(tmp.data(), r.delta[t], tmp.data(), nw);
                uint64_t* reach2 = s.R(w, o2);
                const uint64_t* f2 = s.F(w, o2);
                bool more = false;
                for (int k = 0; k < nw; k++) {
                    uint64_t n = tmp[k] & f2[k] & ~reach2[k];
                    reach2[k] |= n;
                    more = more || n;
                }
                // An orientation is queued only when it gained anchors; the sets only grow, so the
                // work comes to an end.
                if (more && !queued[o2]) {
                    work.push_back(o2);
                    queued[o2] = 1;
                }
            }
        }
    }
    return 1;
}

void Autoplayer::Places(const Search& s, std::vector<Place>& out) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    std::vector<uint64_t> rest(nw);
    out.clear();
    // A layer counts when the fit sets below it are known.
    for (int w = s.w0; w >= std::max(s.wlow, s.wfit + 1); w--)
        for (int o = 0; o < s.no; o++) {
            const Orient& r = sh.orients[o];
            if (!r.fits)
                continue;
            const uint64_t* reach = s.R(w, o);
            const uint64_t* below = s.F(w - 1, o);
            // At rest means reached here but not fitting one layer lower.
            for (int k = 0; k < nw; k++)
                rest[k] = reach[k] & ~below[k];
            // The same cells at rest as a place of an earlier orientation: counted there.
            for (int o2 = r.twin; o2 < o && AnyBit(rest.data(), nw); o2++) {
                const Orient& q = sh.orients[o2];
                // Twins have the same cells about different pivots, so they are matched by their
                // lowest layer. With w = 5 and lo -1 against a twin with lo 0, w2 = 4: both have
                // their lowest cells in layer 4, and the anchor bit is the same.
                int w2 = w + r.lo[3] - q.lo[3];
                if (q.twin != r.twin || w2 < std::max(s.wlow, s.wfit + 1) || w2 > s.w0)
                    continue;
                const uint64_t* reach2 = s.R(w2, o2);
                const uint64_t* below2 = s.F(w2 - 1, o2);
                // Only spots where the earlier twin is itself at rest are struck out, so a place
                // reached in this orientation alone is kept.
                for (int k = 0; k < nw; k++)
                    rest[k] &= ~(reach2[k] & ~below2[k]);
            }
            // Each pass takes the lowest set bit and v &= v - 1 clears it; word 1, bit 5 gives
            // anchor 69. The worth and the two zeros are placeholders that Choose fills in.
            for (int k = 0; k < nw; k++)
                for (uint64_t v = rest[k]; v; v &= v - 1)
                    out.push_back({o, w, static_cast<long>(k) * 64 + __builtin_ctzll(v), 0.0, 0, 0});
        }
}
