#include "Shared.h"

#include <GL/gl.h>

namespace {

// c / 255.0 in double precision rounded to float, for every channel value c; worked
// out once, since every corner of every cell of every frame sets its colour here.
struct Channels {
    float unit[256];
    constexpr Channels() : unit()
    {
        for (int c = 0; c < 256; c++)
            unit[c] = static_cast<float>(c / 255.0);
    }
};
constexpr Channels kChannels;

}  // namespace

void cpack(long hexad)
{
    glColor3f(kChannels.unit[hexad & 0xFF], kChannels.unit[(hexad >> 8) & 0xFF],
              kChannels.unit[(hexad >> 16) & 0xFF]);
}

void rot(float degrees, char axis)
{
    switch (axis) {
    case 'x': glRotatef(degrees, 1.0f, 0.0f, 0.0f); break;
    case 'y': glRotatef(degrees, 0.0f, 1.0f, 0.0f); break;
    case 'z': glRotatef(degrees, 0.0f, 0.0f, 1.0f); break;
    default: break;
    }
}

void getmatrix(float* mat)
{
    glGetFloatv(GL_MODELVIEW_MATRIX, mat);
}
