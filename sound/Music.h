#pragma once

#include <vector>

// The game's tunes: loops written as notes here and synthesised, a lead over a bass;
// the game's faster at each level, the title screen's slower and calmer.

// Beats per minute at level (the speed-ups so far, 0 at the start): 112, rising by 6
// a level to 180 at most.
int MusicTempo(int level);
// One whole loop at level, rate samples per second, from -1 to 1; it starts and ends
// at zero, so that it loops without a click.
std::vector<float> MusicLoop(int level, int rate);
// The title screen's loop, as MusicLoop's.
std::vector<float> TitleLoop(int rate);
