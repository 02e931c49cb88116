/*
 * Its pivot is the empty fourth place of a two-by-two square.
 */
#pragma once

#include "GenPiece.h"

class TriPiece : public GenPiece {
public:
    TriPiece();
};
