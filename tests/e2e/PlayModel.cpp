#include "PlayModel.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "Program.h"

int PredictDrops(const std::vector<std::string>& args, int* removed)
{
    CommandLine line(args);
    InitGlobals();
    const char* error = ReadOptions(line.Argc(), line.Argv());
    EXPECT_EQ(error, nullptr);
    InitBoard();
    if (!mypieces) {
        numpieces = 11;
        mypieces = new int[11]{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    }
    srandom(1);  // the state of a generator that was never seeded
    dude = NewPiece(numpieces, mypieces);
    int drops = 0;
    *removed = 0;
    for (;;) {
        dude->Drop();
        drops++;
        gameon = dude->DonePiece();
        delete dude;
        dude = NewPiece(numpieces, mypieces);
        if (gameon != 1)
            break;
        *removed += board->CheckBoard();
    }
    FreeGlobals();
    return drops;
}

