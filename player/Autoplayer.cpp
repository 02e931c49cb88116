/*
 * Keeps the autoplayer's bit-set copy of the grid and converts pieces between board cells and
 * search states. CopyPiece flattens a GenPiece, RestingPlaces runs Start, Run and Places on such a
 * copy, and CellsOf turns each place found back into cells. Land writes a piece into the same grid
 * and removes full layers, so later searches see the result.
 */
#include "Autoplayer.h"

#include <algorithm>
#include <array>

#include "Asserts.h"
#include "AutoplayerParts.h"
#include "GenPiece.h"

using autoplay::Offset;

PieceCopy CopyPiece(const GenPiece& piece)
{
    PieceCopy c;
    c.numcells = piece.CellCount();
    // Checked before the loop because cells has room for kMaxCells rows.
    Assert(c.numcells <= kMaxCells, "Piece too large for the autoplayer");
    for (int i = 0; i < c.numcells; i++)
        piece.CellPos(i, c.cells[i]);
    c.lattice = piece.PivotPos(c.pivot);
    return c;
}

bool SamePlace(const PieceCopy& a, const PieceCopy& b)
{
    if (a.numcells != b.numcells || a.lattice != b.lattice)
        return false;
    for (int k = 0; k < 4; k++)
        if (a.pivot[k] != b.pivot[k])
            return false;
    // Sorted copies make the comparison independent of cell order.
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

// bits is declared before grid and so is built first; the size of grid depends on bits.nw.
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

int Autoplayer::SetGrid(const std::vector<uint64_t>& layers)
{
    if (layers.size() != grid.size())
        return 0;
    grid = layers;
    return 1;
}

int Autoplayer::Taken(const int* pos) const
{
    return TestBit(grid.data() + static_cast<long>(pos[3]) * bits.nw, bits.Column(pos[0], pos[1], pos[2]));
}

int Autoplayer::Land(const PieceCopy& piece)
{
    // Tested for the whole piece before any spot is set, so a refusal leaves no partial landing.
    for (int i = 0; i < piece.numcells; i++)
        if (piece.cells[i][3] >= bits.dim[3])
            return -1;
    for (int i = 0; i < piece.numcells; i++)
        SetSpot(piece.cells[i], 1);
    const int nw = bits.nw;
    int kept = 0;
    // Layers that stay slide down over the full ones; kept never passes w, so no layer is
    // overwritten before it is read. With ten layers of which 1 and 3 are full, kept ends at 8,
    // the top two are emptied and 2 is returned.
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

void Autoplayer::RestingPlaces(const PieceCopy& piece, std::vector<PieceCopy>& out)
{
    out.clear();
    Search s;
    if (!Start(s, piece) || !Run(s, grid.data()))
        return;
    std::vector<Place> places;
    Places(s, places);
    for (const Place& p : places) {
        PieceCopy c;
        CellsOf(s, p.orient, p.w, p.anchor, c);
        out.push_back(c);
    }
}

void Autoplayer::CellsOf(const Search& s, int orient, int w, long anchor, PieceCopy& out) const
{
    const Orient& r = s.shape->orients[orient];
    // Undoes BitBoard::Column: on a 4x4x4 base, anchor 27 is 1*16 + 2*4 + 3, so the low corner is
    // (1, 2, 3). Subtracting lo then leads from that corner to the pivot, while w already is the
    // pivot's layer.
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
