// What the page asks of the game, for what it does around it (web/glut.js).
#include "Lessons.h"
#include "Main.h"
#include "Play.h"

// The page pauses the game when its tab is hidden or its window loses the focus, with
// the game's own pause as the player gives it: "b" under -PLAY, the middle button
// (2) in the plain game. Only a running game is paused (0: none to pause); a paused
// one stays paused, and the player resumes it as ever.
extern "C" int VierfallPauseBy()
{
    if (gameon != 1)
        return 0;  // over, or paused already (the pause, the chart of keys)
    return PLAY ? 'b' : 2;
}

// Whether Tab is a key of the game (-LEARN's next lesson); else it is the page's, and
// moves the focus.
extern "C" int VierfallTakesTab()
{
    return LEARN;
}
