#pragma once

// The frame of -PLAY and the feedback it shows: each view fitted to its quadrant with
// room above the board and turned by its Camera, the whole piece drawn after the
// board and the marks, the fading cells of removed layers, the flash of a refused
// move, the axis labels, the HUD and a large "Paused".

// The whole frame, from the clear to the swap.
void DrawPlayFrame();
// A key that moves or turns the piece is on its way: when the next frame finds the
// piece as it is now, the move was refused and the piece's edges flash.
void WatchPiece();
// Before the idle work: the cells of the full layers it is about to remove, which
// then fade where they were (with frames of their own until they are gone).
void NoteGoingLayers();
// Where a point of the board in drawing units (its four coordinates) is drawn in view
// mask, in the pixels of a window of width x height counted from its lower left (as
// DrawInWindowPixels hands them): for what is said beside a view's contents.
void ViewPoint(int mask, const float* point, int width, int height, float* x, float* y);
// The same for views laid out in square (x, y, side, side in those pixels).
void ViewPointIn(const int square[4], int mask, const float* point, float* x, float* y);
// No drawing of other units (AddViewMarks, AddFrameOverlay).
void ClearFrameHooks();
// No flash, no fade, nothing watched.
void ClearFeedback();
