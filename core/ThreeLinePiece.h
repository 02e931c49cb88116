/*
 * Its pivot is the middle cell, with one on either side.
 */
#pragma once

#include "GenPiece.h"

class ThreeLinePiece : public GenPiece {
public:
    ThreeLinePiece();
};
