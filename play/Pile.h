#pragma once

// The pile and the board's frame in the view of axis mask mask, as Board::Drawit draws
// them; under -PLAY's gathering from the record of an earlier frame while the board,
// its pile and its size are what they were then (play/Gather.h), so that turning a
// view walks no cell of the pile.
void DrawPile(int mask);
