#include "Pile.h"

#include <cstdint>

#include "Board.h"
#include "Gather.h"
#include "Main.h"

void DrawPile(int mask)
{
    // What Board::Drawit's calls depend on: the pile (every change to it fills or
    // empties a spot, and a new board forgets what was kept) and the board's size.
    // Running it leaves the pile's cursor on its last cell; while the pile has not
    // changed since the frame that ran it, the cursor is still there.
    GatherKey key = {{static_cast<long>(reinterpret_cast<intptr_t>(board)), board->Changes(), DIM[0], DIM[1], DIM[2],
                      DIM[3], mask, 0}};
    if (DrawKept(mask, key))
        return;
    BeginKeep(mask, key);
    board->Drawit(mask);
    EndKeep();
}
