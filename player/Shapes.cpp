// The shapes of the pieces: every orientation a piece's quarter turns give, with the
// anchors at which each lies between the walls of this board.

#include <algorithm>
#include <array>
#include <map>

#include "Autoplayer.h"
#include "AutoplayerParts.h"

using autoplay::Offset;

namespace autoplay {

// The six planes that four axes span. Turns are numbered 0 to 11: t / 2 picks the plane and
// TurnSign(t) the direction, so turn 5 lies in plane {0, 3}.
const int kPlanes[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

}  // namespace autoplay

namespace {

using autoplay::kPlanes;
using autoplay::TurnSign;

// One cell's offset from the pivot after a quarter turn, worked as GenPiece::CanRotate
// works the board position: about the pivot cell, or about the lattice point, where
// the cells on either side of the point are numbered without a zero.
Offset Turned(const Offset& p, int lattice, int t)
{
    int dir = kPlanes[t / 2][0];
    int dude = kPlanes[t / 2][1];
    int sign = TurnSign(t);
    Offset q = p;
    if (!lattice) {
        q[dir] = sign * p[dude];
        q[dude] = -sign * p[dir];
    } else {
        // Shifts offsets 0, 1, ... to 1, 2, ... and leaves negative ones alone, so that a change
        // of sign mirrors about the point between -1 and 0. With sign 1, the pair (0, 1) becomes
        // (1, 2), turns into (2, -1) and is shifted back to (1, -1).
        int dircoord = p[dir] + (p[dir] >= 0 ? 1 : 0);
        int dudecoord = p[dude] + (p[dude] >= 0 ? 1 : 0);
        int dirchange = sign * dudecoord;
        int dudechange = -sign * dircoord;
        q[dir] = dirchange - (dirchange >= 0 ? 1 : 0);
        q[dude] = dudechange - (dudechange >= 0 ? 1 : 0);
    }
    return q;
}

std::vector<int> KeyOf(int lattice, const std::vector<Offset>& sorted)
{
    // The lattice flag leads the key because equal offsets turn differently about a cell and about
    // a lattice point. The offsets must come sorted, or one set of cells would get several keys.
    std::vector<int> key = {lattice};
    for (const Offset& o : sorted)
        key.insert(key.end(), o.begin(), o.end());
    return key;
}

}  // namespace

int Autoplayer::ShapeOf(const PieceCopy& piece, int* orient)
{
    std::vector<Offset> offs;
    for (int i = 0; i < piece.numcells; i++)
        offs.push_back({piece.cells[i][0] - piece.pivot[0], piece.cells[i][1] - piece.pivot[1],
                        piece.cells[i][2] - piece.pivot[2], piece.cells[i][3] - piece.pivot[3]});
    std::sort(offs.begin(), offs.end());
    std::vector<int> key = KeyOf(piece.lattice, offs);
    auto found = known.find(key);
    if (found == known.end()) {
        // AddShape enters all orientations of the piece in known, this one included, so the second
        // lookup finds it. When the memory limit refuses the shape, orient is left unset.
        if (AddShape(piece) < 0)
            return -1;
        found = known.find(key);
    }
    *orient = found->second.second;
    return found->second.first;
}

int Autoplayer::AddShape(const PieceCopy& piece)
{
    Shape* sh = new Shape;
    sh->lattice = piece.lattice;
    std::map<std::vector<int>, int> index;
    std::vector<std::vector<Offset>> sets;
    std::vector<Offset> first;
    for (int i = 0; i < piece.numcells; i++)
        first.push_back({piece.cells[i][0] - piece.pivot[0], piece.cells[i][1] - piece.pivot[1],
                         piece.cells[i][2] - piece.pivot[2], piece.cells[i][3] - piece.pivot[3]});
    std::sort(first.begin(), first.end());
    index[KeyOf(piece.lattice, first)] = 0;
    sets.push_back(first);
    std::vector<std::array<int, 12>> turns;
    // Grows sets while walking it: each orientation is turned all 12 ways and unseen results are
    // appended, until every turn leads to a known one. A single cell on its pivot gives one
    // orientation whose 12 turns all lead to 0.
    for (size_t i = 0; i < sets.size(); i++) {
        std::array<int, 12> row{};
        for (int t = 0; t < 12; t++) {
            std::vector<Offset> next;
            for (const Offset& o : sets[i])
                next.push_back(Turned(o, piece.lattice, t));
            std::sort(next.begin(), next.end());
            std::vector<int> key = KeyOf(piece.lattice, next);
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.emplace(key, static_cast<int>(sets.size())).first;
                sets.push_back(next);
            }
            row[t] = it->second;
        }
        turns.push_back(row);
    }

