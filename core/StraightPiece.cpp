#include "StraightPiece.h"

// Column of four along the fall axis, turning about cell 2.
// Cells as offsets from the base position B above the middle of the board.
StraightPiece::StraightPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {0, 0, 0, 3},
        {0, 0, 0, 2},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
    };
    centerstat = 2;
    Build(offsets, 0xFFFF00, nullptr);
}
