#include "ZPiece.h"

// Z of five cells in the plane of axes 0 and 1, all in one layer, turning about cell 2.
// Cells as offsets from the base position B above the middle of the board.
ZPiece::ZPiece() : GenPiece(5)
{
    static const int offsets[5][4] = {
        {-1, 1, 0, 1},
        {0, 1, 0, 1},
        {0, 0, 0, 1},
        {0, -1, 0, 1},
        {1, -1, 0, 1},
    };
    centerstat = 2;
    Build(offsets, 0x0066FF, nullptr);
}
