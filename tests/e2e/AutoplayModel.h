#pragma once

#include <array>
#include <string>
#include <vector>

// What the autoplayer must do in a game with these options, worked out in this
// process with the game's own model and the real search: the same start-up, the
// same unseeded generator, the same deals, the search on the pile as it is with the
// next kind when the deal holds one (as -AUTOPLAY and -HINT plan).

using ModelCell = std::array<int, 4>;  // a board position

// The board's geometry as the game works it out: cell lengths and the low corner.
struct ModelGeometry {
    float len[4];
    float bot[4];
};

// The resting places the search chooses for the first count pieces, each dropped
// with the space bar from where it enters; dropped gets where the first one lands.
// Cells sorted.
std::vector<std::vector<ModelCell>> ChosenPlaces(const std::vector<std::string>& args, int count,
                                                 std::vector<ModelCell>* dropped, ModelGeometry* geometry);

// The first action of the plan for the first piece, then the space bar: the cells
// where that drop leaves its piece; pieces gets the pieces laid down by then.
std::vector<ModelCell> DropAfterFirstAction(const std::vector<std::string>& args, int* pieces,
                                            ModelGeometry* geometry);
