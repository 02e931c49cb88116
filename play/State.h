#pragma once

#include <vector>

#include "Keys.h"

// The one state of the player's game (-PLAY): where it is, from the title screen to
// the game-over screen. Every change goes through Enter, which knows what it leaves.
enum class PlayState {
    // the screens drawn instead of the game
    kTitle,       // Play, Learn to play, Best games, Settings, Quit
    kDifficulty,  // Gentle, Classic, Deep, Custom
    kCustom,      // Custom's board, kinds and fall period
    kBest,        // the best games of the difficulty played last
    kSettings,    // keys, pause when away, start views, fullscreen, name
    kKeys,        // every action and its keys
    kNewKey,      // waiting for the key of one action
    kPauseMenu,   // a game paused by Escape: Go on, Start again, Settings, Main menu, Quit
    kAskOnline,   // once, before a game, with a server set: may the games be sent?
    // the game itself
    kPlaying,     // the player's game runs
    kLesson,      // a game of -LEARN runs
    kWatching,    // a replay plays in the window
    kPaused,      // the pause key or the middle button held the game
    kAway,        // the window lost the player and the game was held for it
    kGameOver,    // the game is lost: the game-over screen
    kName,        // ... of a new best, asking for the player's name
};

// What a key or a click is, with what the key table binds to it where the state
// takes its keys.
struct Input {
    int key = 0;           // the character, GLUT's code of a special key, or the button
    bool special = false;  // key is a special key
    bool button = false;   // key is a pointer's button, pressed at (x, y)
    int x = 0;
    int y = 0;
    Action action;
};

// What a state does. The screens take every key and click, and draw the frame; the
// game's states leave what they do not take to the game's own units (the watch, the
// lessons, the game), which read the state.
struct StateRow {
    PlayState state;
    const char* name;              // as the log of changes names it
    unsigned keys;                 // the key table's column its keys and clicks are found in
    bool (*input)(const Input&);   // a key or a click, before the game's units; true: taken
    void (*frame)(int w, int h);   // the whole frame, in window pixels; null: the game's
    void (*away)(const char* why);  // the window has lost the player (focus, hidden)
};

// The table, one row per state, in the order of State.
const std::vector<StateRow>& StateTable();
const StateRow& RowOf(PlayState s);

PlayState CurrentState();
// The one change of state: from CurrentState() to to (nothing when they are the same).
// Each change is kept for the tests (StateChanges), and written to stderr as
// "state: from -> to" when VIERFALL_STATE_LOG is set.
void Enter(PlayState to);

// A screen is shown instead of the game.
bool OnScreen(PlayState s);
// The game-over screen is up (with or without the name asked for).
bool OverState(PlayState s);
// The game was held by the player, the window or a screen in front of it.
bool HeldState(PlayState s);
// The state of the game in play when it runs: watching, a lesson, or the player's game.
PlayState RunningState();

// A key's or a button's input, with its action found in the current state's column.
Input KeyInput(int key, bool special);
Input ButtonInput(int button, int x, int y);
// The current state's answer to in: true when it took it.
bool StateInput(const Input& in);

struct StateChange {
    PlayState from;
    PlayState to;
};
// The last changes, oldest first (at most 64), for the tests.
const std::vector<StateChange>& StateChanges();
const char* StateName(PlayState s);
// Back to the start, for the tests: kPlaying, no changes kept.
void ClearState();
