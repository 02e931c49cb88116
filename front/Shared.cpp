#include "Shared.h"

#include <GL/gl.h>

void cpack(long hexad)
{
    double red = static_cast<double>(hexad & 0xFF);
    double green = static_cast<double>((hexad >> 8) & 0xFF);
    double blue = static_cast<double>((hexad >> 16) & 0xFF);
    glColor3f(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
              static_cast<float>(blue / 255.0));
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
