#pragma once

#include <string>

#include "Scores.h"

// A game sent to the server, played again without a window on the game's own model
// from its replay's events: every deal, move, turn, drop and fall as the game made
// them, every land line's layers and the end checked against what the model does,
// and the times against the fall the game would have made. The figures of a true
// game are the model's, never the file's.

// The bounds of one verification: the board's spots, and the time it may take.
const long long kMaxVerifyCells = 65536;
const int kMaxVerifyMillis = 2000;
// How late a fall step may come after its period: a busy machine delays the game's
// timer, never by this much.
const long long kFallSlackMillis = 2500;

struct Verdict {
    bool ok = false;
    std::string reason;  // not ok: why, as -REPLAY says it ("the replay differs at line N: ...")
    ScoreEntry entry;    // ok: the game's table and figures (its time and name aside)
    long long events = 0;
};

// Plays text (a whole replay) again. Safe to call from any thread: each thread plays
// on a model of its own (the model's globals are thread_local in the server's build).
Verdict VerifyReplay(const std::string& text);
