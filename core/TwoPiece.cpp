#include "TwoPiece.h"

// Column of two along the fall axis, turning about cell 0.
// Cells as offsets from the base position B above the middle of the board.
TwoPiece::TwoPiece() : GenPiece(2)
{
    static const int offsets[2][4] = {
        {0, 0, 0, 1},
        {0, 0, 0, 0},
    };
    centerstat = 0;
    Build(offsets, 0x6699FF, nullptr);
}
