#pragma once

#include <cstdint>

struct BitBoard;

// What a pile looks like to a player, measured on the layers of a BitBoard (one set
// of filled columns per layer, layer 0 first).
struct Features {
    int top = 0;          // layers up to the highest filled spot
    int holes = 0;        // empty spots with a filled spot above them in their column
    int holeLayers = 0;   // layers with at least one such spot
    int rowTrans = 0;     // filled/empty changes between neighbours along axes 0-2, walls filled, up to the top
    int colTrans = 0;     // filled/empty changes along the fall axis, the floor filled
    int wells = 0;        // open spots walled on all six sides, each counted once per well spot on it and above
    int heightSum = 0;    // the heights of all columns
};

void Measure(const BitBoard& b, const uint64_t* layers, Features& f);

// The weights of one player: what a pile and a landing are worth to it.
struct Weights {
    double landing;     // per layer of the piece's middle above the floor
    double eroded;      // per removed layer times the piece's cells in it
    double layers;      // per removed layer
    double rowTrans, colTrans, holes, holeLayers, wells, heightSum, top;
};

// Weights of the full player and of the plain one (holes, landing height, wells,
// row and column transitions).
const Weights& SearchWeights();
const Weights& PlainWeights();

// The worth of a landing: lowest and highest layer of the piece where it rests,
// layers it removed, its cells in them, and the pile it leaves.
double Worth(const Weights& w, int low, int high, int removed, int eroded, const Features& f);
