#include "SimplePiece.h"

// A single cell, turning about cell 0.
// Cells as offsets from the base position B above the middle of the board.
SimplePiece::SimplePiece() : GenPiece(1)
{
    static const int offsets[1][4] = {
        {0, 0, 0, 0},
    };
    centerstat = 0;
    Build(offsets, 0x0066FF, nullptr);
}
