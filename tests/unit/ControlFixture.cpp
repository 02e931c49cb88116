/*
 * Runs the program's entry point inside the test process and clears the globals it works on.
 * StartUp frees old state first, then returns what VierfallMain printed; ControlTest frees again
 * in TearDown. CellsOf reduces a piece to sorted positions, which KindOf compares with those of
 * freshly made pieces.
 */
#include "ControlFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Board.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"
#include "Rotor.h"

void FreeGlobals()
{
    delete dude;
    dude = nullptr;
    delete board;
    board = nullptr;
    if (quadrant)
        for (int q = 0; q < 4; q++)
            delete quadrant[q];
    delete[] quadrant;
    quadrant = nullptr;
    delete[] DIM;
    DIM = nullptr;
    delete[] LEN;
    LEN = nullptr;
    delete[] botcorner;
    botcorner = nullptr;
    delete[] dims;
    dims = nullptr;
    delete[] mypieces;
    mypieces = nullptr;
    numpieces = 0;
    gameon = 0;
    AUTOFALL = 0;
    ONE_TURN_AT_A_TIME = 0;
    SHADEUNDER = 0;
    fallsec = 0;
    fallusec = 0;
    numremoved = 0;
}

std::string StartUp(const std::vector<std::string>& args)
{
    FreeGlobals();
    fakegl::Reset();
    std::vector<std::string> store = {"vierfall"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of store, so store is filled first and must not grow
    // afterwards.
    for (std::string& s : store)
        argv.push_back(s.data());
    // The argument list ends in a null pointer, which the count passed on leaves out.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    VierfallMain(static_cast<int>(store.size()), argv.data());
    return testing::internal::GetCapturedStdout();
}

Cells CellsOf(const GenPiece* piece)
{
    Cells cells;
    for (int i = 0; i < Inspect::NumCubes(*piece); i++) {
        int* p = Inspect::Cube(*piece, i)->GetPos();
        cells.push_back({p[0], p[1], p[2], p[3]});
    }
    // Sorting makes the result independent of cube order.
    std::sort(cells.begin(), cells.end());
    return cells;
}

int KindOf(const GenPiece* piece)
{
    Cells cells = CellsOf(piece);
    for (int kind = 1; kind <= 12; kind++) {
        GenPiece* fresh = MakePiece(kind);
        bool same = CellsOf(fresh) == cells;
        delete fresh;
        if (same)
            return kind;
    }
    return 0;
}

void SendStdoutToStderr()
{
    // Both buffers are emptied first, or text still held in them would come out on stderr.
    std::cout.flush();
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

void ControlTest::SetUp()
{
    fakegl::Reset();
    srandom(1);
}

void ControlTest::TearDown()
{
    FreeGlobals();
    fakegl::Reset();
}
