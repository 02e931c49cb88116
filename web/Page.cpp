// What the page asks of the game, for what it does around it (web/glut.js).
#include "Page.h"

#include "Lessons.h"
#include "Main.h"
#include "Play.h"
#include "Recorder.h"
#include "State.h"
#include "Watch.h"

#include <string>

// The game's own pause as the player gives it: "b" under -PLAY (Escape on the pause
// menu, which goes on), the middle button (2) in the plain game, Space while a replay
// is watched; 0 when there is no game to pause. The page pauses with it when its tab
// is hidden or its window loses the focus (toggle 0: only a running game, a paused one
// stays paused), and its pause button toggles with it (toggle 1). Under -PLAY a hidden
// tab or a lost focus is the door's to pause a game, whatever key pauses, as the
// setting "pause when away" says; nothing is left for the page to press.
extern "C" int VierfallPauseBy(int toggle)
{
    if (Watching())
        return toggle || !WatchHeld() ? ' ' : 0;
    if (!toggle && CallAway())
        return 0;
    // The pause menu's game goes on by the menu's Escape.
    if (toggle && CurrentState() == PlayState::kPauseMenu)
        return 27;
    if (gameon == 0 || (!toggle && gameon != 1))
        return 0;  // over, or paused already (the pause, the chart of keys)
    return PLAY ? 'b' : 2;
}

// Whether the game is paused, by its pause or its chart of keys, or a watched replay
// is held: the page's pause button then says that it goes on.
extern "C" int VierfallPaused()
{
    if (Watching())
        return WatchHeld();
    return gameon != 0 && gameon != 1;
}

// Whether Tab is a key of the game (-LEARN's next lesson); else it is the page's, and
// moves the focus.
extern "C" int VierfallTakesTab()
{
    return LEARN;
}

// The file in the page's file system that holds the replay of the game in play or of
// the last one (-RECORD's file, else the game's in the folder of replays), for the
// page's "Save this game"; "" when the game is recorded nowhere.
extern "C" const char* VierfallReplayFile()
{
    static std::string path;
    path = LastRecording();
    return path.c_str();
}
