#include "ControlFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "FakeGL.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"

std::string StartUp(const std::vector<std::string>& args)
{
    FreeGlobals();
    fakegl::Reset();
    CommandLine line(args);
    testing::internal::CaptureStdout();
    VierfallMain(line.Argc(), line.Argv());
    return testing::internal::GetCapturedStdout();
}

Cells CellsOf(const GenPiece* piece)
{
    Cells cells;
    for (int i = 0; i < Inspect::NumCubes(*piece); i++) {
        int* p = Inspect::Cube(*piece, i)->GetPos();
        cells.push_back({p[0], p[1], p[2], p[3]});
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

int KindOf(const GenPiece* piece)
{
    Cells cells = CellsOf(piece);
    // Each fresh piece is built on the board in force, so a piece that has since moved or turned
    // may match none.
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
    // Text still buffered would otherwise come out on standard error after the switch.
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
