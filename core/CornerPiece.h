/*
 * A four-cell falling piece that adds only its shape to GenPiece.
 */
#pragma once

#include "GenPiece.h"

class CornerPiece : public GenPiece {
public:
    CornerPiece();
};
