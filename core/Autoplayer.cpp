/*
 * Chooses where a falling four-dimensional piece should come to rest and which steps bring it
 * there. The pile is one bit per column in each layer, and a piece's positions are sets of such
 * bits per pivot layer and orientation, so whole sets move by shifts and masks. Start looks up the
 * shape, Run floods the reachable states downward, Places lists those at rest, Score tries them on
 * a scratch copy of the pile, and Path finds a shortest way to the winner. Shapes are worked out
 * once and kept until the player is destroyed.
 */
#include "Autoplayer.h"

#include <algorithm>
#include <array>

#include "Asserts.h"
#include "GenPiece.h"

namespace {

using Offset = std::array<int, 4>;

// The twelve quarter turns: turn t is in plane kPlanes[t / 2], sign +1 for even t.
// Turn t ^ 1 undoes turn t.
const int kPlanes[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

int TurnSign(int t)
{
    return t % 2 ? -1 : 1;
}

// One cell's offset from the pivot after a quarter turn, worked as GenPiece::CanRotate
// works the board position: about the pivot cell, or about the lattice point, where
// the cells on either side of the point are numbered without a zero.
Offset Turned(const Offset& p, int lattice, int t)
{
    int dir = kPlanes[t / 2][0];
    int dude = kPlanes[t / 2][1];
    int sign = TurnSign(t);
    // Both branches read p and write q, because the second assignment still needs the coordinate
    // that the first one replaces.
    Offset q = p;
    if (!lattice) {
        q[dir] = sign * p[dude];
        q[dude] = -sign * p[dir];
    } else {
        // Offsets 0, 1, 2 become 1, 2, 3 while negative ones stay, which makes the numbering
        // symmetric about the point; the gap is closed again after the turn. With sign 1, (0, 0)
        // in the plane is read as (1, 1), turns to (1, -1) and is stored as (0, -1).
        int dircoord = p[dir] + (p[dir] >= 0 ? 1 : 0);
        int dudecoord = p[dude] + (p[dude] >= 0 ? 1 : 0);
        int dirchange = sign * dudecoord;
        int dudechange = -sign * dircoord;
        q[dir] = dirchange - (dirchange >= 0 ? 1 : 0);
        q[dude] = dudechange - (dudechange >= 0 ? 1 : 0);
    }
    return q;
}

// Equal cell sets give equal keys provided the caller has sorted them. The leading lattice flag
// keeps apart pieces whose offsets agree but which turn about a cell in one case and about a point
// in the other.
std::vector<int> KeyOf(int lattice, const std::vector<Offset>& sorted)
{
    std::vector<int> key = {lattice};
    for (const Offset& o : sorted)
        key.insert(key.end(), o.begin(), o.end());
    return key;
}

const double kLost = -1e12;  // the worth of a landing above the top

// With the look ahead, the full player values a place by the pile the next piece
// leaves, and the pile in between only at this share: counted in full, a hole that
// the next piece cannot mend weighs twice, and a hole it mends still costs.
const double kBetween = 0.2;

}  // namespace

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

// What is known of a piece before the pile comes into it. The bit sets take nw words per
// orientation, or per orientation and turn, and deal with the walls alone; floor and pile are
// added by Run.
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
    std::vector<uint64_t> fit;
    std::vector<uint64_t> reach;
    // Offset in words of a state's bit set. The rows begin at layer wlow - 1, so that Places can
    // ask for the fit one layer below the lowest pivot layer. With wlow 2, no 3 and nw 1, layer 2
    // and orientation 1 give word (2 - 2 + 1) * 3 + 1 = 4.
    long At(int w, int o) const { return (static_cast<long>(w - wlow + 1) * no + o) * nw; }
    uint64_t* F(int w, int o) { return fit.data() + At(w, o); }
    uint64_t* R(int w, int o) { return reach.data() + At(w, o); }
    const uint64_t* F(int w, int o) const { return fit.data() + At(w, o); }
    const uint64_t* R(int w, int o) const { return reach.data() + At(w, o); }
};

// A resting place as Places finds it. Choose fills in the last three fields; Ahead leaves them at
// zero.
struct Autoplayer::Place {
    int orient;
    int w;
    long anchor;
    double worth;
    int removed;
    int loses;
};

PieceCopy CopyPiece(const GenPiece& piece)
{
    PieceCopy c;
    c.numcells = piece.CellCount();
    // The cell arrays of Orient have kMaxCells entries, so a larger piece ends the program here,
    // before its cells are copied.
    Assert(c.numcells <= kMaxCells, "Piece too large for the autoplayer");
    for (int i = 0; i < c.numcells; i++)
        piece.CellPos(i, c.cells[i]);
    c.lattice = piece.PivotPos(c.pivot);
    return c;
}

