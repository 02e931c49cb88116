#pragma once

#include "DList.h"

class FourD;
class Hyper;

// The playfield: the grid of taken spots, the pile of fallen cells and the frame corners.
class Board {
public:
    // Reads DIM, LEN and botcorner, which must hold their final values. Ends the
    // program with "Ran out of memory!!!" when the grid can't be had.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // 1 when pos is above the board or its spot is free. Checks no bounds.
    int GoodSpotShort(int* pos);
    // 1 when pos lies inside the board on axes 0 to 2, not below layer 0, and is
    // above the top or free; 0 otherwise. Safe for any position.
    int GoodSpot(int* pos);
    void EmptySpot(int* pos);
    void FillSpot(int* pos);
    // Spots filled or emptied so far: while it stays the same, so does the pile.
    long Changes() const { return changes; }
    // Takes the cells in order into the pile (filled, dimmed). Returns 0 at the first
    // cell at or above layer DIM[3], leaving it and the ones after it untouched.
    int DonePiece(Hyper** newcubes, int numcubes);
    // Removes every full layer, top down; returns how many.
    int CheckBoard();
    // Destroys the cells of layer wcoord and drops every cell above it by one.
    void RemoveCube(int wcoord);
    void Drawit(int axes);
    // Calls visit with the position and the colour word of each cell of the pile.
    void EachCell(void (*visit)(const int* pos, int color, void* data), void* data);

private:
    friend struct Inspect;  // read-only access for the unit tests
    // Index of a spot in the flat grid, [axis 0][axis 1][axis 2][axis 3] order.
    long Spot(const int* pos) const;

    signed char* boardarray;
    long changes = 0;
    DList<Hyper>* fallen;
    FourD** bottom;
    FourD** top;
};

// From the cursor on, moves the cursor to the first cell in layer wcoord; 1 if found.
int FindAtW(DList<Hyper>* List, int wcoord);
// From the cursor on, moves the cursor to the first cell above layer wcoord; 1 if found.
int FindAboveW(DList<Hyper>* List, int wcoord);
