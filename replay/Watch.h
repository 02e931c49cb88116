#pragma once

#include <string>

// -REPLAY file: a recorded game played again in the window at its pace, the model
// driven by the file's events alone (its deals too, so no random() is drawn), each
// landing's layers and the end checked against what the model does; the first
// difference stops the program with "the replay differs at line N: ..." and status 1.
// While watching: Space or the middle button pauses, + and - (Up, Down) make it
// faster or slower (x1/4 to x8), "." (Right) steps one event; under -PLAY Enter takes
// over: from then on the keys play, the rest of the file is dropped and the game is
// recorded as a new replay. The views turn as usual.

// True while a replay drives the game.
bool Watching();
// True while the watcher holds the replay (Space, the middle button, a step).
bool WatchHeld();
// The watching speed as a person reads it: "x1/4" ... "x8".
std::string WatchSpeed();
// A line for the screen while watching ("Replay x2, paused: ..."), "" when not
// watching and once the replay is at its end (the last picture is the game's own).
std::string WatchLine();
// Draws WatchLine at the foot of the window, over the finished views; nothing, and no
// GL call, when it is "".
void DrawWatchLine();

// -PLAY's new game, before its first deal: the replay asked for with WatchNext starts
// here; any other game ends the watching and is recorded (into folderPath, "" none).
void ReplayNewGame(const std::string& folderPath);
// The next new game is the replay of text (a whole replay, as RecordedText gives it);
// false, with the reason in *error, when text is not a replay of this configuration.
bool WatchNext(const std::string& text, std::string* error);

// Once the replay has come to its end: the playing time is the file's, as the game's
// summary line had it.
void WatchEndTime();
// A replay watched from elsewhere (a screen before the game): the next new game is the
// replay of text, as WatchNext; the game held behind that screen is recorded no
// further; while it is watched, Escape calls leave in place of ending the program.
bool WatchInstead(const std::string& text, std::string* error, void (*leave)());
// That watching ends where it is: the playing time is the file's once it came to its
// end, no more events come, Watching() answers false and Escape ends the program again.
void LeaveWatching();

// Back to the start, for the tests.
void ClearWatch();
