/*
 * Runs the game's start-up inside a test process and takes it down again. StartModel fills the
 * globals from a CommandLine, and FreeGlobals deletes them and clears the state of the modules, so
 * a test pairs the two. The CommandLine owns its argument buffers apart from the pointer array,
 * which the program may reorder.
 */
#include "Program.h"

#include <algorithm>
#include <cstdlib>

#include "Autoplay.h"
#include "Board.h"
#include "Deck.h"
#include "Difficulty.h"
#include "EndSignals.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Hud.h"
#include "Kicks.h"
#include "Lessons.h"
#include "Main.h"
#include "Play.h"
#include "Practice.h"
#include "Recorder.h"
#include "Screens.h"
#include "Settings.h"
#include "Rotor.h"
#include "ScoreKeeper.h"
#include "Stats.h"
#include "Watch.h"

CommandLine::CommandLine(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"vierfall"};
    all.insert(all.end(), args.begin(), args.end());
    for (const std::string& a : all) {
        buffers_.emplace_back(new char[a.size() + 1]);
        std::copy(a.begin(), a.end(), buffers_.back().get());
        buffers_.back()[a.size()] = '\0';
        argv_.push_back(buffers_.back().get());
    }
    // Argc counts the buffers, so this closing null is not among the arguments.
    argv_.push_back(nullptr);
}

const char* StartModel(CommandLine& line)
{
    InitGlobals();
    srandom(1);  // the state of a generator that was never seeded
    const char* error = ReadOptions(line.Argc(), line.Argv());
    InitBoard();
    if (!mypieces) {
        // Must match the length of the array: kinds 1 to 7 and 9 to 12 make eleven.
        numpieces = 11;
        mypieces = new int[11]{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    }
    dude = NewPiece(numpieces, mypieces);
    return error;
}

namespace {

// Deletes an array global and leaves it null.
template <typename T>
void FreeArray(T*& p)
{
    // delete[] does nothing on null, and the null left here keeps a second clean-up from freeing
    // the same array again.
    delete[] p;
    p = nullptr;
}

}  // namespace

void FreeGlobals()
{
    delete dude;
    dude = nullptr;
    delete board;
    board = nullptr;
    // The four objects go before the array that points to them, since FreeArray frees just the
    // array.
    if (quadrant)
        for (int q = 0; q < 4; q++)
            delete quadrant[q];
    FreeArray(quadrant);
    FreeArray(DIM);
    FreeArray(LEN);
    FreeArray(botcorner);
    FreeArray(dims);
    FreeArray(mypieces);
    numpieces = 0;
    gameon = 0;
    AUTOFALL = 0;
    ONE_TURN_AT_A_TIME = 0;
    SHADEUNDER = 0;
    fallsec = 0;
    fallusec = 0;
    numremoved = 0;
    HUD = 0;
    GHOST = 0;
    STATS = 0;
    DEALAHEAD = 0;
    ClearHud();
    ClearStats();
    ClearDeck();
    DealFromRandom();
    AUTOPLAY = -1;
    HINT = 0;
    SEEDED = 0;
    SEED = 0;
    ClearAutoplay();
    LEARN = 0;
    ClearLessons();
    RECORD = 0;
    REPLAY = 0;
    ClearRecorder();
    ClearWatch();
    ClearPlay();
    ClearKicks();
    ClearDoor();
    ClearPractice();
    ClearDifficulty();
    ClearSettings();
    ClearScoreKeeper();
    ClearEndSignals();
}