// Compares the cells as sets, so pieces that number the same cells differently still match. The
// pivot has to agree too, since the same cells turn differently about another one.
bool SamePlace(const PieceCopy& a, const PieceCopy& b)
{
    if (a.numcells != b.numcells || a.lattice != b.lattice)
        return false;
    for (int k = 0; k < 4; k++)
        if (a.pivot[k] != b.pivot[k])
            return false;
    std::vector<Offset> ca;
    std::vector<Offset> cb;
    for (int i = 0; i < a.numcells; i++) {
        ca.push_back({a.cells[i][0], a.cells[i][1], a.cells[i][2], a.cells[i][3]});
        cb.push_back({b.cells[i][0], b.cells[i][1], b.cells[i][2], b.cells[i][3]});
    }
    std::sort(ca.begin(), ca.end());
    std::sort(cb.begin(), cb.end());
    return ca == cb;
}

// The grid holds dims[3] layers of nw words, layer 0 first. Its size reads bits.nw, so bits has to
// be initialised before it.
Autoplayer::Autoplayer(const int* dims) : bits(dims), grid(static_cast<size_t>(dims[3]) * bits.nw, 0) {}

Autoplayer::~Autoplayer()
{
    for (Shape* s : shapes)
        delete s;
}

void Autoplayer::Clear()
{
    std::fill(grid.begin(), grid.end(), 0);
}

// Column c is bit c & 63 of word c >> 6 in its layer: column 70 is bit 6 of word 1. pos must lie
// on the board, as it is used directly as an index.
void Autoplayer::SetSpot(const int* pos, int taken)
{
    uint64_t* layer = grid.data() + static_cast<long>(pos[3]) * bits.nw;
    long c = bits.Column(pos[0], pos[1], pos[2]);
    uint64_t bit = uint64_t{1} << (c & 63);
    if (taken)
        layer[c >> 6] |= bit;
    else
        layer[c >> 6] &= ~bit;
}

int Autoplayer::Taken(const int* pos) const
{
    return TestBit(grid.data() + static_cast<long>(pos[3]) * bits.nw, bits.Column(pos[0], pos[1], pos[2]));
}

// Puts the piece into the pile, takes out the full layers and returns their number. With a cell
// above the top layer it returns -1 and leaves the pile as it was, which is why the heights are
// tested before the first spot is set.
int Autoplayer::Land(const PieceCopy& piece)
{
    for (int i = 0; i < piece.numcells; i++)
        if (piece.cells[i][3] >= bits.dim[3])
            return -1;
    for (int i = 0; i < piece.numcells; i++)
        SetSpot(piece.cells[i], 1);
    const int nw = bits.nw;
    // kept is where the next surviving layer goes, so the pile closes up in one pass from the
    // bottom. With 10 layers of which 3 and 5 are full, layer 4 moves to 3, 6 to 4 and 9 to 7;
    // then 8 and 9 are cleared and 2 is returned.
    int kept = 0;
    for (int w = 0; w < bits.dim[3]; w++) {
        uint64_t* L = grid.data() + static_cast<long>(w) * nw;
        if (std::equal(L, L + nw, bits.all.begin()))
            continue;
        if (kept != w)
            std::copy(L, L + nw, grid.data() + static_cast<long>(kept) * nw);
        kept++;
    }
    std::fill(grid.begin() + static_cast<long>(kept) * nw, grid.end(), 0);
    return bits.dim[3] - kept;
}

// Looks the piece up by its sorted offsets from the pivot, so its position on the board makes no
// difference. AddShape enters each orientation under its own key, so a piece met again after a
// turn finds the same shape with another orientation number.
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
        AddShape(piece);
        found = known.find(key);
    }
    *orient = found->second.second;
    return found->second.first;
}

