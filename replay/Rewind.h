#pragma once

#include <string>

// A game taken back to an earlier point of its own: its replay played again without
// a window, on the model alone (no capability is told anything, nothing is recorded
// or drawn), from its first deal to the point asked for.

// The replay text without its last drop and everything after it: the game as it was
// just before its last piece was dropped. "" when the text has no drop.
std::string BeforeLastDrop(const std::string& text);

struct RewoundGame {
    bool ok = false;
    std::string error;  // "line N: what is wrong" when not ok
    int layers = 0;     // layers removed
    int pieces = 0;     // pieces laid down
    int deals = 0;      // deal lines played
    int ahead = 0;      // the kind shown as the next one at the last deal, 0 for none
};

// Plays the events of text (a whole replay) on board and a new piece: board must be
// fresh (InitBoard) and dude null. At the end dude is the piece in play as the text
// leaves it, and the pile is the one its landings made, cell for cell. Games in which
// pieces fall by themselves or are replaced are not played (an error): their fall
// period would have to follow them too.
RewoundGame PlayBack(const std::string& text);
