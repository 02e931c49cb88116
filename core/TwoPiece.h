/*
 * The pivot is the upper cell, which is listed first.
 */
#pragma once

#include "GenPiece.h"

class TwoPiece : public GenPiece {
public:
    TwoPiece();
};