// Works out the orientations that turns can lead to, then their walls on this board, and returns
// the index of the new shape. Orientation 0 is the piece as it was given.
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
    // sets grows while the loop walks it: a new cell set joins the end and has its own twelve
    // turns tried later. This ends because a cube in four dimensions has 192 rotations, so there
    // are at most that many sets.
    for (size_t i = 0; i < sets.size(); i++) {
        std::array<int, 12> row{};
        for (int t = 0; t < 12; t++) {
            std::vector<Offset> next;
            for (const Offset& o : sets[i])
                next.push_back(Turned(o, piece.lattice, t));
            // Sorting lets equal sets be recognised but loses track of single cells: cell c of one
            // orientation need not be cell c after the turn.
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
    sh->orients.resize(no);
    std::map<std::vector<int>, int> twins;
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
        // Moving the low corner to the origin takes the pivot out of the key, so orientations that
        // differ just in where the pivot sits share an entry. emplace leaves an existing entry
        // alone, so twin is the first of them, possibly o itself.
        auto tw = twins.emplace(KeyOf(0, norm), o).first;
        r.twin = tw->second;
        r.twinDw = r.lo[3] - sh->orients[r.twin].lo[3];
        r.fits = 1;
        for (int a = 0; a < 3; a++)
            if (r.hi[a] - r.lo[a] + 1 > bits.dim[a])
                r.fits = 0;
        for (int c = 0; c < r.n; c++)
            r.cellflat[c] = bits.Column(r.off[c][0] - r.lo[0], r.off[c][1] - r.lo[1], r.off[c][2] - r.lo[2]);
        // Pivot layer -lo[3] puts the lowest cell on layer 0. The least of these is kept, so at
        // wlow some orientations may still reach below the floor; Run finds them not free there.
        if (r.fits)
            sh->wlow = std::min(sh->wlow, -r.lo[3]);
        // shapes.size() is the index this shape gets from the push_back at the end, so nothing may
        // be added to shapes before that.
        known[KeyOf(piece.lattice, sets[o])] = {static_cast<int>(shapes.size()), o};
    }

    sh->range.assign(static_cast<size_t>(no) * nw, 0);
    sh->srcok.assign(static_cast<size_t>(no) * 12 * nw, 0);
    for (int o = 0; o < no; o++) {
        Orient& r = sh->orients[o];
        for (int t = 0; t < 12; t++) {
            const Orient& q = sh->orients[r.turn[t]];
            // A turn leaves the pivot in place, so the low corner moves by the difference of the
            // low offsets. If the lowest offset on axis 0 goes from 0 to -3, the anchor moves back
            // three steps along it.
            r.delta[t] = bits.Column(q.lo[0] - r.lo[0], q.lo[1] - r.lo[1], q.lo[2] - r.lo[2]);
        }
        if (!r.fits)
            continue;
        for (int x = 0; x + r.hi[0] - r.lo[0] < bits.dim[0]; x++)
            for (int y = 0; y + r.hi[1] - r.lo[1] < bits.dim[1]; y++)
                for (int z = 0; z + r.hi[2] - r.lo[2] < bits.dim[2]; z++) {
                    long c = bits.Column(x, y, z);
                    SetBit(sh->range.data() + static_cast<long>(o) * nw, c);
                    for (int t = 0; t < 12; t++) {
                        const Orient& q = sh->orients[r.turn[t]];
                        if (!q.fits)
                            continue;
                        // A shift of flat columns does not notice a wall: a corner beyond the end
                        // of a row would turn up in a neighbouring one. So the anchors from which
                        // turn t stays between the walls are marked beforehand.
                        int at[3] = {x + q.lo[0] - r.lo[0], y + q.lo[1] - r.lo[1], z + q.lo[2] - r.lo[2]};
                        bool inside = true;
                        for (int a = 0; a < 3; a++)
                            if (at[a] < 0 || at[a] + q.hi[a] - q.lo[a] >= bits.dim[a])
                                inside = false;
                        if (inside)
                            SetBit(sh->srcok.data() + (static_cast<long>(o) * 12 + t) * nw, c);
                    }
                }
    }
    shapes.push_back(sh);
    return static_cast<int>(shapes.size()) - 1;
}

// Sets up the search, or returns 0 when the piece sticks out of the walls or its pivot is below
// wlow; the search must then not be run. Cells above the top layer are allowed. shapes holds
// pointers, so s.shape stays valid when a look ahead adds another shape.
int Autoplayer::Start(Search& s, const PieceCopy& piece)
{
    int o0 = 0;
    s.shape = shapes[ShapeOf(piece, &o0)];
    s.start = o0;
    const Orient& r = s.shape->orients[o0];
    for (int a = 0; a < 3; a++)
        if (piece.pivot[a] + r.lo[a] < 0 || piece.pivot[a] + r.hi[a] >= bits.dim[a])
            return 0;
    s.startAnchor = bits.Column(piece.pivot[0] + r.lo[0], piece.pivot[1] + r.lo[1], piece.pivot[2] + r.lo[2]);
    s.w0 = piece.pivot[3];
    s.wlow = s.shape->wlow;
    s.no = static_cast<int>(s.shape->orients.size());
    s.nw = bits.nw;
    s.topOnly = plain;
    return s.w0 >= s.wlow;
}

