#pragma once

// The door's pause when away (play/Door.cpp, given to WatchWindowStatus), called for a
// tab that is hidden or a window that lost the focus: it pauses as the settings say.
// False when no door watches (the game is not -PLAY's).
bool CallAway();
