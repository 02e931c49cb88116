#pragma once

#include <string>
#include <vector>

// The one table of the keys: what each key does under -PLAY and -LEARN, and the rows
// of the on-screen charts (the plain game's, -PLAY's and -LEARN's) with their words.
// The plain game's own keys are those of Keyboard and SpecialKeyboard; its chart
// rows here describe them.

// What a key does.
enum class Act {
    kNone,
    kMove,        // along axis a, sign
    kTurn,        // in the plane (a, b), sign
    kDrop,
    kFalling,     // automatic falling off, on
    kPause,       // pause, resume
    kViews,       // every view back to its start
    kChart,       // show, hide the chart of keys
    kQuit,        // end the game
    kNewGame,     // after a game: a new one
    kSkip,        // -LEARN: the next lesson
    kRestart,     // -LEARN: the lesson again
    kLessonText,  // -LEARN: the lesson's text again
    kMenu,        // after a game: back to the title screen
    kFullscreen,  // the window to the whole screen and back
    kNothing,     // taken, and nothing done (F2 to F12 under -PLAY)
    kWatchAgain,  // after a game: watch it again from its replay
    // the title screen, its menus, the settings and the name of a new best
    kUp,          // the item above
    kDown,        // the item below
    kChoose,      // the highlighted item; a name typed, kept
    kBack,        // one screen back; a replay watched, left
    kErase,       // the last character typed goes
    kRemove,      // Settings, Keys: the action's first key goes
    kLeft,        // Best games: the table of the difficulty before
    kRight,       // Best games: the table of the difficulty after
    // a replay watched
    kHold,        // pause, go on
    kFaster,
    kSlower,
    kStep,        // one event on, paused
    kTakeOver,    // the keys play from here
    kMute,        // sound off, on
    kUndo,        // Practice: the last piece taken back
    kStartAgain,  // a new game of the same kind at once, the game in play ended
    kLayerMap,    // the layer map hidden, shown
};

struct Action {
    Act act = Act::kNone;
    int a = 0;
    int b = 0;
    int sign = 0;
};

// The modifiers a binding asks for: Alt alone, anything but Alt alone, or any; for a
// button, neither Ctrl alone nor Shift alone (those pick the views and spin them).
enum class Mods { kNotAlt, kAlt, kAny, kNotCtrlOrShift };

struct Binding {
    int key;       // the character, GLUT's code of a special key, or a button's
    bool special;  // key is a special key (SpecialKeyboard)
    Mods mods;
    Action action;
};

// The games whose chart lists a row, and whose keyboard a binding is for.
const unsigned kPlainGame = 1;  // the game without -PLAY (its chart with -HUD)
const unsigned kPlayGame = 2;   // -PLAY
const unsigned kLearnGame = 4;  // -LEARN
const unsigned kEveryGame = 7;

// Where a binding acts: the state of the player's game whose keys it is. Each key
// becomes an action through this table in every state; the state then does what the
// action says there.
const unsigned kInGame = 1;      // the game itself, running or paused
const unsigned kOnGameOver = 2;  // the game-over screen
const unsigned kOnMenus = 4;     // the title screen, its menus, the settings, the name typed
const unsigned kOnWatch = 8;     // a replay watched
const unsigned kAnywhere = 15;

struct KeyRow {
    const char* keys;   // the chart's column of keys ("" for bindings no chart lists)
    const char* words;  // what the chart says they do ("" for a heading)
    unsigned games;     // the charts that list the row (0: none; the game's rows then
                        // act in -PLAY and -LEARN, the other states' in every game)
    std::vector<Binding> bindings;  // under -PLAY and -LEARN: the keys of the row
    unsigned where = kInGame;       // the states it acts in
    std::vector<Binding> buttons = {};  // the pointer's column: its buttons (a tap is the
                                        // left one); a gamepad would be a column too
};

const std::vector<KeyRow>& KeyTable();

// The game whose keys and chart are in force: -LEARN, else -PLAY, else the plain game.
unsigned CurrentGame();

// What key does in game with the modifiers mods (GLUT's) in the state where (the
// game itself unless told), kNone for a key it does not bind there.
Action FindAction(unsigned game, int key, bool special, int mods, unsigned where = kInGame);

// What a button pressed does in game with the modifiers mods in the state where, as
// FindAction does for a key; a screen's menu then acts on the entry under the pointer.
Action FindPointerAction(unsigned game, int button, int mods, unsigned where);

// The chart of game: its rows' keys and words, in order.
struct ChartLine {
    std::string keys;
    std::string words;
};
std::vector<ChartLine> ChartOf(unsigned game);

// A binding's key as a person writes it: "q", "space", "Page Up", "Alt+Right".
std::string KeyName(const Binding& binding);

// The keys bound to act in game, as the screens name them ("Enter", "N", "Escape"),
// joined by " or ": each begins with a capital ("Space"), a letter bound in both cases
// is named once; "" for
// an act with no key. The screens that name a key take it from here, so a key the
// player has rebound is named as bound.
std::string KeysText(unsigned game, Act act, unsigned where = kAnywhere);
// The first of those names alone ("Enter"), "" for none.
std::string FirstKeyText(unsigned game, Act act, unsigned where = kAnywhere);

// ---- the player's own keys (-PLAY and -LEARN)
// Each binding of a row that -PLAY's or -LEARN's chart lists belongs to an action
// with a name of its own ("move-0-minus", "turn-01-plus", "drop", "pause" ...); the
// keys of an action can be changed as a whole. A chart row whose keys were changed
// lists them by their X names.

// The names of the actions, in the order of the table.
std::vector<std::string> ActionNames();
// What the action does, in words ("move along axis 0, -"); "" for no such action.
std::string ActionWords(const std::string& action);
// The action's keys by their X names, Alt ones as "Alt+Right".
std::vector<std::string> ActionKeys(const std::string& action);
// The action's keys from now on, from their X names. "" when taken, else the refusal
// ("no key is named ...", "x is already the key of ..."), the keys unchanged.
std::string SetActionKeys(const std::string& action, const std::vector<std::string>& keys);
// Every action back to its keys of the table.
void DefaultKeys();

// A key's name as X names it ("space", "x", "Return", "Prior", "F1"), "" when it has
// none; and the key of an X name (KP_0 to KP_9 and KP_Enter are the keys GLUT reads
// for them), false for a name of no key the game can tell.
std::string XKeyName(int key, bool special);
bool KeyOfXName(const std::string& name, int* key, bool* special);
