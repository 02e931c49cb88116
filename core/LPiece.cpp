#include "LPiece.h"

// Column of three along the fall axis with a foot beside its lowest cell, turning about cell 2.
// Cells as offsets from the base position B above the middle of the board.
LPiece::LPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {0, 0, 0, 2},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {1, 0, 0, 0},
    };
    centerstat = 2;
    Build(offsets, 0xFF0000, nullptr);
}