    const int nw = bits.nw;
    const int no = static_cast<int>(sets.size());
    // The anchor sets: one per orientation, and one per orientation and turn.
    size_t need = static_cast<size_t>(no) * 13 * static_cast<size_t>(nw) * sizeof(uint64_t);
    // Testing need first keeps the unsigned subtraction from wrapping. With a limit of 1000, 700
    // in use and 400 needed, 700 > 600 refuses the shape. Nothing has been entered in known or
    // shapes yet, so a refusal leaves both as they were.
    if (need > limits.bytes || shapeBytes > limits.bytes - need) {
        delete sh;
        return -1;
    }
    sh->orients.resize(no);
    std::map<std::vector<int>, int> twins;
    // Becomes the smallest pivot position on axis 3 at which some fitting orientation has its
    // lowest cell at 0; a lo[3] of -2 gives 2. It keeps this huge value if no orientation fits.
    sh->wlow = 1 << 30;
    for (int o = 0; o < no; o++) {
        Orient& r = sh->orients[o];
        r.n = piece.numcells;
        for (int a = 0; a < 4; a++) {
            r.lo[a] = 1 << 30;
            r.hi[a] = -(1 << 30);
        }
        for (int c = 0; c < r.n; c++)
            for (int a = 0; a < 4; a++) {
                r.off[c][a] = sets[o][c][a];
                r.lo[a] = std::min(r.lo[a], r.off[c][a]);
                r.hi[a] = std::max(r.hi[a], r.off[c][a]);
            }
        for (int t = 0; t < 12; t++)
            r.turn[t] = turns[o][t];
        std::vector<Offset> norm;
        for (int c = 0; c < r.n; c++)
            norm.push_back({r.off[c][0] - r.lo[0], r.off[c][1] - r.lo[1], r.off[c][2] - r.lo[2], r.off[c][3] - r.lo[3]});
        // Orientations with the same cells once shifted to a zero corner are twins. emplace keeps
        // the first entry, so twin is the lowest such index, or o itself. The shift keeps the
        // sorted order, so norm needs no new sort.
        auto tw = twins.emplace(KeyOf(0, norm), o).first;
        r.twin = tw->second;
        r.twinDw = r.lo[3] - sh->orients[r.twin].lo[3];
        r.fits = 1;
        // Only axes 0 to 2 decide whether an orientation fits; its extent along axis 3 is not
        // tested here.
        for (int a = 0; a < 3; a++)
            if (r.hi[a] - r.lo[a] + 1 > bits.dim[a])
                r.fits = 0;
        for (int c = 0; c < r.n; c++)
            r.cellflat[c] = bits.Column(r.off[c][0] - r.lo[0], r.off[c][1] - r.lo[1], r.off[c][2] - r.lo[2]);
        if (r.fits)
            sh->wlow = std::min(sh->wlow, -r.lo[3]);
        // The index the shape will get from the push_back at the end, so no other shape may be
        // added in between.
        known[KeyOf(piece.lattice, sets[o])] = {static_cast<int>(shapes.size()), o};
    }

    // Both start as zeros, so an orientation that does not fit keeps empty sets.
    sh->range.assign(static_cast<size_t>(no) * nw, 0);
    sh->srcok.assign(static_cast<size_t>(no) * 12 * nw, 0);
    for (int o = 0; o < no; o++) {
        Orient& r = sh->orients[o];
        for (int t = 0; t < 12; t++) {
            const Orient& q = sh->orients[r.turn[t]];
            r.delta[t] = bits.Column(q.lo[0] - r.lo[0], q.lo[1] - r.lo[1], q.lo[2] - r.lo[2]);
        }
        if (!r.fits)
            continue;
        // The anchors of a box, as runs of bits along axis 2.
        auto fill = [&](uint64_t* set, const int* lo, const int* hi) {
            // The outer loops are empty by themselves for an empty range, but SetRun must not be
            // handed a reversed run.
            if (lo[2] >= hi[2])
                return;
            for (int x = lo[0]; x < hi[0]; x++)
                for (int y = lo[1]; y < hi[1]; y++)
                    SetRun(set, bits.Column(x, y, lo[2]), bits.Column(x, y, hi[2]));
        };
        int lo[3] = {0, 0, 0};
        int hi[3];
        // Exclusive bound for the anchor, the low corner of the piece's box: a board 4 wide and a
        // piece 2 wide give 3, so anchors 0 to 2.
        for (int a = 0; a < 3; a++)
            hi[a] = bits.dim[a] - (r.hi[a] - r.lo[a]);
        fill(sh->range.data() + static_cast<long>(o) * nw, lo, hi);
        for (int t = 0; t < 12; t++) {
            const Orient& q = sh->orients[r.turn[t]];
            if (!q.fits)
                continue;
            // The turned piece's anchor lies q.lo - r.lo from this one's, and inside too.
            int tlo[3];
            int thi[3];
            for (int a = 0; a < 3; a++) {
                int d = q.lo[a] - r.lo[a];
                // Keeps both anchors on the board. With d = -1 the source must start at 1 for the
                // turned anchor to reach 0; a positive d lowers the upper bound instead.
                tlo[a] = std::max(0, -d);
                thi[a] = std::min(hi[a], bits.dim[a] - (q.hi[a] - q.lo[a]) - d);
            }
            fill(sh->srcok.data() + (static_cast<long>(o) * 12 + t) * nw, tlo, thi);
        }
    }
    shapes.push_back(sh);
    shapeBytes += need;
    return static_cast<int>(shapes.size()) - 1;
}
