#pragma once

#include <vector>

// The game's tune: a loop written as notes here and synthesised, a lead over a bass,
// faster at each level.

// Beats per minute at level (the speed-ups so far, 0 at the start): 112, rising by 6
// a level to 180 at most.
int MusicTempo(int level);
// One whole loop at level, rate samples per second, from -1 to 1; it starts and ends
// at zero, so that it loops without a click.
std::vector<float> MusicLoop(int level, int rate);
