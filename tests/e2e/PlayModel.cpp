/*
 * Plays a whole game without a window, dropping piece after piece until DonePiece returns
 * something other than 1.
 */
#include "PlayModel.h"

#include <gtest/gtest.h>

#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "Program.h"

int PredictDrops(const std::vector<std::string>& args, int* removed)
{
    CommandLine line(args);
    EXPECT_EQ(StartModel(line), nullptr);
    int drops = 0;
    *removed = 0;
    for (;;) {
        dude->Drop();
        drops++;
        gameon = dude->DonePiece();
        delete dude;
        dude = NewPiece(numpieces, mypieces);
        // The ending drop is already counted, but no layer check follows it.
        if (gameon != 1)
            break;
        *removed += board->CheckBoard();
    }
    FreeGlobals();
    return drops;
}

