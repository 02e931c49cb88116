#pragma once

#include <string>
#include <vector>

// How many drops with the space bar end a game with these options, worked out with
// the game's own model: the same start-up, the same unseeded generator, and after
// each drop the layer removal of the next idle call; removed gets the layers removed.
int PredictDrops(const std::vector<std::string>& args, int* removed);
