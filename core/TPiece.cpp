#include "TPiece.h"

// Column of three along the fall axis with a bump beside its middle cell, turning about cell 1.
// Cells as offsets from the base position B above the middle of the board.
TPiece::TPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {0, 0, 0, 2},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 0, 0, 0},
    };
    centerstat = 1;
    Build(offsets, 0xFF00FF, nullptr);
}
