#pragma once

#include "Asserts.h"

// A point (or offset) of four-space in drawing coordinates, single precision.
class FourD {
public:
    // Copies newpt[0..3]. Ends the program with "Ran out of memory!!!" when the
    // coordinate storage can't be had.
    explicit FourD(float* newpt);
    FourD(float x, float y, float z, float w);
    FourD();  // coordinates left unset
    ~FourD();
    FourD(const FourD&) = delete;
    FourD& operator=(const FourD&) = delete;

    // Coordinate i; any i outside 0..3 ends the program with "FourD array index out of range".
    float& operator[](int i)
    {
        if (i < 0 || i > 3)
            Assert(0, "FourD array index out of range");
        return pt[i];
    }
    void Translate(float xx, float yy, float zz, float ww);
    // Quarter turn in the plane (dir, dude) about center: offset (a, b) becomes (sign*b, -sign*a).
    void Rotate(FourD* center, int dir, int dude, int sign);
    void Output();
    // Emits one vertex: component i is pt[axis[i]] - 0.001 * dist[i].
    void Plot(int* axis, float* dist);
    // The vertex Plot would emit, written to v[0..2].
    void Project(const int* axis, const float* dist, float* v) const;

private:
    float* pt;
};
