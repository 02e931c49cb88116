#pragma once

#include <string>
#include <vector>

#include "State.h"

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

// The door's answers in the table of states (State.cpp): a screen's menu takes an
// action or a click on an entry, the new key's screen any key, the game-over screen its
// menu key and a new best's name, the game Escape for the pause menu. Each is true
// when it took the input.
bool MenuInput(const Input& in);
bool NewKeyInput(const Input& in);
bool GameOverInput(const Input& in);
bool GameInput(const Input& in);
// The page of the screen shown, filling a window of w x h pixels.
void DrawScreen(int w, int h);
// The window lost the player while the game runs: it pauses if the settings say so.
void AwayFromGame(const char* why);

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
