#pragma once

// Practice, the first game of Play's list: Gentle's board, nothing falls until the
// piece is dropped, the computer player's hint shown, and the last piece taken back
// (the undo keys) as often as the player likes, back to the first one. Practice
// games are kept as replays like any other, never in a table of best games.

// The game in play is a practice game (Practice was set up, and no lesson runs).
bool Practising();

// The undo keys: the board, the counters and the piece in play as they were just
// before the last piece was dropped. The game's own replay is the history: it goes
// back to that point, and the game is played again from it without a window. A game
// with nothing laid down yet says so at the foot of the window.
void TakeBackPiece();

// "p" in a practice game: nothing falls there; said at the foot of the window.
void RefuseFalling();

// From the title screen's start: practice games kept out of the tables, the line at
// the foot of the window. (The game-over screen's line is the capability's.)
void HookPractice();

// Back to the start, for the tests.
void ClearPractice();
