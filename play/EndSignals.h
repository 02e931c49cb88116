#pragma once

// Under -PLAY, SIGTERM (a logout), SIGINT (Control-C) and SIGHUP end the game as
// closing the window does: its entry in the table, its closing and summary lines;
// then the program exits with 128 + the signal's number. The handler only notes the
// signal; a timer of the game's own loop acts on it. A second one while the first is
// waiting ends the program as the signal does by default. A signal ignored when the
// game starts (nohup) stays ignored.

void CatchEndingSignals();

// The signal noted and not yet acted on, or 0.
int PendingSignal();
// For the tests: the handlers back to what they were, nothing noted.
void ClearEndSignals();
