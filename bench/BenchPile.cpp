/*
 * Lands single cells through the global board's DonePiece, one layer of axis 3 at a time, so a
 * board must exist first.
 */
#include "BenchPile.h"

#include "../tests/unit/core/BoardFixture.h"
#include "Board.h"
#include "Hyper.h"
#include "Main.h"

int FillBenchPile(int n)
{
    static const int colors[] = {0x00FFFF, 0x0000FF, 0xFF0000, 0x00FF00, 0x0066FF, 0xFFFF00,
                                 0xFF00FF, 0xFF6699, 0x99FF66, 0x666666, 0x6699FF};
    int placed = 0;
    for (int w = 0; w < DIM[3] && placed < n; w++) {
        // In a 4 x 4 x 4 layer, w = 10 gives 70 % 64 = 6, the spot x 0, y 1, z 2.
        int gap = (w * 7) % (DIM[0] * DIM[1] * DIM[2]);
        int k = 0;
        for (int x = 0; x < DIM[0]; x++)
            for (int y = 0; y < DIM[1]; y++)
                for (int z = 0; z < DIM[2]; z++, k++) {
                    // The loop header advances k, so skipped spots still count towards the gap's
                    // position.
                    if (k == gap || placed >= n)
                        continue;
                    int pos[4] = {x, y, z, w};
                    Hyper* cell = CellAt(pos);
                    cell->SetColor(colors[placed % 11]);
                    Hyper* one[1] = {cell};
                    if (!board->DonePiece(one, 1))
                        return -1;
                    placed++;
                }
    }
    return placed;
}
