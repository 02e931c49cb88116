/*
 * Its offsets reach -1 to 1 on axes 0 and 1.
 */
#pragma once

#include "GenPiece.h"

class ZPiece : public GenPiece {
public:
    ZPiece();
};