// Fills fit for the layers wlow - 1 to w0, then reach from the start downward. layers may be the
// pile or a scratch copy and is just read. If the start itself is blocked, reach stays empty and
// Places finds nothing.
void Autoplayer::Run(Search& s, const uint64_t* layers) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    const int no = s.no;
    const int D3 = bits.dim[3];
    const long total = static_cast<long>(s.w0 - s.wlow + 2) * no * nw;
    s.fit.assign(total, 0);
    s.reach.assign(total, 0);

    std::vector<uint64_t> freeL(static_cast<size_t>(D3) * nw);
    for (int w = 0; w < D3; w++)
        for (int k = 0; k < nw; k++)
            freeL[static_cast<size_t>(w) * nw + k] = ~layers[static_cast<long>(w) * nw + k] & bits.all[k];
    std::vector<uint64_t> zeros(nw, 0);
    // Nothing is free below the floor, which is what stops a fall on an empty board. Above the top
    // every column is free, so a piece may stick out there while it comes down.
    auto freeAt = [&](int w) -> const uint64_t* {
        if (w < 0)
            return zeros.data();
        if (w >= D3)
            return bits.all.data();
        return freeL.data() + static_cast<long>(w) * nw;
    };
    std::vector<uint64_t> tmp(nw);
    for (int w = s.wlow - 1; w <= s.w0; w++)
        for (int o = 0; o < no; o++) {
            const Orient& r = sh.orients[o];
            if (!r.fits)
                continue;
            uint64_t* f = s.F(w, o);
            std::copy(sh.range.begin() + static_cast<long>(o) * nw, sh.range.begin() + static_cast<long>(o + 1) * nw, f);
            for (int c = 0; c < r.n; c++) {
                // Brings the spot under this cell to the anchor's bit: for a cell 2 columns from
                // the anchor, free spot 7 lands on bit 5. Anding these over the cells leaves the
                // anchors where the whole piece is free. Bits shifted across the end of a row do
                // no harm, since the range copied in first has ruled out the anchors they would
                // reach.
                ShiftBits(freeAt(w + r.off[c][3]), -r.cellflat[c], tmp.data(), nw);
                for (int k = 0; k < nw; k++)
                    f[k] &= tmp[k];
            }
        }
    if (!TestBit(s.F(s.w0, s.start), s.startAnchor))
        return;
    SetBit(s.R(s.w0, s.start), s.startAnchor);

    std::vector<int> work;
    std::vector<char> queued(no, 0);
    std::vector<uint64_t> grow(nw);
    std::vector<uint64_t> fresh(nw);
    // From the top down, because a piece cannot rise: when a layer is worked on, the reach of the
    // one above is final.
    for (int w = s.w0; w >= s.wlow; w--) {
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
                    if (r[k] != f[k])
                        saturated = false;
                }
            }
            // No state falls this far, and lower layers are entered through this one, so their
            // reach stays empty.
            if (!any)
                break;
            // Where reach already equals fit, moves and turns have nothing to add. With topOnly
            // the spread is left out below the starting layer, and the piece just falls.
            if (saturated || s.topOnly)
                continue;
        }
        // The work list holds orientations whose reach has anchors still to spread, and queued
        // keeps one from standing in it twice. An orientation comes back when a turn adds anchors
        // to it; the list runs empty because bits are set here but not cleared.
        for (int o = 0; o < no; o++)
            if (AnyBit(s.R(w, o), nw)) {
                work.push_back(o);
                queued[o] = 1;
            }
        while (!work.empty()) {
            int o = work.back();
            work.pop_back();
            queued[o] = 0;
            const Orient& r = sh.orients[o];
            uint64_t* reach = s.R(w, o);
            const uint64_t* f = s.F(w, o);
            // The first round spreads the whole set, as anchors may have come from above or
            // through turns. Later rounds spread just what the last one added.
            std::copy(reach, reach + nw, fresh.begin());
            for (;;) {
                std::fill(grow.begin(), grow.end(), 0);
                for (int a = 0; a < 3; a++) {
                    // The mask comes before the shift because a step past a wall would come out in
                    // the next row: with 4 spots along axis 2, one step on from 3 is spot 0 of the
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
                    // fresh has to be taken before reach absorbs it; the other way round it would
                    // be empty and the flood would stop after one round.
                    fresh[k] = grow[k] & f[k] & ~reach[k];
                    reach[k] |= fresh[k];
                    more = more || fresh[k];
                }
                if (!more)
                    break;
            }
            for (int t = 0; t < 12; t++) {
                int o2 = r.turn[t];
                // A turn onto the same cells about the pivot leads to the same states, and one
                // that is too wide for the walls leads to none.
                if (o2 == o || !sh.orients[o2].fits)
                    continue;
                const uint64_t* ok = sh.srcok.data() + (static_cast<long>(o) * 12 + t) * nw;
                for (int k = 0; k < nw; k++)
                    tmp[k] = reach[k] & ok[k];
                ShiftBits(tmp.data(), r.delta[t], tmp.data(), nw);
                uint64_t* reach2 = s.R(w, o2);
                const uint64_t* f2 = s.F(w, o2);
                bool more = false;
                for (int k = 0; k < nw; k++) {
                    uint64_t n = tmp[k] & f2[k] & ~reach2[k];
                    reach2[k] |= n;
                    more = more || n;
                }
                if (more && !queued[o2]) {
                    work.push_back(o2);
                    queued[o2] = 1;
                }
            }
        }
    }
}

