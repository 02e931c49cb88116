#include "Keys.h"

#include <GL/freeglut.h>

#include "Main.h"

namespace {

const unsigned kPlayed = kPlayGame | kLearnGame;

Binding Char(int key, Mods mods, Action action)
{
    return {key, false, mods, action};
}

Binding Special(int key, Mods mods, Action action)
{
    return {key, true, mods, action};
}

Action Move(int axis, int sign)
{
    return {Act::kMove, axis, 0, sign};
}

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
          Special(GLUT_KEY_F10, kAny, Do(Act::kNothing)), Special(GLUT_KEY_F11, kAny, Do(Act::kNothing)),
          Special(GLUT_KEY_F12, kAny, Do(Act::kNothing))}},
        {"Escape", "end the game", kEveryGame, {Char(27, kNotAlt, Do(Act::kQuit))}},
        {"Tab", "skip to the next lesson", kLearnGame, {Char('\t', kAny, Do(Act::kSkip))}},
        {"BackSpace", "start the lesson again", kLearnGame, {Char('\b', kAny, Do(Act::kRestart))}},
        {"F1", "the lesson's text again", kLearnGame, {Special(GLUT_KEY_F1, kAny, Do(Act::kLessonText))}},
        {"Enter or n", "after a game: a new game", kPlayGame,
         {Char(13, kAny, Do(Act::kNewGame)), Char('n', kAny, Do(Act::kNewGame)), Char('N', kAny, Do(Act::kNewGame))}},
        {"Enter", "after the last lesson: a real game", kLearnGame, {Char(13, kAny, Do(Act::kNewGame))}},
        {"Mouse", "", kEveryGame, {}},
        {"pointer off centre", "the active views turn", kPlainGame, {}},
        {"left, right button", "spin the view under it", kPlainGame, {}},
        {"Shift + button", "spin ten times faster", kPlainGame, {}},
        {"left drag", "turn the view under the pointer", kPlayed, {}},
        {"Shift + left drag, right drag", "spin it about the axis out of the screen", kPlayed, {}},
        {"middle button", "pause, resume", kEveryGame, {}},
        {"Ctrl + left", "only this view turns", kPlainGame, {}},
        {"Ctrl + left", "only this view turns (-MULTITURN: this one too)", kPlayed, {}},
        {"Ctrl + right, middle", "no view, every view turns", kPlainGame, {}},
        {"Ctrl + right", "no view turns", kPlayed, {}},
        {"Ctrl + middle", "every view turns", kPlayed, {}},
    };
}

bool ModsFit(Mods want, int mods)
{
    switch (want) {
    case Mods::kAlt: return mods == GLUT_ACTIVE_ALT;
    case Mods::kNotAlt: return mods != GLUT_ACTIVE_ALT;
    case Mods::kAny: return true;
    }
    return false;
}

// The game a binding of a row without a chart is for: both played games.
unsigned BindingGames(const KeyRow& row)
{
    return row.games == 0 ? (kPlayGame | kLearnGame) : row.games;
}

}  // namespace

const std::vector<KeyRow>& KeyTable()
{
    static const std::vector<KeyRow> table = MakeTable();
    return table;
}

unsigned CurrentGame()
{
    return LEARN ? kLearnGame : PLAY ? kPlayGame : kPlainGame;
}

Action FindAction(unsigned game, int key, bool special, int mods)
{
    for (const KeyRow& row : KeyTable()) {
        if (!(BindingGames(row) & game))
            continue;
        for (const Binding& b : row.bindings)
            if (b.key == key && b.special == special && ModsFit(b.mods, mods))
                return b.action;
    }
    return {};
}

std::vector<ChartLine> ChartOf(unsigned game)
{
    std::vector<ChartLine> lines;
    for (const KeyRow& row : KeyTable())
        if (row.games & game)
            lines.push_back({row.keys, row.words});
    return lines;
}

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
        default: name = std::string(1, static_cast<char>(binding.key)); break;
        }
    }
    return binding.mods == Mods::kAlt ? "Alt+" + name : name;
}
