#include "ThreeLinePiece.h"

// Column of three along the fall axis, turning about cell 1.
// Cells as offsets from the base position B above the middle of the board.
ThreeLinePiece::ThreeLinePiece() : GenPiece(3)
{
    static const int offsets[3][4] = {
        {0, 0, 0, 2},
        {0, 0, 0, 1},
        {0, 0, 0, 0},
    };
    centerstat = 1;
    Build(offsets, 0xFF6699, nullptr);
}
