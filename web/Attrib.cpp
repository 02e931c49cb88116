// glPushAttrib and glPopAttrib, which the browser's GL lacks, for the state the game
// sets: the current colour and raster position, the enables, the blending and the
// matrix mode, the line width.
#include <GL/gl.h>

#include <map>
#include <vector>

#include "Batch.h"
#include "Text.h"

namespace {

struct Saved {
    GLbitfield mask;
    GLfloat color[4];
    RasterState raster;
    std::map<GLenum, bool> enables;
    GLenum blendSource;
    GLenum blendDestination;
    GLenum matrixMode;
    GLfloat lineWidth;
};

std::vector<Saved> stack;

}  // namespace

extern "C" {

void glPushAttrib(GLbitfield mask)
{
    Saved saved{};
    saved.mask = mask;
    const GLfloat* color = CurrentColor();
    for (int i = 0; i < 4; i++)
        saved.color[i] = color[i];
    saved.raster = CurrentRaster();
    saved.enables = Enables();
    BlendFunction(&saved.blendSource, &saved.blendDestination);
    saved.matrixMode = CurrentMatrixMode();
    saved.lineWidth = CurrentLineWidth();
    stack.push_back(saved);
}

void glPopAttrib()
{
    if (stack.empty())
        return;
    Saved saved = stack.back();
    stack.pop_back();
    if (saved.mask & GL_CURRENT_BIT) {
        glColor4f(saved.color[0], saved.color[1], saved.color[2], saved.color[3]);
        SetRaster(saved.raster);
    }
    if (saved.mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) {
        // Every cap turned on or off since the start; the colour buffer's group
        // holds only blending, the enable group all of them.
        std::map<GLenum, bool> now = Enables();
        for (const auto& entry : saved.enables)
            now.emplace(entry.first, false);
        for (const auto& entry : now) {
            GLenum cap = entry.first;
            if (!(saved.mask & GL_ENABLE_BIT) && cap != GL_BLEND)
                continue;
            auto found = saved.enables.find(cap);
            bool want = found != saved.enables.end() && found->second;
            if (want != entry.second) {
                if (want)
                    glEnable(cap);
                else
                    glDisable(cap);
            }
        }
    }
    if (saved.mask & GL_COLOR_BUFFER_BIT)
        glBlendFunc(saved.blendSource, saved.blendDestination);
    if (saved.mask & GL_TRANSFORM_BIT)
        glMatrixMode(saved.matrixMode);
    if (saved.mask & GL_LINE_BIT)
        glLineWidth(saved.lineWidth);
}

}  // extern "C"
