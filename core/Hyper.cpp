#include "Hyper.h"

#include <GL/gl.h>

#include "Asserts.h"
#include "FourD.h"
#include "Main.h"
#include "Shared.h"

bool ViewAxes(int axes, int* axis, int* notused)
{
    switch (axes) {
    case 7:  axis[0] = 0; axis[1] = 1; axis[2] = 2; *notused = 3; return true;
    case 11: axis[0] = 3; axis[1] = 0; axis[2] = 1; *notused = 2; return true;
    case 13: axis[0] = 2; axis[1] = 3; axis[2] = 0; *notused = 1; return true;
    case 14: axis[0] = 1; axis[1] = 2; axis[2] = 3; *notused = 0; return true;
    default: return false;
    }
}

namespace {

// The 24 square faces, four corners each in strip order.
const int kFaces[24][4] = {
    {0, 1, 2, 3},   {4, 5, 6, 7},   {8, 9, 10, 11}, {12, 13, 14, 15},
    {0, 1, 4, 5},   {2, 3, 6, 7},   {8, 9, 12, 13}, {10, 11, 14, 15},
    {0, 2, 4, 6},   {1, 3, 5, 7},   {8, 10, 12, 14}, {9, 11, 13, 15},
    {0, 1, 8, 9},   {2, 3, 10, 11}, {4, 5, 12, 13}, {6, 7, 14, 15},
    {0, 2, 8, 10},  {1, 3, 9, 11},  {4, 6, 12, 14}, {5, 7, 13, 15},
    {0, 4, 8, 12},  {1, 5, 9, 13},  {2, 6, 10, 14}, {3, 7, 11, 15},
};

// The colour word of corner index: each channel c less s * c / 5, where s counts the
// one bits in a row at the low end of the corner number.
long CornerColor(int color, int index)
{
    int s = (index % 2) + ((index + 1) % 4 == 0) + ((index + 1) % 8 == 0) + ((index + 1) % 16 == 0);
    unsigned int word = static_cast<unsigned int>(color);
    unsigned int red = word & 0xFFu;
    unsigned int green = (word >> 8) & 0xFFu;
    unsigned int blue = (word >> 16) & 0xFFu;
    red -= (s * red) / 5;
    green -= (s * green) / 5;
    blue -= (s * blue) / 5;
    return static_cast<long>(0xFF000000u | (blue << 16) | (green << 8) | red);
}

// The upper of the cell's two values on each drawing axis: the larger of corners 0
// and 15, whichever way a turn has left them.
void UpperValues(FourD** pts, const int* axis, float* upper)
{
    FourD& first = *pts[0];
    FourD& last = *pts[15];
    for (int i = 0; i < 3; i++) {
        int a = axis[i];
        upper[i] = (first[a] <= last[a]) ? last[a] : first[a];
    }
}

// The pull of a corner towards the cell's inside on the three drawing axes: +depth
// where the corner holds the upper value, -depth where it holds the lower.
void CornerPull(FourD& corner, const int* axis, const float* upper, float depth, float* dist)
{
    for (int i = 0; i < 3; i++) {
        dist[i] = (corner[axis[i]] == upper[i]) ? 1.0f : -1.0f;
        dist[i] *= depth;
    }
}

}  // namespace

Hyper::Hyper(float* low, float* high, int* newpos)
    : pts(new FourD*[16]), boardpos(nullptr), color(0)
{
    for (int ii = 0; ii < 16; ii++) {
        float corner[4];
        for (int jj = 0; jj < 4; jj++)
            corner[jj] = (ii & (1 << (3 - jj))) ? low[jj] : high[jj];
        pts[ii] = new FourD(corner);
    }
    boardpos = new int[4];
    for (int k = 0; k < 4; k++) {
        if (k != 3)
            Assert(newpos[k] >= 0 && newpos[k] < DIM[k], "Piece doesn't fit on board");
        boardpos[k] = newpos[k];
    }
}

Hyper::Hyper(float low, float high, int* newpos)
    : pts(new FourD*[16]), boardpos(nullptr), color(0)
{
    for (int ii = 0; ii < 16; ii++) {
        float corner[4];
        for (int jj = 0; jj < 4; jj++)
            corner[jj] = (ii & (1 << (3 - jj))) ? low : high;
        pts[ii] = new FourD(corner);
    }
    boardpos = new int[4];
    for (int k = 0; k < 4; k++) {
        if (k != 3)
            Assert(newpos[k] < DIM[k], "Piece doesn't fit on board");
        boardpos[k] = newpos[k];
    }
}

