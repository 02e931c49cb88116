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

EM_JS(double, PageDensity, (), {
    var canvas = Module['canvas'];
    var css = canvas && canvas.getBoundingClientRect().width;
    return css > 0 && canvas.width > 0 ? canvas.width / css : (window.devicePixelRatio || 1);
});

}  // namespace

float Density()
{
    double d = PageDensity();
    // Within a hundredth of a whole ratio it is that ratio (the canvas's side is
    // rounded to whole device pixels).
    if (std::fabs(d - std::round(d)) < 0.01)
        d = std::round(d);
    return d >= 1.0 ? static_cast<float>(d) : 1.0f;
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
