/*
 * Passes Build a lattice point, with centerstat -1 replacing a cell index.
 */
#pragma once

#include "GenPiece.h"

class TwistyPiece : public GenPiece {
public:
    TwistyPiece();
};
