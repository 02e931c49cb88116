#include "PlayModel.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "Rotor.h"

int PredictDrops(const std::vector<std::string>& args, int* removed)
{
    std::vector<std::string> store = {"vierfall"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    InitGlobals();
    const char* error = ReadOptions(static_cast<int>(store.size()), argv.data());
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
    delete dude;
    dude = nullptr;
    delete board;
    board = nullptr;
    for (int q = 0; q < 4; q++)
        delete quadrant[q];
    delete[] quadrant;
    delete[] DIM;
    delete[] LEN;
    delete[] botcorner;
    delete[] dims;
    delete[] mypieces;
    quadrant = nullptr;
    DIM = dims = mypieces = nullptr;
    LEN = botcorner = nullptr;
    numpieces = 0;
    return drops;
}

