#include "CubePiece.h"

// 2 x 2 square in the plane of axes 0 and 3, turning about the lattice point B + (0, 0, 0, 1).
// Cells as offsets from the base position B above the middle of the board.
CubePiece::CubePiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {-1, 0, 0, 1},
        {0, 0, 0, 1},
        {-1, 0, 0, 0},
        {0, 0, 0, 0},
    };
    static const int lattice[4] = {0, 0, 0, 1};
    centerstat = -1;
    Build(offsets, 0x0000FF, lattice);
}
