#pragma once

// The twelve piece kinds as the tests expect them, one row per kind number.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CornerPiece.h"
#include "CubePiece.h"
#include "GenPiece.h"
#include "LPiece.h"
#include "SPiece.h"
#include "SimplePiece.h"
#include "StraightPiece.h"
#include "TPiece.h"
#include "ThreeLinePiece.h"
#include "TriPiece.h"
#include "TwistyPiece.h"
#include "TwoPiece.h"
#include "ZPiece.h"

template <class Kind>
GenPiece* Build()
{
    return new Kind;
}

struct KindRow {
    int kind;
    const char* name;
    GenPiece* (*make)();  // the class's own constructor
    int cells;
    int offsets[5][4];   // from the base position B, in cell order
    int centerstat;
    int lattice[4];      // the pivot B + lattice, for a negative centerstat
    unsigned color;
    unsigned dimmed;     // the colour once laid down
    int lowest;          // layer of the lowest cells, above B[3]
    int least[3];        // the narrowest board on axes 0 to 2 the kind fits on
};

inline std::ostream& operator<<(std::ostream& os, const KindRow& row)
{
    return os << row.name;
}

inline std::string KindName(const testing::TestParamInfo<KindRow>& info)
{
    return info.param.name;
}

const KindRow kKinds[12] = {
    {1, "CubePiece", Build<CubePiece>, 4,
     {{-1, 0, 0, 1}, {0, 0, 0, 1}, {-1, 0, 0, 0}, {0, 0, 0, 0}}, -1, {0, 0, 0, 1}, 0x0000FF, 0xFF00007Fu, 0, {2, 1, 1}},
    {2, "LPiece", Build<LPiece>, 4,
     {{0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 0}}, 2, {}, 0xFF0000, 0xFF7F0000u, 0, {3, 1, 1}},
    {3, "SPiece", Build<SPiece>, 4,
     {{1, 0, 0, 2}, {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}}, 1, {}, 0x00FF00, 0xFF007F00u, 0, {3, 1, 1}},
    {4, "StraightPiece", Build<StraightPiece>, 4,
     {{0, 0, 0, 3}, {0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}}, 2, {}, 0xFFFF00, 0xFF7F7F00u, 0, {1, 1, 1}},
    {5, "TPiece", Build<TPiece>, 4,
     {{0, 0, 0, 2}, {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}}, 1, {}, 0xFF00FF, 0xFF7F007Fu, 0, {3, 1, 1}},
    {6, "CornerPiece", Build<CornerPiece>, 4,
     {{0, 0, 0, 2}, {-1, 0, 0, 1}, {0, 0, 0, 1}, {0, -1, 0, 1}}, 2, {}, 0x00FFFF, 0xFF007F7Fu, 1, {2, 2, 1}},
    {7, "TwistyPiece", Build<TwistyPiece>, 4,
     {{0, 0, -1, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}, -1, {1, 1, 0, 1}, 0x666666, 0xFF333333u, 1, {3, 3, 2}},
    {8, "ZPiece", Build<ZPiece>, 5,
     {{-1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, -1, 0, 1}, {1, -1, 0, 1}}, 2, {}, 0x0066FF, 0xFF00337Fu, 1, {3, 3, 1}},
    {9, "ThreeLinePiece", Build<ThreeLinePiece>, 3,
     {{0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}}, 1, {}, 0xFF6699, 0xFF7F334Cu, 0, {1, 1, 1}},
    {10, "TriPiece", Build<TriPiece>, 3,
     {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 0}}, -1, {1, 0, 0, 1}, 0x99FF66, 0xFF4C7F33u, 0, {3, 1, 1}},
    {11, "TwoPiece", Build<TwoPiece>, 2,
     {{0, 0, 0, 1}, {0, 0, 0, 0}}, 0, {}, 0x6699FF, 0xFF334C7Fu, 0, {1, 1, 1}},
    {12, "SimplePiece", Build<SimplePiece>, 1,
     {{0, 0, 0, 0}}, 0, {}, 0x0066FF, 0xFF00337Fu, 0, {1, 1, 1}},
};
