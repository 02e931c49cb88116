#pragma once

// Read-only access to private fields for the unit tests. The game's classes name
// this struct as their friend; it must have one definition in the test program, so
// every test that needs a private field adds its accessor here.

#include "Board.h"
#include "FourD.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Rotor.h"

struct Inspect {
    static FourD& Corner(const Hyper& h, int i) { return *h.pts[i]; }
    static int Color(const Hyper& h) { return h.color; }

    static const signed char* Grid(const Board& b) { return b.boardarray; }
    static DList<Hyper>* Pile(const Board& b) { return b.fallen; }
    static FourD& Bottom(const Board& b, int k) { return *b.bottom[k]; }
    static FourD& Top(const Board& b, int k) { return *b.top[k]; }

    static int NumCubes(const GenPiece& p) { return p.numcubes; }
    static Hyper* Cube(const GenPiece& p, int i) { return p.cubes[i]; }
    static FourD& Center(const GenPiece& p) { return *p.center; }
    static int CenterStat(const GenPiece& p) { return p.centerstat; }

    static int LeftDown(const Rotor& r) { return r.isMouseLeftDown; }
    static int RightDown(const Rotor& r) { return r.isMouseRightDown; }
    static int ShiftDown(const Rotor& r) { return r.isShiftDown; }
    static int Active(const Rotor& r) { return r.active; }
    static int MouseX(const Rotor& r) { return r.mouseX; }
    static int MouseY(const Rotor& r) { return r.mouseY; }
};
