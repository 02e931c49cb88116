#pragma once

class GenPiece;

// -GHOST: the falling piece's landing place, where a drop would put it now, drawn
// in the views that show the fall axis.

// The board positions of the piece's cells after a Drop(), in cells[0 .. n - 1]
// (room for five); returns n. Changes nothing.
int LandingCells(const GenPiece& piece, int (*cells)[4]);
// The landing place of the falling piece in the view with mask axes (11, 13 or 14;
// nothing in 7, which leaves the fall axis out), after the board.
void DrawGhost(int axes);
