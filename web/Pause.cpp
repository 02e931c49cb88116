// The page pauses the game when its tab is hidden or its window loses the focus, with
// the game's own pause as the player gives it (web/glut.js sends it): "b" under -PLAY,
// the middle button in the plain game. Only a running game is paused; a paused one
// stays paused, and the player resumes it as ever.
#include "Main.h"
#include "Play.h"

extern "C" int VierfallPauseBy()
{
    if (gameon != 1)
        return 0;  // over, or paused already (the pause, the chart of keys)
    return PLAY ? 'b' : 2;
}
