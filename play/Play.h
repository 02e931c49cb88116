#pragma once

#include <string>
#include <vector>

#include "State.h"
#include "Stats.h"

class GenPiece;

// -PLAY: the player's game. Everything -HUD and -GHOST do, and: still views turned by
// dragging (Camera), frames only when something changes, the entering piece seen in
// every view, the axes named in each quadrant, a real pause, feedback for refused
// moves and removed layers, and a game-over screen that starts a new game in the same
// window. Main reaches it through one call behind the flag in each callback.
// From main, after the callbacks are registered and before the main loop: the start
// values a new game goes back to, the idle callback off, the clock's and the
// autoplayer's timers, the window's name, class, icon and process for the desktop.
void StartPlay();
// The options and the settings read, before the board and the first deal: the first
// game's rule for turns (a replay watched from the command line plays by the file's).
void PlayReady();

// ---- the callbacks' handlers, in -PLAY's entry of the table of capabilities

// Every key and click is -PLAY's: true.
bool PlayKey(unsigned char key, int x, int y);
bool PlaySpecialKey(int key, int x, int y);
bool PlayMouse(int button, int state, int x, int y);
bool PlayMotion(int x, int y);
// -PLAY's whole frame: true.
bool PlayDisplay();
// Timer, after a fall step that acted (a move or a landing).
void PlayFallStep();
// The landing sequence, once the next piece is dealt: the full layers go and the fall
// speeds up now, before any later key, click or fall step acts on the next piece.
void PlayLanded();
// The lost game's wait: the game-over screen; true.
bool PlayGameOver();
// EndGame, before its closing and summary lines.
void PlayEnding();

// ---- for units that build on -PLAY


// Each game's end is told once (Event::kGameEnded, its figures final, the clock
// stopped): when it is lost (as the game-over screen appears, before it is drawn), or
// at Escape, at the window's closing, or at a new game asked for while it ran; always
// before that game's closing line and summary line. The game-over screen shows the
// table's lines and then the capabilities' (Capability::overLines).

// Ends the game in play (its end told, unless it was lost and that was told; its
// closing line and summary line) and starts a new one in the same window with the same
// options: an empty board, counters, level, fall period and automatic falling back to
// their start, the views as they are. With newDims (four sizes, each 1 to kMaxDim), the
// board takes that size from now on; null keeps the size. With firstKind 1 to 12 the
// first piece is of that kind (it must fit the board); 0 deals it as a fresh start
// does. Every deal continues the same random() stream. Safe from any callback; from
// the telling of a game's end the new game starts from a 0 ms timer, once that is over.
// quietly: the game in play gives way without its end told and its closing lines, as
// one lesson of -LEARN gives way to the next (the lessons are one game to the outside).
void NewGame(const int* newDims = nullptr, int firstKind = 0, bool quietly = false);

// Requests a frame. Under -PLAY frames are drawn only when asked for: a unit that
// changes what the window shows calls this (glutPostRedisplay does the same).
void PlayRedraw();

// Paused by the player (pause key, middle button) or by the chart being shown.
bool PlayPaused();
// The game-over screen is up (the game is lost, no new game yet).
bool PlayGameIsOver();
// ... and has been for a second: its keys act (a key held from the game does not).
bool GameOverKeysReady();
// A replay watched from a screen before the game (WatchFromScreen) is being watched.
bool WatchedFromScreen();

// Drawing of the units that build on -PLAY, in each view after the board and the
// HUD's marks (axes: the view's mask), and over the views after the HUD.
void AddViewMarks(void (*draw)(int axes));
void AddFrameOverlay(void (*draw)());

// ---- for the screens before a game (the title screen and its menus)

// The game waits unseen behind screen: no fall, no clock, nothing moves; a new game
// ends the wait.
void HoldGame(PlayState screen);
// Ends the game in play as a new game would (its end told, its closing and summary
// lines) and holds the next one behind screen.
void LeaveGame(PlayState screen);
// The fall period and automatic falling that every new game starts with from now on.
void SetGameStart(int fallsec, int fallusec, int autofall);
// Paused as the pause key pauses, into state as: kAway (the window has lost the
// player; only a running game), kPauseMenu (Escape; a paused game too), kPaused.
void PauseGame(PlayState as = PlayState::kPaused);
// ... and on again as the pause key resumes it (the pause menu's Go on).
void ResumeGame();
// A replay watched from a screen before the game (Best games): text (a whole replay)
// plays in the window with the watching keys of R, recorded nowhere; Escape, and at
// its end Escape or Enter on the game-over screen, leave it (its closing and summary
// lines, as the game's, the game held behind the screen from) and call back. The
// game-over screen says "back to " where. "" or why text cannot be watched (nothing
// changes then).
std::string WatchFromScreen(const std::string& text, void (*back)(), PlayState from, const std::string& where);

// Back to the start, for the tests: no state kept.
void ClearPlay();
