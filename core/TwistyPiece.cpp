#include "TwistyPiece.h"

// Chain of four cells through axes 2, 0 and 1, all in one layer,
// turning about the lattice point B + (1, 1, 0, 1).
// Cells as offsets from the base position B above the middle of the board.
TwistyPiece::TwistyPiece() : GenPiece(4)
{
    static const int offsets[4][4] = {
        {0, 0, -1, 1},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {1, 1, 0, 1},
    };
    static const int lattice[4] = {1, 1, 0, 1};
    centerstat = -1;
    Build(offsets, 0x666666, lattice);
}
