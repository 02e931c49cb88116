/*
 * The lone cell is also the pivot, so index 0.
 */
#pragma once

#include "GenPiece.h"

class SimplePiece : public GenPiece {
public:
    SimplePiece();
};
