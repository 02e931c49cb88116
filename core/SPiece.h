/*
 * Supplies four cells, a colour and a turning cell to GenPiece.
 */
#pragma once

#include "GenPiece.h"

class SPiece : public GenPiece {
public:
    SPiece();
};
