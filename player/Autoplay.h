#pragma once

class Autoplayer;

// The computer player in the game. -AUTOPLAY ms: the game plays itself, one action
// every ms milliseconds (0: one every idle call), each through the calls a key
// makes; on boards larger than the default 4 4 4 10 the search runs on a thread of
// its own, over copies, and the game never waits for it. -HINT: the place the player would choose for the piece is drawn in the
// views that show the fall axis. -SEED n: the deal starts from srandom(n).
// From the idle callback while the game runs: the next action of the plan once its
// time has come; a new plan when the piece or the pile is not as the plan left them
// (a key of the player, a fall step, a new piece). On boards searched by the worker
// thread it also takes up the worker's answer (when it still fits the piece and the
// pile), and the piece drops when the search gave up on it.
void AutoplayStep();
// From Display, in each view after the board: the chosen place (nothing in view 7).
void DrawHint(int axes);
// Marks every taken spot of the game's board in into's grid (whose other spots it leaves
// as they are).
void CopyPile(Autoplayer& into);
// Forgets the search, its plan and the time of the last action; stops the worker
// thread, if any, and joins it.
void ClearAutoplay();

// For tests and benchmarks: boards of more than spots spots are searched on the worker
// thread (by default 640: larger than 4 4 4 10), each choice within millis (250).
void SetWorkerBounds(long spots, int millis);
// 1 while the worker thread has a question it has not answered.
int AutoplayBusy();
// 1 while the worker thread is searching (its question begun, not only asked).
int AutoplaySearching();
// 1 while the game waits for an answer of the worker it has not yet taken up (taken
// in DrawHint and AutoplayStep): a loop that draws frames only on a change keeps
// drawing, or calling AutoplayStep, until it is 0.
int AutoplayPending();
