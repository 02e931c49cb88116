/*
 * Turns keys and mouse buttons into game actions and tells the player which keys do what, both
 * from one table of rows. The table exists twice: a live copy that SetActionKeys edits and
 * DefaultKeys rebuilds, and an untouched copy of the defaults that supplies action names, their
 * words and the chart's comparison. A lookup picks rows by game and state, then takes the first
 * binding that fits, so the order of rows decides between overlapping ones. Actions open to
 * rebinding go by a text name worked out from the row and the binding, not stored in either. Rows
 * must keep their number and places, because the chart pairs the two copies by index.
 */
#include "Keys.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>

#include "Main.h"

namespace {

// Built anew for the defaults, so a player's keys never leak into them.
std::vector<KeyRow> MakeTable();

// The two games whose keys can be rebound: NameOf gives a name only to bindings in rows that touch
// this mask.
const unsigned kPlayed = kPlayGame | kLearnGame;

// A binding for a character as GLUT's keyboard callback delivers it, control codes such as 27 or
// 13 included; the false marks it as no special key.
Binding Char(int key, Mods mods, Action action)
{
    return {key, false, mods, action};
}

// A binding for a GLUT special key. Special codes overlap the characters (GLUT_KEY_LEFT is 100,
// which is also 'd'), so the flag must go with the code wherever keys are compared.
Binding Special(int key, Mods mods, Action action)
{
    return {key, true, mods, action};
}

// Here the key field holds a GLUT button number. Such bindings belong in a row's buttons, which
// FindPointerAction reads; among a row's bindings the number would be taken for a character.
Binding Button(int button, Mods mods, Action action)
{
    return {button, false, mods, action};
}

// A step along one axis, with sign -1 or +1; the second axis field stays 0, and NameOf ignores it
// for moves.
Action Move(int axis, int sign)
{
    return {Act::kMove, axis, 0, sign};
}

// A turn in the plane of axes a and b. The table gives the smaller axis first, and NameOf writes
// the digits in that order, so Turn(0, 1, 1) is "turn-01-plus"; swapped axes would make a
// different action name.
Action Turn(int a, int b, int sign)
{
    return {Act::kTurn, a, b, sign};
}

Action Do(Act act)
{
    return {act, 0, 0, 0};
}

const Mods kNotAlt = Mods::kNotAlt;
const Mods kAlt = Mods::kAlt;
const Mods kAny = Mods::kAny;
const Mods kNotCtrlOrShift = Mods::kNotCtrlOrShift;

// Each row holds the chart's keys and words, the games whose chart lists it, its key bindings,
// then the states it acts in and its mouse buttons where given. Games 0 keeps a row off every
// chart, yet its bindings still act, as BindingGames decides. A row with neither bindings nor
// buttons is chart text only. The keys text is written by hand, so it has to be changed together
// with the default bindings beside it.
std::vector<KeyRow> MakeTable()
{
    return {
        {"Keys", "", kEveryGame, {}},
        {"4 6, Left Right", "move along axis 0", kEveryGame,
         {Char('4', kNotAlt, Move(0, -1)), Char('6', kNotAlt, Move(0, 1)),
          Special(GLUT_KEY_LEFT, kNotAlt, Move(0, -1)), Special(GLUT_KEY_RIGHT, kNotAlt, Move(0, 1))}},
        {"2 8, Down Up", "move along axis 1", kEveryGame,
         {Char('2', kNotAlt, Move(1, -1)), Char('8', kNotAlt, Move(1, 1)),
          Special(GLUT_KEY_DOWN, kNotAlt, Move(1, -1)), Special(GLUT_KEY_UP, kNotAlt, Move(1, 1))}},
        {"1 9, End Page Up", "move along axis 2", kEveryGame,
         {Char('1', kNotAlt, Move(2, -1)), Char('9', kNotAlt, Move(2, 1)),
          Special(GLUT_KEY_END, kNotAlt, Move(2, -1)), Special(GLUT_KEY_PAGE_UP, kNotAlt, Move(2, 1))}},
        {"3 7, Page Down Home", "down, up the fall axis 3", kEveryGame,
         {Char('3', kNotAlt, Move(3, -1)), Char('7', kNotAlt, Move(3, 1)),
          Special(GLUT_KEY_PAGE_DOWN, kNotAlt, Move(3, -1)), Special(GLUT_KEY_HOME, kNotAlt, Move(3, 1))}},
        {"space", "drop", kEveryGame, {Char(' ', kNotAlt, Do(Act::kDrop))}},
        {"q w e r t y", "turn +1 in planes 01 02 03 12 13 23", kEveryGame,
         {Char('q', kNotAlt, Turn(0, 1, 1)), Char('w', kNotAlt, Turn(0, 2, 1)), Char('e', kNotAlt, Turn(0, 3, 1)),
          Char('r', kNotAlt, Turn(1, 2, 1)), Char('t', kNotAlt, Turn(1, 3, 1)), Char('y', kNotAlt, Turn(2, 3, 1))}},
        {"a s d f g h", "turn -1 in the same planes", kEveryGame,
         {Char('a', kNotAlt, Turn(0, 1, -1)), Char('s', kNotAlt, Turn(0, 2, -1)), Char('d', kNotAlt, Turn(0, 3, -1)),
          Char('f', kNotAlt, Turn(1, 2, -1)), Char('g', kNotAlt, Turn(1, 3, -1)), Char('h', kNotAlt, Turn(2, 3, -1))}},
        {"Alt + 0 2 6 4 8 1", "turn as q a e d r y", kEveryGame,
         {Char('0', kAlt, Turn(0, 1, 1)), Char('2', kAlt, Turn(0, 1, -1)), Char('6', kAlt, Turn(0, 3, 1)),
          Char('4', kAlt, Turn(0, 3, -1)), Char('8', kAlt, Turn(1, 2, 1)), Char('1', kAlt, Turn(2, 3, 1))}},
        {"Alt + Right Left", "turn as q a", kPlayed,
         {Special(GLUT_KEY_RIGHT, kAlt, Turn(0, 1, 1)), Special(GLUT_KEY_LEFT, kAlt, Turn(0, 1, -1))}},
        {"Alt + Page Up, Page Down, Home", "turn as y y h", kPlayed,
         {Special(GLUT_KEY_PAGE_UP, kAlt, Turn(2, 3, 1)), Special(GLUT_KEY_PAGE_DOWN, kAlt, Turn(2, 3, 1)),
          Special(GLUT_KEY_HOME, kAlt, Turn(2, 3, -1))}},
        // Special codes 96 to 99 that no keyboard of today sends, turning as the plain
        // game's keyboard has them turn; no chart lists them.
        {"", "", 0,
         {Special(96, kAlt, Turn(0, 2, 1)), Special(97, kAlt, Turn(1, 2, -1)), Special(98, kAlt, Turn(0, 2, -1)),
          Special(99, kAlt, Turn(1, 2, 1))}},
        {"p", "falling off, on", kEveryGame, {Char('p', kAny, Do(Act::kFalling))}},
        {"b", "pause, resume", kPlayed, {Char('b', kAny, Do(Act::kPause))}},
        {"v", "every view back to its start", kPlayed, {Char('v', kAny, Do(Act::kViews))}},
        {"o", "sound off, on", kPlayed, {Char('o', kAny, Do(Act::kMute))}},
        {"l", "the layer map hidden, shown", kPlayed, {Char('l', kAny, Do(Act::kLayerMap))}},
        {"F11", "the whole screen, and back", kPlayGame, {Special(GLUT_KEY_F11, kAny, Do(Act::kFullscreen))}},
        {"F1 ... F12", "lay down, take kind 1 ... 12", kPlainGame, {}},
        {"?", "show, hide this chart", kPlainGame, {}},
        {"? or F1", "show, hide this chart (the game waits)", kPlayGame,
         {Char('?', kAny, Do(Act::kChart)), Special(GLUT_KEY_F1, kAny, Do(Act::kChart))}},
        {"?", "show, hide this chart (the lesson waits)", kLearnGame, {Char('?', kAny, Do(Act::kChart))}},
        {"", "", 0,
         {Special(GLUT_KEY_F2, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F3, kAny, Do(Act::kNothing)),
          Special(GLUT_KEY_F4, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F5, kAny, Do(Act::kNothing)),
          Special(GLUT_KEY_F6, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F7, kAny, Do(Act::kNothing)),
          Special(GLUT_KEY_F8, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F9, kAny, Do(Act::kNothing)),
          Special(GLUT_KEY_F10, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F12, kAny, Do(Act::kNothing))}},
        {"Escape", "end the game", kEveryGame, {Char(27, kNotAlt, Do(Act::kQuit))}, kInGame | kOnGameOver},
        {"BackSpace, Ctrl+Z", "Practice: take back the last piece", kPlayGame,
         {Char('\b', kAny, Do(Act::kUndo)), Char(26, kAny, Do(Act::kUndo))}},
        // The genre's quick restart.
        {"c", "start again: a new game of the same kind at once", kPlayGame,
         {Char('c', kAny, Do(Act::kStartAgain)), Char('C', kAny, Do(Act::kStartAgain))}, kInGame | kOnGameOver},
        {"Tab", "skip to the next lesson", kLearnGame, {Char('\t', kAny, Do(Act::kSkip))}},
        {"BackSpace", "start the lesson again", kLearnGame, {Char('\b', kAny, Do(Act::kRestart))}},
        {"F1", "the lesson's text again", kLearnGame, {Special(GLUT_KEY_F1, kAny, Do(Act::kLessonText))}},
        {"Enter or n", "after a game: a new game", kPlayGame,
         {Char(13, kAny, Do(Act::kNewGame)), Char('n', kAny, Do(Act::kNewGame)), Char('N', kAny, Do(Act::kNewGame))},
         kOnGameOver},
        {"m", "after a game: the menu", 0, {Char('m', kAny, Do(Act::kMenu)), Char('M', kAny, Do(Act::kMenu))},
         kOnGameOver},
        {"r", "after a game: watch it", 0,
         {Char('r', kAny, Do(Act::kWatchAgain)), Char('R', kAny, Do(Act::kWatchAgain))}, kOnGameOver},
        {"Enter", "after the last lesson: a real game", kLearnGame, {Char(13, kAny, Do(Act::kNewGame))}},
        // The screens before a game and the name of a new best; the characters no row
        // binds there are typed into the highlighted field.
        {"Up Down", "the item above, below", 0,
         {Special(GLUT_KEY_UP, kAny, Do(Act::kUp)), Special(GLUT_KEY_DOWN, kAny, Do(Act::kDown))}, kOnMenus},
        {"Enter", "choose it", 0, {Char(13, kAny, Do(Act::kChoose))}, kOnMenus},
        {"Left Right", "Best games: the table of the difficulty before, after", 0,
         {Special(GLUT_KEY_LEFT, kAny, Do(Act::kLeft)), Special(GLUT_KEY_RIGHT, kAny, Do(Act::kRight))}, kOnMenus},
        {"Escape", "one screen back", 0, {Char(27, kAny, Do(Act::kBack))}, kOnMenus},
        {"BackSpace", "the last character typed goes", 0, {Char('\b', kAny, Do(Act::kErase))}, kOnMenus},
        {"Delete", "Keys: the action's first key goes", 0, {Char(127, kAny, Do(Act::kRemove))}, kOnMenus},
        {"F11", "the whole screen, and back", 0, {Special(GLUT_KEY_F11, kAny, Do(Act::kFullscreen))}, kOnMenus},
        {"left button", "choose the item under the pointer", 0, {}, kOnMenus,
         {Button(GLUT_LEFT_BUTTON, kAny, Do(Act::kChoose))}},
        // A replay watched.
        {"Escape", "back, or the end", 0, {Char(27, kAny, Do(Act::kBack))}, kOnWatch},
        {"Space", "pause, go on", 0, {Char(' ', kAny, Do(Act::kHold))}, kOnWatch},
        {"+ Up", "faster", 0,
         {Char('+', kAny, Do(Act::kFaster)), Char('=', kAny, Do(Act::kFaster)),
          Special(GLUT_KEY_UP, kAny, Do(Act::kFaster))},
         kOnWatch},
        {"- Down", "slower", 0, {Char('-', kAny, Do(Act::kSlower)), Special(GLUT_KEY_DOWN, kAny, Do(Act::kSlower))},
         kOnWatch},
        {". Right", "one event on", 0, {Char('.', kAny, Do(Act::kStep)), Special(GLUT_KEY_RIGHT, kAny, Do(Act::kStep))},
         kOnWatch},
        {"Enter", "take over (-PLAY)", 0, {Char(13, kAny, Do(Act::kTakeOver))}, kOnWatch},
        {"middle button", "pause, go on", 0, {}, kOnWatch, {Button(GLUT_MIDDLE_BUTTON, kNotCtrlOrShift, Do(Act::kHold))}},
        {"Mouse", "", kEveryGame, {}},
        {"pointer off centre", "the active views turn", kPlainGame, {}},
        {"left, right button", "spin the view under it", kPlainGame, {}},
        {"Shift + button", "spin ten times faster", kPlainGame, {}},
        {"left drag", "turn the view under the pointer", kPlayed, {}},
        {"Shift + left drag, right drag", "spin it about the axis out of the screen", kPlayed, {}},
        {"middle button", "pause, resume", kEveryGame, {}, kInGame,
         {Button(GLUT_MIDDLE_BUTTON, kNotCtrlOrShift, Do(Act::kPause))}},
        {"Ctrl + left", "only this view turns", kPlainGame, {}},
        {"Ctrl + left", "only this view turns (-MULTITURN: this one too)", kPlayed, {}},
        {"Ctrl + right, middle", "no view, every view turns", kPlainGame, {}},
        {"Ctrl + right", "no view turns", kPlayed, {}},
        {"Ctrl + middle", "every view turns", kPlayed, {}},
    };
}

// Compares the whole modifier mask, not single bits. Alt alone is 4 and fits kAlt, while Alt with
// Shift is 5 and fits kNotAlt instead; in the same way Ctrl with Shift is 3 and fits
// kNotCtrlOrShift.
bool ModsFit(Mods want, int mods)
{
    switch (want) {
    case Mods::kAlt: return mods == GLUT_ACTIVE_ALT;
    case Mods::kNotAlt: return mods != GLUT_ACTIVE_ALT;
    case Mods::kAny: return true;
    case Mods::kNotCtrlOrShift: return mods != GLUT_ACTIVE_CTRL && mods != GLUT_ACTIVE_SHIFT;
    }
    return false;
}

// The game a binding of a row without a chart is for: both played games for the
// game's own keys, every game for the other states' (a replay is watched in each).
unsigned BindingGames(const KeyRow& row)
{
    if (row.games != 0)
        return row.games;
    return row.where == kInGame ? (kPlayGame | kLearnGame) : kEveryGame;
}

// The live table, built on first use, so it does not depend on the order in which static objects
// are set up. The reference is writable: SetActionKeys changes bindings through it, and
// DefaultKeys replaces the whole content.
std::vector<KeyRow>& Table()
{
    static std::vector<KeyRow> table = MakeTable();
    return table;
}

// The table as MakeTable gives it, kept apart from the live one and const, so names, words and the
// chart's comparison stay the same whatever keys the player has set.
const std::vector<KeyRow>& Defaults()
{
    static const std::vector<KeyRow> table = MakeTable();
    return table;
}

// True only for the same bindings in the same order, every field compared. A key taken away and
// later given back may sit at another place in its row, and the row then counts as changed.
bool SameBindings(const std::vector<Binding>& a, const std::vector<Binding>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].key != b[i].key || a[i].special != b[i].special || a[i].mods != b[i].mods ||
            a[i].action.act != b[i].action.act || a[i].action.a != b[i].action.a ||
            a[i].action.b != b[i].action.b || a[i].action.sign != b[i].action.sign)
            return false;
    return true;
}

