/*
 * Holds one point's four coordinates in a heap array that the point owns, and moves, turns, prints
 * and draws them. Plot draws what Project computes, so both give the same vertex.
 */
#include "FourD.h"

#include <GL/gl.h>

#include <iostream>
#include <new>

#include "Asserts.h"

FourD::FourD(float* newpt) : pt(new (std::nothrow) float[4])
{
    Assert(pt != nullptr, "Ran out of memory!!!");
    for (int k = 0; k < 4; k++)
        pt[k] = newpt[k];
}

FourD::FourD(float x, float y, float z, float w) : pt(new float[4]{x, y, z, w}) {}

FourD::FourD() : pt(new float[4]) {}

FourD::~FourD()
{
    delete[] pt;
}

void FourD::Translate(float xx, float yy, float zz, float ww)
{
    pt[0] += xx;
    pt[1] += yy;
    pt[2] += zz;
    pt[3] += ww;
}

// With sign 1, an offset of (2, 1) from the centre becomes (1, -2). t keeps the old dir coordinate
// because the dude line still needs it after pt[dir] has been overwritten.
void FourD::Rotate(FourD* center, int dir, int dude, int sign)
{
    FourD& c = *center;
    // Both centre reads come first, so a bad axis ends the program before anything moves.
    float cdir = c[dir];
    float cdude = c[dude];
    float s = static_cast<float>(sign);
    float t = pt[dir];
    pt[dir] = (pt[dude] - cdude) * s + cdir;
    pt[dude] = (t - cdir) * (-s) + cdude;
}

void FourD::Output()
{
    for (int k = 0; k < 4; k++)
        std::cout << pt[k] << ' ';
    std::cout << std::endl;
}

void FourD::Plot(int* axis, float* dist)
{
    float v[3];
    Project(axis, dist, v);
    glVertex3fv(v);
}

void FourD::Project(const int* axis, const float* dist, float* v) const
{
    for (int i = 0; i < 3; i++)
        v[i] = static_cast<float>(static_cast<double>(pt[axis[i]]) - 0.001 * dist[i]);
}
