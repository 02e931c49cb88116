/*
 * A four-cell falling square that adds only its shape to GenPiece.
 */
#pragma once

#include "GenPiece.h"

class CubePiece : public GenPiece {
public:
    CubePiece();
};