// The name of a binding's action, "" for one the player does not choose keys for
// (the rows no chart lists, the plain game's).
std::string NameOf(const KeyRow& row, const Binding& b)
{
    // A row shared with the plain game still gets names, since its mask includes the played games;
    // a row for the plain game alone does not.
    if (row.games == 0 || !(row.games & kPlayed))
        return "";
    const Action& a = b.action;
    std::string sign = a.sign < 0 ? "minus" : "plus";
    // The lesson has its own names for acts that both games use, so each can have its own keys:
    // kChart is "chart" in the game's row and "lesson-chart" in the lesson's. The name therefore
    // depends on the row as well as on the binding.
    bool lesson = row.games == kLearnGame;
    switch (a.act) {
    case Act::kMove: return "move-" + std::to_string(a.a) + "-" + sign;
    case Act::kTurn: return "turn-" + std::to_string(a.a) + std::to_string(a.b) + "-" + sign;
    case Act::kDrop: return "drop";
    case Act::kFalling: return "falling";
    case Act::kPause: return "pause";
    case Act::kViews: return "views";
    case Act::kChart: return lesson ? "lesson-chart" : "chart";
    case Act::kQuit: return "quit";
    case Act::kNewGame: return lesson ? "lesson-new-game" : "new-game";
    case Act::kSkip: return "lesson-skip";
    case Act::kRestart: return "lesson-restart";
    case Act::kLessonText: return "lesson-text";
    case Act::kMenu: return "menu";
    case Act::kFullscreen: return "fullscreen";
    case Act::kMute: return "mute";
    case Act::kUndo: return "undo";
    case Act::kStartAgain: return "start-again";
    case Act::kLayerMap: return "layer-map";
    default: return "";
    }
}

