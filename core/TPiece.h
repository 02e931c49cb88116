/*
 * Three stacked cells plus one at offset 1 on axis 0.
 */
#pragma once

#include "GenPiece.h"

class TPiece : public GenPiece {
public:
    TPiece();
};
