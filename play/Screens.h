#pragma once

#include <string>
#include <vector>

// The screens of -PLAY before and between games, as one state: the title screen and
// its menus, the settings, the choice of a key. kGame is the game itself, which -PLAY's
// own handlers run; every other screen takes the keys, the clicks and the frame.
enum class Screen {
    kGame,
    kTitle,       // Play, Learn to play, Best games, Settings, Quit
    kDifficulty,  // Gentle, Classic, Deep, Custom
    kCustom,      // Custom's board, kinds and fall period
    kBest,        // the best games of the difficulty played last
    kSettings,    // keys, pause when away, start views, fullscreen, name
    kKeys,        // every action and its keys
    kNewKey,      // waiting for the key of one action
    kName,        // the game-over screen of a new best, asking for the player's name
    kPause,       // a game paused by Escape: Go on, Start again, Settings, Main menu, Quit
    kAskOnline,   // once, before a game, with a server set: may the games be sent?
};

// What a screen shows: its heading, its items (the highlighted one chosen by Enter
// or a click), and lines of text under them (a refusal, a hint). Items with tabs are
// the rows of a table: their columns line up over all of them.
struct ScreenPage {
    std::string heading;  // "" on the title screen, which shows the game's name
    std::vector<std::string> items;
    std::vector<bool> shownOnly;  // for each item: shown, never highlighted or chosen
    std::vector<int> kinds;       // for each item: the kind (1 to 12) drawn beside it, 0 none
    std::vector<std::string> notes;
};

// Draws page with item highlight bright, filling a window of w x h pixels; a note
// starting with '*' is bright (the '*' not drawn). A list too long for the window
// shows the part around the highlight.
void DrawScreenPage(const ScreenPage& page, int highlight, int w, int h);
// The item at window pixel (x, y) (y down, as GLUT gives it), -1 for none.
int ScreenItemAt(const ScreenPage& page, int highlight, int w, int h, int x, int y);

// The screen shown now.
Screen CurrentScreen();
// The title screen and its menus are behind the game (-PLAY alone): the game-over
// screen's menu key opens them.
bool MenusBehindGame();
// The lessons that the title screen started, left: their game ends as the pause
// menu's Main menu ends a game (its closing lines), and the title screen shows, with
// Learn to play highlighted.
void TitleAfterLessons();
// Why the game paused itself when the player went away ("The window lost the focus"),
// while it stays paused; null for any other pause.
const char* AwayPause();
// Back to the start, for the tests: the game, nothing highlighted.
void ClearDoor();
