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
    kNothing,     // taken, and nothing done (F2 to F12 under -PLAY)
};

struct Action {
    Act act = Act::kNone;
    int a = 0;
    int b = 0;
    int sign = 0;
};

// The modifiers a binding asks for: Alt alone, anything but Alt alone, or any.
enum class Mods { kNotAlt, kAlt, kAny };

struct Binding {
    int key;       // the character, or GLUT's code of a special key
    bool special;  // key is a special key (SpecialKeyboard)
    Mods mods;
    Action action;
};

// The games whose chart lists a row, and whose keyboard a binding is for.
const unsigned kPlainGame = 1;  // the game without -PLAY (its chart with -HUD)
const unsigned kPlayGame = 2;   // -PLAY
const unsigned kLearnGame = 4;  // -LEARN
const unsigned kEveryGame = 7;

struct KeyRow {
    const char* keys;   // the chart's column of keys ("" for bindings no chart lists)
    const char* words;  // what the chart says they do ("" for a heading)
    unsigned games;     // the charts that list the row
    std::vector<Binding> bindings;  // under -PLAY and -LEARN: the keys of the row
};

const std::vector<KeyRow>& KeyTable();

// The game whose keys and chart are in force: -LEARN, else -PLAY, else the plain game.
unsigned CurrentGame();

// What key does in game with the modifiers mods (GLUT's), kNone for a key it does
// not bind.
Action FindAction(unsigned game, int key, bool special, int mods);

// The chart of game: its rows' keys and words, in order.
struct ChartLine {
    std::string keys;
    std::string words;
};
std::vector<ChartLine> ChartOf(unsigned game);

// A binding's key as a person writes it: "q", "space", "Page Up", "Alt+Right".
std::string KeyName(const Binding& binding);
