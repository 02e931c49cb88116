#include "CornerPiece.h"

// One cell with neighbours above it and on the low sides of axes 0 and 1, turning about cell 2.
// Cells as offsets from the base position B above the middle of the board.
CornerPiece::CornerPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {0, 0, 0, 2},
        {-1, 0, 0, 1},
        {0, 0, 0, 1},
        {0, -1, 0, 1},
    };
    centerstat = 2;
    Build(offsets, 0x00FFFF, nullptr);
}