// One key and its X-style name. The code alone does not identify a key; code and special flag
// together do.
struct XName {
    int key;
    bool special;
    const char* name;
};

// Read in both directions, by XKeyName and KeyOfXName, so a key and a name should each occur once.
// Letters, digits and F1 to F12 are missing here because those two functions work them out.
const XName kXNames[] = {
    {' ', false, "space"},       {'!', false, "exclam"},      {'"', false, "quotedbl"},
    {'#', false, "numbersign"},  {'$', false, "dollar"},      {'%', false, "percent"},
    {'&', false, "ampersand"},   {'\'', false, "apostrophe"}, {'(', false, "parenleft"},
    {')', false, "parenright"},  {'*', false, "asterisk"},    {'+', false, "plus"},
    {',', false, "comma"},       {'-', false, "minus"},       {'.', false, "period"},
    {'/', false, "slash"},       {':', false, "colon"},       {';', false, "semicolon"},
    {'<', false, "less"},        {'=', false, "equal"},       {'>', false, "greater"},
    {'?', false, "question"},    {'@', false, "at"},          {'[', false, "bracketleft"},
    {'\\', false, "backslash"},  {']', false, "bracketright"}, {'^', false, "asciicircum"},
    {'_', false, "underscore"},  {'`', false, "grave"},       {'{', false, "braceleft"},
    {'|', false, "bar"},         {'}', false, "braceright"},  {'~', false, "asciitilde"},
    {13, false, "Return"},       {27, false, "Escape"},       {'\t', false, "Tab"},
    {'\b', false, "BackSpace"},  {127, false, "Delete"},       {26, false, "Ctrl+Z"},
    {GLUT_KEY_LEFT, true, "Left"}, {GLUT_KEY_RIGHT, true, "Right"}, {GLUT_KEY_UP, true, "Up"},
    {GLUT_KEY_DOWN, true, "Down"}, {GLUT_KEY_PAGE_UP, true, "Prior"}, {GLUT_KEY_PAGE_DOWN, true, "Next"},
    {GLUT_KEY_HOME, true, "Home"}, {GLUT_KEY_END, true, "End"},   {GLUT_KEY_INSERT, true, "Insert"},
};

