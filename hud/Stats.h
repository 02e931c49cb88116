#pragma once

#include <string>

// How the game went: layers removed, speed-ups, pieces laid down and playing time,
// kept while STATS is on and printed after the closing line.

struct GameEvent;

// The layers removed and each speed-up of the fall, as the rules tell them.
void CountOutcome(const GameEvent& e);
// A piece laid down (by falling, the space bar or an F-key), after gameon took the
// board's answer.
void CountPiece();
// Brings the playing time up to now; called after every change of gameon that no
// other counter sees (pause and resume, the end of a lost game). The time since the
// last call counts when the game was running at that call.
void TickClock();
// Brings the playing time up to now for the last time: what comes after the game's
// end (the wait for the table's lock, say) is no playing time. Until ClearStats or
// RestartStats.
void StopClock();

// The playing time is millis from now on. held: it stays so until the next call (a
// replay keeps its own time); otherwise it runs on from now as TickClock counts it.
void SetClock(long millis, bool held);

// The counters are these from now on (a game taken back to an earlier piece); the
// clock runs on as it was.
void SetCounts(int layers, int level, int pieces);

int LayersRemoved();
int Level();  // speed-ups so far
int PiecesLaid();
// Playing time in milliseconds, paused time left out, up to the last TickClock.
long PlayedMillis();
// "M:SS", minutes unpadded.
std::string ClockText(long millis);
// "Layers removed: L, level: V, pieces: P, time: M:SS", brought up to now.
std::string SummaryLine();
// Writes SummaryLine to standard output; EndGame calls it after the closing line.
void PrintSummary();
// Every counter back to zero and the clock to the start of the program.
void ClearStats();
// Every counter back to zero and the clock started now, for a new game.
void RestartStats();

// How a game went, as the game-over screen and the summary line show it.
struct GameFigures {
    int layers;   // layers removed
    int level;    // speed-ups
    int pieces;   // pieces laid down
    long millis;  // playing time, paused time left out
    bool lost;    // true: a piece came to rest above the top; false: Escape, the window
                  // closed, or a new game asked for while this one ran
};
GameFigures CurrentFigures();
