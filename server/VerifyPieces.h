#pragma once

class GenPiece;

// The kinds' cells as offsets from the position a piece enters at, read once from the
// kinds themselves on a board that holds them all: whether a kind fits on the board
// of DIM is then known before it is built (the model ends the game on a piece that
// does not fit). Learnt once, by the first thread that asks.
void LearnKinds();
// True when a piece of kind (1 to 12) fits on the board of DIM.
bool PieceFits(int kind);
