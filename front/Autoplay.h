#pragma once

class Autoplayer;

// The computer player in the game. -AUTOPLAY ms: the game plays itself, one action
// every ms milliseconds (0: one every idle call), each through the calls a key
// makes. -HINT: the place the player would choose for the piece is drawn in the
// views that show the fall axis. -SEED n: the deal starts from srandom(n).
extern int AUTOPLAY;  // -1 off; else the milliseconds between actions
extern int HINT;      // 1: Display draws the chosen place

// 1 when arg is -AUTOPLAY, -HINT or -SEED.
int AutoplayOption(const char* arg);
// Takes that option and its values at argv[i], leaving i on its last argument;
// null, or the text of the error.
const char* ReadAutoplayOption(int argc, char** argv, int& i);

// From the idle callback while the game runs: the next action of the plan once its
// time has come; a new plan when the piece or the pile is not as the plan left them
// (a key of the player, a fall step, a new piece).
void AutoplayStep();
// From Display, in each view after the board: the chosen place (nothing in view 7).
void DrawHint(int axes);
// Marks every taken spot of the game's board in into's grid (whose other spots it leaves
// as they are).
void CopyPile(Autoplayer& into);
// Forgets the search, its plan and the time of the last action.
void ClearAutoplay();
