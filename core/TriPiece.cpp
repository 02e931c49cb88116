#include "TriPiece.h"

// Corner of three cells in the plane of axes 0 and 3, turning about the lattice point B + (1, 0, 0, 1).
// Cells as offsets from the base position B above the middle of the board.
TriPiece::TriPiece() : GenPiece(3)
{
    static const int offsets[3][4] = {
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {1, 0, 0, 0},
    };
    static const int lattice[4] = {1, 0, 0, 1};
    centerstat = -1;
    Build(offsets, 0x99FF66, lattice);
}