// The words of the row that holds an action's first binding.
const KeyRow* RowOf(const std::string& action)
{
    for (const KeyRow& row : Table())
        for (const Binding& b : row.bindings)
            if (NameOf(row, b) == action)
                return &row;
    return nullptr;
}

// Whether two bindings of one key could both answer the same press. kAlt and kNotAlt exclude each
// other, so "4" can move while "Alt+4" turns; kAny clashes with everything.
bool ModsMeet(Mods a, Mods b)
{
    return a == Mods::kAny || b == Mods::kAny || a == b;
}

}  // namespace

const std::vector<KeyRow>& KeyTable()
{
    return Table();
}

// The name under which a key is stored and read back by KeyOfXName, "" for a key that has none.
// For the screen, KeyName gives friendlier words: Page Up is "Prior" here.
std::string XKeyName(int key, bool special)
{
    for (const XName& x : kXNames)
        if (x.key == key && x.special == special)
            return x.name;
    // GLUT numbers F1 to F12 consecutively, so the distance from F1 plus 1 is the number in the
    // name.
    if (special && key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12)
        return "F" + std::to_string(key - GLUT_KEY_F1 + 1);
    if (!special && ((key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')))
        return std::string(1, static_cast<char>(key));
    return "";
}

// The reverse of XKeyName, also taking the keypad's names. Use key and special only when it
// returns true: on failure special has been overwritten and key may have been too.
bool KeyOfXName(const std::string& name, int* key, bool* special)
{
    for (const XName& x : kXNames)
        if (name == x.name) {
            *key = x.key;
            *special = x.special;
            return true;
        }
    *special = false;
    // A single character counts only if XKeyName has a name for it, which admits "+" as well as
    // "plus" and refuses bytes outside ASCII. The cast keeps such bytes from becoming negative
    // codes. "F" ends here as the letter, before the function keys are tried.
    if (name.size() == 1 && !XKeyName(static_cast<unsigned char>(name[0]), false).empty()) {
        *key = static_cast<unsigned char>(name[0]);
        return true;
    }
    // Keypad digits become the plain digit characters, so "KP_4" is the same key as "4" to the
    // table and to the check for keys already taken.
    if (name.size() == 4 && name.compare(0, 3, "KP_") == 0 && name[3] >= '0' && name[3] <= '9') {
        *key = name[3];
        return true;
    }
    if (name == "KP_Enter") {
        *key = 13;
        return true;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12 && name != "F0" && (name.size() == 2 || name[2] >= '0')) {
            *key = GLUT_KEY_F1 + n - 1;
            *special = true;
            // Writing the number back catches trailing characters that atoi skips: "F1x" reads as
            // 1, but "1" is not "1x", so it is refused, while "F12" passes.
            return std::to_string(n) == name.substr(1);
        }
    }
    return false;
}

// The names that SetActionKeys accepts, in table order and each once, though an action may have
// bindings in several rows. They come from the defaults, so rebinding cannot reorder the list.
std::vector<std::string> ActionNames()
{
    std::vector<std::string> names;
    for (const KeyRow& row : Defaults())
        for (const Binding& b : row.bindings) {
            std::string name = NameOf(row, b);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    return names;
}

std::string ActionWords(const std::string& action)
{
    for (const KeyRow& row : Defaults())
        for (const Binding& b : row.bindings)
            if (NameOf(row, b) == action) {
                std::string words = row.words;
                const Action& a = b.action;
                // A row of moves or turns covers several actions, so its words fit none of them
                // alone. These get their own: "turn-03-minus" becomes "turn in plane 03, -".
                if (a.act == Act::kMove || a.act == Act::kTurn)
                    words = (a.act == Act::kMove ? "move along axis " + std::to_string(a.a)
                                                 : "turn in plane " + std::to_string(a.a) + std::to_string(a.b)) +
                            (a.sign < 0 ? ", -" : ", +");
                return words;
            }
    return "";
}

// The action's present keys in the form SetActionKeys takes, "Alt+" prefix included, so a list
// read here can be changed and handed back. With the default keys "turn-01-plus" gives q, Alt+0
// and Alt+Right. An unknown action gives an empty list.
std::vector<std::string> ActionKeys(const std::string& action)
{
    std::vector<std::string> keys;
    for (const KeyRow& row : Table())
        for (const Binding& b : row.bindings)
            if (NameOf(row, b) == action)
                keys.push_back((b.mods == Mods::kAlt ? "Alt+" : "") + XKeyName(b.key, b.special));
    return keys;
}

// Replaces the keys of an action and returns "", or returns a message for the player. Every key is
// checked before the first row is touched, so a refused list leaves the table as it was. An empty
// list is refused too: an action without bindings could no longer be found by RowOf, and so never
// be given keys again.
std::string SetActionKeys(const std::string& action, const std::vector<std::string>& keys)
{
    const KeyRow* home = RowOf(action);
    if (!home || keys.empty())
        return home ? "an action needs a key" : "no action is named " + action;
    // Keys without Alt act with any modifiers where the action's keys did.
    Mods plain = Mods::kNotAlt;
    for (const Binding& b : home->bindings)
        if (NameOf(*home, b) == action && b.mods == Mods::kAny)
            plain = Mods::kAny;
    // The name is made from the act, axes and sign, so bindings that share the name share the
    // action, and it does not matter which of them is copied.
    Action act{};
    for (const Binding& b : home->bindings)
        if (NameOf(*home, b) == action)
            act = b.action;
    std::vector<Binding> fresh;
    for (const std::string& given : keys) {
        // "Alt+" with nothing after it is not taken as a prefix; it goes to KeyOfXName whole and
        // is refused there.
        bool alt = given.compare(0, 4, "Alt+") == 0 && given.size() > 4;
        std::string name = alt ? given.substr(4) : given;
        Binding b{0, false, alt ? Mods::kAlt : plain, act};
        if (!KeyOfXName(name, &b.key, &b.special))
            return "no key is named " + given;
        // Only rows that can be active together with the action's first row matter, so the game
        // and the lesson may use one key for different things.
        for (const KeyRow& row : Table()) {
            // The fixed keys of the other states (the game-over screen's "r") count
            // where the action acts too.
            bool fixedThere = row.games == 0 && row.where != kInGame && (row.where & home->where);
            if (!(row.games & home->games) && !fixedThere)
                continue;
            for (const Binding& other : row.bindings) {
                std::string otherName = NameOf(row, other);
                // In a fixed row the unnamed bindings block a key, and elsewhere the named ones of
                // other actions do. Giving "drop" the key "q" is refused with "q is already the
                // key of turn in plane 01, +", while "Alt+q" is free, as q itself is bound without
                // Alt.
                bool taken = fixedThere ? otherName.empty() : !otherName.empty() && otherName != action;
                if (taken && other.key == b.key && other.special == b.special && ModsMeet(other.mods, b.mods))
                    return given + " is already the key of " + (otherName.empty() ? row.words : ActionWords(otherName));
            }
        }
        fresh.push_back(b);
    }
    // The keys it keeps stay in their rows; the new ones join its first row.
    auto same = [](const Binding& a, const Binding& b) {
        return a.key == b.key && a.special == b.special && a.mods == b.mods;
    };
    // Set to the first row that holds the action. RowOf found such a row above, so this is no
    // longer null when the new keys are added.
    KeyRow* first = nullptr;
    std::vector<Binding> kept;
    for (KeyRow& row : Table()) {
        // Tells remove_if which bindings to erase: those of this action that are not in the new
        // list. On the way it notes the ones that stay, so they are not added a second time below.
        auto dropped = [&](const Binding& b) {
            if (NameOf(row, b) != action)
                return false;
            bool keep = std::any_of(fresh.begin(), fresh.end(), [&](const Binding& f) { return same(f, b); });
            if (keep)
                kept.push_back(b);
            return !keep;
        };
        // Has to come before the erase, which may take the action's last binding out of the row
        // and leave nothing to recognise it by.
        if (!first && std::any_of(row.bindings.begin(), row.bindings.end(),
                                  [&](const Binding& b) { return NameOf(row, b) == action; }))
            first = &row;
        row.bindings.erase(std::remove_if(row.bindings.begin(), row.bindings.end(), dropped), row.bindings.end());
    }
    // Adds what no row has yet. Example: "turn-01-plus" set to "q" and "x" keeps q in its place,
    // loses Alt+0 and Alt+Right from their rows, and gets x at the end of q's row.
    for (const Binding& b : fresh)
        if (std::none_of(kept.begin(), kept.end(), [&](const Binding& k) { return same(k, b); })) {
            // Joining a row that already held the action keeps its name, since NameOf looks at the
            // row's games too.
            first->bindings.push_back(b);
            // Noting the added key makes a key given twice in the list go in once.
            kept.push_back(b);
        }
    return "";
}

// Drops every change of the player's. Pointers and references to rows or bindings taken from
// KeyTable before this call are no longer valid after it.
void DefaultKeys()
{
    Table() = MakeTable();
}

// Gives one game bit for the lookups. LEARN is tested first, so it wins when PLAY is set as well;
// with neither it is the plain game.
unsigned CurrentGame()
{
    return LEARN ? kLearnGame : PLAY ? kPlayGame : kPlainGame;
}

// Returns the first binding in table order that fits the game, the state, the key and the
// modifiers, or a default Action when none does. game and where are bit masks, and one shared bit
// is enough for a row to count.
Action FindAction(unsigned game, int key, bool special, int mods, unsigned where)
{
    for (const KeyRow& row : KeyTable()) {
        if (!(BindingGames(row) & game) || !(row.where & where))
            continue;
        for (const Binding& b : row.bindings)
            if (b.key == key && b.special == special && ModsFit(b.mods, mods))
                return b.action;
    }
    return {};
}

// The same search through the rows' mouse buttons. The middle button with Ctrl alone or Shift
// alone fits neither of its bindings, which leaves Ctrl + middle to the turning of the views.
Action FindPointerAction(unsigned game, int button, int mods, unsigned where)
{
    for (const KeyRow& row : KeyTable()) {
        if (!(BindingGames(row) & game) || !(row.where & where))
            continue;
        for (const Binding& b : row.buttons)
            if (b.key == button && ModsFit(b.mods, mods))
                return b.action;
    }
    return {};
}

// The chart's lines for a game in table order, headings such as "Mouse" included as rows with
// empty words.
std::vector<ChartLine> ChartOf(unsigned game)
{
    std::vector<ChartLine> lines;
    const std::vector<KeyRow>& table = KeyTable();
    const std::vector<KeyRow>& defaults = Defaults();
    for (size_t i = 0; i < table.size(); i++) {
        const KeyRow& row = table[i];
        if (!(row.games & game))
            continue;
        std::string keys = row.keys;
        // An untouched row shows its handwritten keys, "4 6, Left Right" for example. Once its
        // bindings differ from the default row at the same index, the text is made from them
        // instead: "drop" on space and x reads "space x".
        if (i < defaults.size() && !SameBindings(row.bindings, defaults[i].bindings)) {
            keys.clear();
            for (const Binding& b : row.bindings)
                keys += (keys.empty() ? "" : " ") + std::string(b.mods == Mods::kAlt ? "Alt+" : "") +
                        XKeyName(b.key, b.special);
        }
        lines.push_back({keys, row.words});
    }
    return lines;
}

// The key in words for the screen, with "Alt+" in front where the binding asks for Alt. A special
// key without a name shows its number, as in "special 96".
std::string KeyName(const Binding& binding)
{
    std::string name;
    if (binding.special) {
        switch (binding.key) {
        case GLUT_KEY_LEFT: name = "Left"; break;
        case GLUT_KEY_RIGHT: name = "Right"; break;
        case GLUT_KEY_UP: name = "Up"; break;
        case GLUT_KEY_DOWN: name = "Down"; break;
        case GLUT_KEY_PAGE_UP: name = "Page Up"; break;
        case GLUT_KEY_PAGE_DOWN: name = "Page Down"; break;
        case GLUT_KEY_HOME: name = "Home"; break;
        case GLUT_KEY_END: name = "End"; break;
        default:
            if (binding.key >= GLUT_KEY_F1 && binding.key <= GLUT_KEY_F12)
                name = "F" + std::to_string(binding.key - GLUT_KEY_F1 + 1);
            else
                name = "special " + std::to_string(binding.key);
            break;
        }
    } else {
        switch (binding.key) {
        case ' ': name = "space"; break;
        case 27: name = "Escape"; break;
        case 13: name = "Enter"; break;
        case '\t': name = "Tab"; break;
        case '\b': name = "BackSpace"; break;
        case 127: name = "Delete"; break;
        case 26: name = "Ctrl+Z"; break;
        default: name = std::string(1, static_cast<char>(binding.key)); break;
        }
    }
    return binding.mods == Mods::kAlt ? "Alt+" + name : name;
}

namespace {

// The names of the keys of act in game, in the table's order, each once.
std::vector<std::string> ScreenNames(unsigned game, Act act, unsigned where)
{
    std::vector<std::string> names;
    for (const KeyRow& row : KeyTable()) {
        if (!(BindingGames(row) & game) || !(row.where & where))
            continue;
        for (const Binding& b : row.bindings) {
            if (b.action.act != act)
                continue;
            std::string name = KeyName(b);
            // Capitals start after the four characters of "Alt+", so "Alt+q" becomes "Alt+Q". This
            // comes before the search for duplicates, so that n and N, both bound to a new game,
            // are shown as one "N".
            size_t first = b.mods == Mods::kAlt ? 4 : 0;
            if (name.size() > first && name[first] >= 'a' && name[first] <= 'z')
                name[first] = static_cast<char>(name[first] - 'a' + 'A');
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

}  // namespace

// Joins the names for a line of help: with the default keys, a new game on the game-over screen
// reads "Enter or N". The text is empty when the act has no key in that game and state.
std::string KeysText(unsigned game, Act act, unsigned where)
{
    std::string text;
    for (const std::string& name : ScreenNames(game, act, where))
        text += (text.empty() ? "" : " or ") + name;
    return text;
}

// For places with room for one key: the first name in table order, "Enter" in the same case, or ""
// when there is none.
std::string FirstKeyText(unsigned game, Act act, unsigned where)
{
    std::vector<std::string> names = ScreenNames(game, act, where);
    return names.empty() ? "" : names[0];
}
