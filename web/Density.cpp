// The page's text and panels in CSS pixels: on a screen of more device pixels to the
// CSS pixel (devicePixelRatio), the game's text, chart and panels, laid out in the
// pixels of the viewport it reads (glGetIntegerv), would come out that much smaller.
// The game is handed the viewport in CSS pixels instead, so its layout (the font it
// picks, the places, the boxes) is the one of a window of that size, drawn through
// its own projection over the whole canvas; web/Text.cpp draws each pixel of a glyph
// as a square of device pixels. At a ratio of 1 nothing changes.
#include "Density.h"

#include <GL/gl.h>
#include <emscripten.h>

#include <cmath>

extern "C" void __real_glGetIntegerv(GLenum pname, GLint* params);

namespace {

// web/glut.js's, which measures the pointer and the window's size by it too.
EM_JS(double, PageDensity, (), { return Module['vierfallDensity'](); });

}  // namespace

float Density()
{
    return static_cast<float>(PageDensity());
}

extern "C" void __wrap_glGetIntegerv(GLenum pname, GLint* params)
{
    __real_glGetIntegerv(pname, params);
    if (pname != GL_VIEWPORT)
        return;
    float d = Density();
    if (d == 1.0f)
        return;
    for (int i = 0; i < 4; i++)
        params[i] = static_cast<GLint>(std::lround(static_cast<float>(params[i]) / d));
}