// A place is a reached state whose piece does not fit one layer lower. Row wlow - 1 of fit is
// empty, so whatever is reached at wlow is at rest.
void Autoplayer::Places(const Search& s, std::vector<Place>& out) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    std::vector<uint64_t> rest(nw);
    out.clear();
    for (int w = s.w0; w >= s.wlow; w--)
        for (int o = 0; o < s.no; o++) {
            const Orient& r = sh.orients[o];
            if (!r.fits)
                continue;
            const uint64_t* reach = s.R(w, o);
            const uint64_t* below = s.F(w - 1, o);
            for (int k = 0; k < nw; k++)
                rest[k] = reach[k] & ~below[k];
            // The same cells at rest as a place of an earlier orientation: counted there.
            for (int o2 = r.twin; o2 < o && AnyBit(rest.data(), nw); o2++) {
                const Orient& q = sh.orients[o2];
                // The same cells share their lowest layer, which gives the twin's pivot layer: at
                // w 5 with lowest offset -1 that layer is 4, so a twin with lowest offset 0 stands
                // at 4. The anchor is the same for both.
                int w2 = w + r.lo[3] - q.lo[3];
                if (q.twin != r.twin || w2 < s.wlow || w2 > s.w0)
                    continue;
                // Earlier twins are looked at one by one, not just the first, because the first
                // may have no way to this place while a later one has.
                const uint64_t* reach2 = s.R(w2, o2);
                const uint64_t* below2 = s.F(w2 - 1, o2);
                for (int k = 0; k < nw; k++)
                    rest[k] &= ~(reach2[k] & ~below2[k]);
            }
            for (int k = 0; k < nw; k++)
                for (uint64_t v = rest[k]; v; v &= v - 1)
                    out.push_back({o, w, static_cast<long>(k) * 64 + __builtin_ctzll(v), 0.0, 0, 0});
        }
}

// Lands the piece in layers, takes out full layers there and returns the worth of what is left.
// layers must therefore be a scratch copy of the pile; Choose also uses the changed copy as the
// pile the next piece meets.
double Autoplayer::Score(const Search& s, const Place& p, uint64_t* layers, int* removed) const
{
    const Orient& r = s.shape->orients[p.orient];
    const int nw = bits.nw;
    const int D3 = bits.dim[3];
    int low = 1 << 30;
    int high = -(1 << 30);
    for (int c = 0; c < r.n; c++) {
        int w = p.w + r.off[c][3];
        low = std::min(low, w);
        high = std::max(high, w);
    }
    *removed = 0;
    // Subtracting the highest layer makes the lower of two losing places worth more. The piece is
    // not put into layers in this case.
    if (high >= D3)
        return kLost - high;
    for (int c = 0; c < r.n; c++)
        SetBit(layers + static_cast<long>(p.w + r.off[c][3]) * nw, p.anchor + r.cellflat[c]);
    int eroded = 0;
    // From the top down, so that a removal shifts just layers already tested. The layers still to
    // come keep their numbers, which the count of the piece's own cells needs: with 3 and 4 full,
    // 4 goes first and 3 is still 3.
    for (int w = high; w >= low; w--) {
        uint64_t* L = layers + static_cast<long>(w) * nw;
        if (!std::equal(L, L + nw, bits.all.begin()))
            continue;
        for (int c = 0; c < r.n; c++)
            eroded += p.w + r.off[c][3] == w;
        // The layers above drop by one and the top one is emptied. The ranges overlap, which
        // std::copy allows when the target starts before the source.
        std::copy(L + nw, layers + static_cast<long>(D3) * nw, L);
        std::fill(layers + static_cast<long>(D3 - 1) * nw, layers + static_cast<long>(D3) * nw, 0);
        (*removed)++;
    }
    Features f;
    Measure(bits, layers, f);
    return Worth(plain ? PlainWeights() : SearchWeights(), low, high, *removed, eroded, f);
}