Hyper::~Hyper()
{
    for (int ii = 0; ii < 16; ii++)
        delete pts[ii];
    delete[] pts;
    delete[] boardpos;
}

void Hyper::SetColor(int newcolor)
{
    color = newcolor;
}

void Hyper::DimColor()
{
    unsigned int red = (static_cast<unsigned int>(color) & 0xFFu) / 2;
    unsigned int green = ((static_cast<unsigned int>(color) >> 8) & 0xFFu) / 2;
    unsigned int blue = ((static_cast<unsigned int>(color) >> 16) & 0xFFu) / 2;
    color = static_cast<int>(0xFF000000u | (blue << 16) | (green << 8) | red);
}

int* Hyper::GetPos()
{
    return boardpos;
}

void Hyper::Output()
{
    for (int ii = 0; ii < 16; ii++)
        pts[ii]->Output();
}

void Hyper::Translate(int dir, int sign)
{
    float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    offset[dir] = static_cast<float>(sign) * LEN[dir];
    for (int ii = 0; ii < 16; ii++)
        pts[ii]->Translate(offset[0], offset[1], offset[2], offset[3]);
    boardpos[dir] += sign;
}

void Hyper::Rotate(int* newpos, FourD* center, int dir, int dude, int sign)
{
    for (int ii = 0; ii < 16; ii++)
        pts[ii]->Rotate(center, dir, dude, sign);
    for (int k = 0; k < 4; k++)
        boardpos[k] = newpos[k];
}

void Hyper::Plot(int index, int axes)
{
    int axis[3];
    int notused;
    if (!ViewAxes(axes, axis, &notused))
        return;
    cpack(CornerColor(color, index));
    float upper[3];
    UpperValues(pts, axis, upper);
    float dist[3];
    CornerPull(*pts[index], axis, upper, static_cast<float>(DIM[notused] - boardpos[notused]), dist);
    pts[index]->Plot(axis, dist);
}

void Hyper::Drawit(int axes)
{
    int axis[3];
    int notused;
    if (!ViewAxes(axes, axis, &notused))
        return;
    // Above the board on the fall axis a cell shows only in the view that leaves that axis out.
    if (boardpos[3] >= DIM[3] && axes != 7)
        return;
    // A corner has the same colour and vertex in each of the six faces it belongs to,
    // so both are worked out once per corner, as Plot would, and the faces then issue
    // exactly the calls that Plot would.
    long colors[16];
    float vertices[16][3];
    float depth = static_cast<float>(DIM[notused] - boardpos[notused]);
    float upper[3];
    UpperValues(pts, axis, upper);
    for (int index = 0; index < 16; index++) {
        colors[index] = CornerColor(color, index);
        float dist[3];
        CornerPull(*pts[index], axis, upper, depth, dist);
        pts[index]->Project(axis, dist, vertices[index]);
    }
    for (const int* face : kFaces) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int c = 0; c < 4; c++) {
            cpack(colors[face[c]]);
            glVertex3fv(vertices[face[c]]);
        }
        glEnd();
    }
}

void Hyper::Drawit2D(int axes)
{
    if (axes != 11 && axes != 13 && axes != 14)
        return;
    float wcoord = static_cast<float>(static_cast<double>(botcorner[3]) - 0.005);
    float wcoord2 = static_cast<float>(static_cast<double>(botcorner[3]) - 0.02);
    FourD& hi = *pts[0];
    FourD& lo = *pts[15];

    float mypoints[8][3];
    for (int n = 0; n < 8; n++) {
        int m = n % 4;
        float w = (n < 4) ? wcoord : wcoord2;
        float* p = mypoints[n];
        switch (axes) {
        case 11:
            p[0] = w;
            p[1] = (m % 2 == 0) ? hi[0] : lo[0];
            p[2] = (m < 2) ? hi[1] : lo[1];
            break;
        case 13:
            p[0] = (m % 2 == 0) ? hi[2] : lo[2];
            p[1] = w;
            p[2] = (m < 2) ? hi[0] : lo[0];
            break;
        default:  // 14
            p[0] = (m % 2 == 0) ? hi[1] : lo[1];
            p[1] = (m < 2) ? hi[2] : lo[2];
            p[2] = w;
            break;
        }
    }

    glColor4f(1.0f, 1.0f, 1.0f, 0.1f);
    glBegin(GL_TRIANGLE_STRIP);
    for (int n = 0; n < 4; n++)
        glVertex3fv(mypoints[n]);
    glEnd();
    if (SHADEUNDER) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int n = 4; n < 8; n++)
            glVertex3fv(mypoints[n]);
        glEnd();
    }
}
