/*
 * The tallest column here: its offsets span four layers, 3 to 0.
 */
#pragma once

#include "GenPiece.h"

class StraightPiece : public GenPiece {
public:
    StraightPiece();
};