// The best worth the next piece can get on this pile. When it cannot start or has no place the
// result is 2 * kLost, which ranks below a losing landing at about kLost. work must be as large as
// the grid and is overwritten for each place.
double Autoplayer::Ahead(const uint64_t* layers, const PieceCopy& next, std::vector<uint64_t>& work)
{
    Search s;
    if (!Start(s, next))
        return 2 * kLost;
    Run(s, layers);
    std::vector<Place> places;
    Places(s, places);
    double best = 2 * kLost;
    for (const Place& p : places) {
        std::copy(layers, layers + grid.size(), work.begin());
        int removed = 0;
        best = std::max(best, Score(s, p, work.data(), &removed));
    }
    scored += static_cast<long>(places.size());
    return best;
}

// Fills plan and returns 1, or returns 0 with an empty plan when the piece cannot start or has
// nowhere to rest. The pile itself is not changed. Comparisons are strict, so of equal places the
// one listed first wins.
int Autoplayer::Choose(const PieceCopy& piece, const PieceCopy* next, Plan& plan)
{
    plan = Plan();
    Search s;
    if (!Start(s, piece))
        return 0;
    Run(s, grid.data());
    std::vector<Place> places;
    Places(s, places);
    if (places.empty())
        return 0;
    std::vector<uint64_t> work(grid.size());
    for (Place& p : places) {
        std::copy(grid.begin(), grid.end(), work.begin());
        p.worth = Score(s, p, work.data(), &p.removed);
        // Losing worths lie a little below kLost, so half of it separates them from the rest
        // whatever layer number was subtracted.
        p.loses = p.worth <= kLost / 2;
    }
    scored += static_cast<long>(places.size());

    size_t best = 0;
    for (size_t i = 1; i < places.size(); i++)
        if (places[i].worth > places[best].worth)
            best = i;
    if (lookahead && next) {
        // The best few go on to the look ahead: 16 on small boards, fewer where there
        // are many places, so that a choice scores about the same number of places
        // on any board.
        // The plain player looks at its best 8.
        const int keep = plain ? 8 : std::max(4, std::min(16, static_cast<int>(12000 / places.size())));
        // With 500 places the full player keeps 16 (24 cut down), with 1500 it keeps 8 and with
        // 4000 it keeps 4 (3 raised). Indices are sorted instead of the places, so best goes on
        // naming a place by its position.
        std::vector<size_t> order(places.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        size_t n = std::min(order.size(), static_cast<size_t>(keep));
        std::partial_sort(order.begin(), order.begin() + static_cast<long>(n), order.end(),
                          [&](size_t a, size_t b) { return places[a].worth > places[b].worth; });
        std::vector<uint64_t> after(grid.size());
        double bestValue = 0;
        // Values may be negative, so the first is taken whatever it is instead of being held
        // against the initial 0. If the kept places all lose, best stays as the first pass set it.
        bool valued = false;
        for (size_t j = 0; j < n; j++) {
            const Place& p = places[order[j]];
            if (p.loses)
                continue;
            std::copy(grid.begin(), grid.end(), after.begin());
            int removed = 0;
            // Called for its effect on after, which becomes the pile with the landing done and
            // full layers gone; the worth is already in p.
            Score(s, p, after.data(), &removed);
            double value = (plain ? 1.0 : kBetween) * p.worth + Ahead(after.data(), *next, work);
            if (!valued || value > bestValue) {
                valued = true;
                bestValue = value;
                best = order[j];
            }
        }
    }
    const Place& p = places[best];
    plan.layers = p.removed;
    plan.loses = p.loses;
    CellsOf(s, p.orient, p.w, p.anchor, plan.rest);
    Path(s, p, plan);
    return 1;
}

// The same search as in Choose, without scoring. Each set of resting cells comes out once, and out
// is left empty when the piece cannot start.
void Autoplayer::RestingPlaces(const PieceCopy& piece, std::vector<PieceCopy>& out)
{
    out.clear();
    Search s;
    if (!Start(s, piece))
        return;
    Run(s, grid.data());
    std::vector<Place> places;
    Places(s, places);
    for (const Place& p : places) {
        PieceCopy c;
        CellsOf(s, p.orient, p.w, p.anchor, c);
        out.push_back(c);
    }
}

// Splits the anchor back into coordinates and finds the pivot from the low corner: corner 2 with
// lowest offset -1 puts the pivot at 3, and the cell at offset -1 back at 2.
void Autoplayer::CellsOf(const Search& s, int orient, int w, long anchor, PieceCopy& out) const
{
    const Orient& r = s.shape->orients[orient];
    int at[3] = {static_cast<int>(anchor / bits.stride[0]), static_cast<int>((anchor / bits.stride[1]) % bits.dim[1]),
                 static_cast<int>(anchor % bits.dim[2])};
    out = PieceCopy();
    out.numcells = r.n;
    out.lattice = s.shape->lattice;
    for (int a = 0; a < 3; a++)
        out.pivot[a] = at[a] - r.lo[a];
    out.pivot[3] = w;
    for (int c = 0; c < r.n; c++)
        for (int a = 0; a < 4; a++)
            out.cells[c][a] = out.pivot[a] + r.off[c][a];
}

// Searches breadth first over the free states, so the way has the fewest steps before the closing
// drop. It goes forward in rings of bit sets until one holds a goal, then walks back ring by ring
// to recover the steps. fit must still be as Run left it for this piece.
void Autoplayer::Path(const Search& s, const Place& p, Plan& plan) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    const int no = s.no;
    const long total = static_cast<long>(s.w0 - s.wlow + 2) * no * nw;

    // Where a drop ends at the place: the free states straight above it, in every
    // orientation that gives the same cells.
    struct State {
        int w, o;
        long anchor;
    };
    std::vector<State> goal;
    for (int o = 0; o < no; o++) {
        if (sh.orients[o].twin != sh.orients[p.orient].twin)
            continue;
        int w = p.w + sh.orients[p.orient].lo[3] - sh.orients[o].lo[3];
        if (w < s.wlow || w > s.w0)
            continue;
        // The climb ends at the first blocked layer, because a drop from above it would stop there
        // instead of at the place.
        for (int ww = w; ww <= s.w0 && TestBit(s.F(ww, o), p.anchor); ww++)
            goal.push_back({ww, o, p.anchor});
    }

    std::vector<std::vector<uint64_t>> rings;  // the states first reached after d steps
    std::vector<uint64_t> seen(total, 0);
    rings.emplace_back(total, 0);
    SetBit(rings[0].data() + s.At(s.w0, s.start), s.startAnchor);
    SetBit(seen.data() + s.At(s.w0, s.start), s.startAnchor);
    std::vector<uint64_t> tmp(nw);
    // Anchor -1 means that no goal has been hit yet; real anchors start at 0.
    State hit{0, 0, -1};
    for (;;) {
        const std::vector<uint64_t>& cur = rings.back();
        // The ring is tested before it is spread, so the start itself can be the hit. The plan is
        // then the drop alone.
        for (const State& g : goal)
            if (TestBit(cur.data() + s.At(g.w, g.o), g.anchor)) {
                hit = g;
                break;
            }
        if (hit.anchor >= 0)
            break;
        std::vector<uint64_t> next(total, 0);
        bool any = false;
        for (int w = s.w0; w >= s.wlow; w--)
            for (int o = 0; o < no; o++) {
                const uint64_t* c = cur.data() + s.At(w, o);
                if (!AnyBit(c, nw))
                    continue;
                const Orient& r = sh.orients[o];
                uint64_t* n = next.data() + s.At(w, o);
                const uint64_t* f = s.F(w, o);
                for (int a = 0; a < 3; a++) {
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & bits.plus[a][k];
                    ShiftBits(tmp.data(), bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        n[k] |= tmp[k] & f[k];
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & bits.minus[a][k];
                    ShiftBits(tmp.data(), -bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        n[k] |= tmp[k] & f[k];
                }
                // One layer down costs a step like a move or a turn, so the way can go down beside
                // an overhang and then slide under it.
                if (w > s.wlow) {
                    uint64_t* d = next.data() + s.At(w - 1, o);
                    const uint64_t* fd = s.F(w - 1, o);
                    for (int k = 0; k < nw; k++)
                        d[k] |= c[k] & fd[k];
                }
                for (int t = 0; t < 12; t++) {
                    int o2 = r.turn[t];
                    if (!sh.orients[o2].fits)
                        continue;
                    const uint64_t* ok = sh.srcok.data() + (static_cast<long>(o) * 12 + t) * nw;
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & ok[k];
                    ShiftBits(tmp.data(), r.delta[t], tmp.data(), nw);
                    uint64_t* n2 = next.data() + s.At(w, o2);
                    const uint64_t* f2 = s.F(w, o2);
                    for (int k = 0; k < nw; k++)
                        n2[k] |= tmp[k] & f2[k];
                }
            }
        // Removing the states already seen leaves in each ring those that cannot be had in fewer
        // steps. It also makes the search end, since the states run out.
        for (long k = 0; k < total; k++) {
            next[k] &= ~seen[k];
            seen[k] |= next[k];
            any = any || next[k];
        }
        if (!any)
            return;  // cannot happen: the place was found reachable
        // The push may move the storage of rings, so cur must not be used after it; the next round
        // binds it again.
        rings.push_back(std::move(next));
    }

    // Back from the hit to the start, one ring at a time.
    auto coords = [&](long anchor, int* at) {
        at[0] = static_cast<int>(anchor / bits.stride[0]);
        at[1] = static_cast<int>((anchor / bits.stride[1]) % bits.dim[1]);
        at[2] = static_cast<int>(anchor % bits.dim[2]);
    };
    std::vector<PlanStep> back;
    std::vector<State> states = {hit};
    State at = hit;
    // Looks in ring d - 1 for a state that one step turns into the present one, by undoing
    // sideways moves, then a step down, then turns. The first one found is taken, and ring 0 holds
    // just the start.
    for (size_t d = rings.size() - 1; d > 0; d--) {
        const std::vector<uint64_t>& ring = rings[d - 1];
        const Orient& r = sh.orients[at.o];
        int xyz[3];
        coords(at.anchor, xyz);
        bool found = false;
        for (int a = 0; a < 3 && !found; a++)
            for (int sg = -1; sg <= 1 && !found; sg += 2) {
                // A move by sg came from the spot one sg back. The walls are tested first, because
                // the flat column of an outside spot belongs to some other spot.
                int from = xyz[a] - sg;
                if (from < 0 || from + r.hi[a] - r.lo[a] >= bits.dim[a])
                    continue;
                long anchor = at.anchor - sg * bits.stride[a];
                if (TestBit(ring.data() + s.At(at.w, at.o), anchor)) {
                    back.push_back({PlanStep::kMove, a, 0, sg});
                    at = {at.w, at.o, anchor};
                    found = true;
                }
            }
        if (!found && at.w < s.w0 && TestBit(ring.data() + s.At(at.w + 1, at.o), at.anchor)) {
            back.push_back({PlanStep::kMove, 3, 0, -1});
            at = {at.w + 1, at.o, at.anchor};
            found = true;
        }
        for (int t = 0; t < 12 && !found; t++) {
            // Turn t ^ 1 from here gives the orientation that turn t would have started from.
            // Below, the corner goes back by the difference of the low offsets, the reverse of
            // delta.
            int o1 = r.turn[t ^ 1];
            const Orient& q = sh.orients[o1];
            if (!q.fits || q.turn[t] != at.o)
                continue;
            int from[3];
            bool inside = true;
            for (int a = 0; a < 3; a++) {
                from[a] = xyz[a] - (r.lo[a] - q.lo[a]);
                if (from[a] < 0 || from[a] + q.hi[a] - q.lo[a] >= bits.dim[a])
                    inside = false;
            }
            if (!inside)
                continue;
            long anchor = bits.Column(from[0], from[1], from[2]);
            if (TestBit(ring.data() + s.At(at.w, o1), anchor)) {
                back.push_back({PlanStep::kTurn, kPlanes[t / 2][0], kPlanes[t / 2][1], TurnSign(t)});
                at = {at.w, o1, anchor};
                found = true;
            }
        }
        if (!found)
            return;  // cannot happen: every state of a ring has a way back to the one before
        states.push_back(at);
    }
    // back runs from the last step to the first, and states has one entry more with the hit at
    // index 0, so states[i + 1] is where the piece stands before back[i]. Reading both backwards
    // gives the order of play.
    for (size_t i = back.size(); i-- > 0;) {
        plan.steps.push_back(back[i]);
        PieceCopy before;
        const State& st = states[i + 1];
        CellsOf(s, st.o, st.w, st.anchor, before);
        plan.before.push_back(before);
    }
    // The drop gets an entry in before as well, so that steps and before stay equally long and
    // match by index.
    plan.steps.push_back({PlanStep::kDrop, 3, 0, -1});
    PieceCopy last;
    CellsOf(s, hit.o, hit.w, hit.anchor, last);
    plan.before.push_back(last);
    // The same cells as the place, about the pivot of the orientation the way leads to.
    CellsOf(s, hit.o, p.w + sh.orients[p.orient].lo[3] - sh.orients[hit.o].lo[3], hit.anchor, plan.rest);
}
