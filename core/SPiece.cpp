#include "SPiece.h"

// Skew piece in the plane of axes 0 and 3, turning about cell 1.
// Cells as offsets from the base position B above the middle of the board.
SPiece::SPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {1, 0, 0, 2},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 0, 0, 0},
    };
    centerstat = 1;
    Build(offsets, 0x00FF00, nullptr);
}
