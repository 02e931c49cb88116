// The game's model without a window: the globals it reads, which the game keeps in
// front/Main.cpp, and stand-ins for the few GL calls and the one GL helper that its
// drawing members name, and the kinds made by number as the game makes them. The server never draws; these only let the model link
// without GL.

#include <stdexcept>
#include <string>

#include "Asserts.h"
#include "CornerPiece.h"
#include "CubePiece.h"
#include "LPiece.h"
#include "Main.h"
#include "SPiece.h"
#include "Shared.h"
#include "SimplePiece.h"
#include "StraightPiece.h"
#include "TPiece.h"
#include "ThreeLinePiece.h"
#include "TriPiece.h"
#include "TwistyPiece.h"
#include "TwoPiece.h"
#include "ZPiece.h"

// A set for each thread (VIERFALL_MODEL_STORAGE is thread_local in the server's build):
// each verification plays on a model of its own.
VIERFALL_MODEL_STORAGE int* DIM = nullptr;
VIERFALL_MODEL_STORAGE float* LEN = nullptr;
VIERFALL_MODEL_STORAGE Board* board = nullptr;
VIERFALL_MODEL_STORAGE float* botcorner = nullptr;
VIERFALL_MODEL_STORAGE int SHADEUNDER = 0;

// A failed check of the model ends the game's process; in the server it ends only
// the verification that met it.
void Assert(int SafeCondition, const char* ErrMsg)
{
    if (!SafeCondition)
        throw std::runtime_error(ErrMsg);
}

void Warn(int, const char*) {}

void cpack(long) {}


extern "C" {
void glBegin(unsigned int) {}
void glEnd() {}
void glBlendFunc(unsigned int, unsigned int) {}
void glColor4f(float, float, float, float) {}
void glEnable(unsigned int) {}
void glVertex3fv(const float*) {}
}

// The kinds by number, as the game makes them.
GenPiece* MakePiece(int kind)
{
    switch (kind) {
    case 1: return new CubePiece;
    case 2: return new LPiece;
    case 3: return new SPiece;
    case 4: return new StraightPiece;
    case 5: return new TPiece;
    case 6: return new CornerPiece;
    case 7: return new TwistyPiece;
    case 8: return new ZPiece;
    case 9: return new ThreeLinePiece;
    case 10: return new TriPiece;
    case 11: return new TwoPiece;
    case 12: return new SimplePiece;
    default: return nullptr;
    }
}
