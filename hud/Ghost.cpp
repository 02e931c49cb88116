#include "Ghost.h"

#include "GenPiece.h"
#include "Main.h"
#include "Marks.h"

namespace {

// Faint white faces with bright white edges: no cell of the pile or the piece is
// white, and the walls and the floor are dark.
const MarkLook kGhostLook = {1.0f, 1.0f, 1.0f, 0.15f, 0.85f};

}  // namespace

int LandingCells(const GenPiece& piece, int (*cells)[4])
{
    int fall = piece.DropDistance();
    int n = piece.CellCount();
    for (int i = 0; i < n; i++) {
        piece.CellPos(i, cells[i]);
        cells[i][3] -= fall;
    }
    return n;
}

void DrawGhost(int axes)
{
    if (axes == 7)
        return;
    int cells[5][4];
    int n = LandingCells(*dude, cells);
    DrawMarks(cells, n, axes, kGhostLook);
}

namespace {

Capability MakeCapability()
{
    Capability c{};
    c.name = "ghost";
    c.on = [] { return GHOST != 0; };
    c.view = DrawGhost;
    return c;
}

}  // namespace

extern const Capability ghostCapability = MakeCapability();
