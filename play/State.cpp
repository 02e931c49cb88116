/*
 * Keeps the single current state of the player's game and answers questions about it from a
 * constant table with one row per state. A key or click is first made into an Input, whose action
 * is looked up in the key column of the current row, and StateInput then hands it to that row's
 * handler. Enter moves from one state to another and records the move.
 */
#include "State.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "Main.h"
#include "Screens.h"
#include "Watch.h"

namespace {

PlayState state = PlayState::kPlaying;
std::vector<StateChange> changes;
const size_t kChangesKept = 64;

// The table: what each state does with a key or a click, the frame, the player gone.
// The screens' handlers are the door's (Screens.h).
const std::vector<StateRow> kStates = {
    {PlayState::kTitle, "title", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kDifficulty, "difficulty", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kCustom, "custom", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kBest, "best", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kSettings, "settings", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kKeys, "keys", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kNewKey, "new key", kOnMenus, NewKeyInput, DrawScreen, nullptr},
    {PlayState::kPauseMenu, "pause menu", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kAskOnline, "ask online", kOnMenus, MenuInput, DrawScreen, nullptr},
    {PlayState::kPlaying, "playing", kInGame, GameInput, nullptr, AwayFromGame},
    {PlayState::kLesson, "lesson", kInGame, GameInput, nullptr, AwayFromGame},
    {PlayState::kWatching, "watching", kOnWatch, GameInput, nullptr, AwayFromGame},
    {PlayState::kPaused, "paused", kInGame, GameInput, nullptr, nullptr},
    {PlayState::kAway, "away", kInGame, GameInput, nullptr, nullptr},
    {PlayState::kGameOver, "game over", kOnGameOver, GameOverInput, nullptr, nullptr},
    {PlayState::kName, "name", kOnMenus, GameOverInput, nullptr, nullptr},
};

int Modifiers()
{
    return glutGetModifiers();
}

}  // namespace

const std::vector<StateRow>& StateTable()
{
    return kStates;
}

// The state's number is the index into kStates, so the rows must stay in the enum's order; a state
// added to one needs its row at the same place in the other.
const StateRow& RowOf(PlayState s)
{
    return kStates[static_cast<size_t>(s)];
}

PlayState CurrentState()
{
    return state;
}

const char* StateName(PlayState s)
{
    return RowOf(s).name;
}

void Enter(PlayState to)
{
    PlayState from = state;
    if (from == to)
        return;
    state = to;
    // The oldest change goes before the new one is added: the 65th push leaves changes 2 to 65,
    // never more than 64.
    if (changes.size() == kChangesKept)
        changes.erase(changes.begin());
    changes.push_back({from, to});
    if (std::getenv("VIERFALL_STATE_LOG"))
        std::cerr << "state: " << StateName(from) << " -> " << StateName(to) << std::endl;
}

bool OnScreen(PlayState s)
{
    return RowOf(s).frame != nullptr;
}

bool OverState(PlayState s)
{
    return s == PlayState::kGameOver || s == PlayState::kName;
}

// Every state with a frame of its own counts as held, the title screen too; kGameOver and kName
// have none and do not.
bool HeldState(PlayState s)
{
    return s == PlayState::kPaused || s == PlayState::kAway || OnScreen(s);
}

// A replay is asked about first, so it wins over LEARN. The state is only returned; the caller has
// to Enter it.
PlayState RunningState()
{
    return Watching() ? PlayState::kWatching : LEARN ? PlayState::kLesson : PlayState::kPlaying;
}

// The keys of the game itself are found with their modifiers (Alt turns); the other
// columns' with none.
Input KeyInput(int key, bool special)
{
    Input in;
    in.key = key;
    in.special = special;
    unsigned where = RowOf(state).keys;
    in.action = FindAction(CurrentGame(), key, special, where == kInGame ? Modifiers() : 0, where);
    return in;
}

Input ButtonInput(int button, int x, int y)
{
    Input in;
    in.key = button;
    in.button = true;
    in.x = x;
    in.y = y;
    // GLUT knows the modifiers only during an input callback, so this must be called from one.
    in.action = FindPointerAction(CurrentGame(), button, Modifiers(), RowOf(state).keys);
    return in;
}

bool StateInput(const Input& in)
{
    const StateRow& row = RowOf(state);
    return row.input && row.input(in);
}

const std::vector<StateChange>& StateChanges()
{
    return changes;
}

void ClearState()
{
    // Set directly, not through Enter, which would record and log the reset as a change.
    state = PlayState::kPlaying;
    changes.clear();
}
