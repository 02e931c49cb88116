/*
 * Works out the bit layout of a layer and, for each axis, which columns have a neighbour on either
 * side; masking with these before a shift keeps cells from wrapping into another row.
 */
#include "BitBoard.h"

BitBoard::BitBoard(const int* dims)
{
    for (int a = 0; a < 4; a++)
        dim[a] = dims[a];
    columns = dim[0] * dim[1] * dim[2];
    // Rounded up: 64 columns take one word, 65 take two.
    nw = (columns + 63) / 64;
    stride[0] = static_cast<long>(dim[1]) * dim[2];
    stride[1] = dim[2];
    stride[2] = 1;
    // Bits past the last column stay 0, which Autoplayer::Land relies on when it compares whole
    // words.
    all.assign(nw, 0);
    for (int a = 0; a < 3; a++) {
        plus[a].assign(nw, 0);
        minus[a].assign(nw, 0);
    }
    for (int x = 0; x < dim[0]; x++)
        for (int y = 0; y < dim[1]; y++)
            for (int z = 0; z < dim[2]; z++) {
                long c = Column(x, y, z);
                int at[3] = {x, y, z};
                SetBit(all.data(), c);
                for (int a = 0; a < 3; a++) {
                    if (at[a] + 1 < dim[a])
                        SetBit(plus[a].data(), c);
                    if (at[a] > 0)
                        SetBit(minus[a].data(), c);
                }
            }
}
