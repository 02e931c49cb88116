#pragma once

// Board geometry for tests. ScopedBoard sets the globals DIM, LEN and botcorner for a
// d0 x d1 x d2 x d3 board the way start-up derives them, creates the global board
// (unless told not to), and on destruction frees all of it and puts back whatever
// the globals held before. CellAt makes a cell for that geometry, SizeText names a size.

#include <array>
#include <string>

#include "Board.h"
#include "Hyper.h"
#include "Main.h"

// A board size as a name: "4x4x4x10".
inline std::string SizeText(const std::array<int, 4>& d)
{
    return std::to_string(d[0]) + "x" + std::to_string(d[1]) + "x" + std::to_string(d[2]) + "x" + std::to_string(d[3]);
}

// A new cell at board position pos, its corners placed as the piece catalogue places
// them: from botcorner + pos * LEN to one LEN further on every axis.
inline Hyper* CellAt(int pos[4])
{
    float low[4];
    float high[4];
    for (int a = 0; a < 4; a++) {
        low[a] = botcorner[a] + static_cast<float>(pos[a]) * LEN[a];
        high[a] = low[a] + LEN[a];
    }
    return new Hyper(low, high, pos);
}

class ScopedBoard {
public:
    explicit ScopedBoard(int d0 = 4, int d1 = 4, int d2 = 4, int d3 = 10, bool makeBoard = true)
        : oldDIM(DIM), oldLEN(LEN), oldBotcorner(botcorner), oldBoard(board)
    {
        DIM = new int[4]{d0, d1, d2, d3};
        LEN = new float[4];
        botcorner = new float[4];
        for (int a = 0; a < 4; a++) {
            LEN[a] = static_cast<float>(4.5 / DIM[3]);
            botcorner[a] = static_cast<float>((4.0 - static_cast<double>(DIM[a] * LEN[a])) * 0.5 - 2.0);
        }
        board = makeBoard ? new Board : nullptr;
    }
    ~ScopedBoard()
    {
        delete board;
        delete[] DIM;
        delete[] LEN;
        delete[] botcorner;
        DIM = oldDIM;
        LEN = oldLEN;
        botcorner = oldBotcorner;
        board = oldBoard;
    }
    ScopedBoard(const ScopedBoard&) = delete;
    ScopedBoard& operator=(const ScopedBoard&) = delete;

private:
    int* oldDIM;
    float* oldLEN;
    float* oldBotcorner;
    Board* oldBoard;
};
