// Bitmap text as freeglut draws it, for the browser's GL, which has neither bitmaps
// nor a raster position: glRasterPos2i, glutBitmapString and glutBitmapLength with
// freeglut's own Helvetica glyphs. The set pixels of each glyph row are drawn as
// quads one glyph pixel high in window pixels, in the raster colour; a glyph pixel is
// as many window pixels as the page has to the CSS pixel (web/Density.cpp).
#include "Text.h"

#include <GL/freeglut.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Batch.h"
#include "Density.h"
#include "Fonts.h"

extern "C" {
void __real_glMatrixMode(GLenum mode);
void __real_glLoadIdentity();
void __real_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glGetIntegerv(GLenum pname, GLint* params);
}

namespace {

// The state GL itself starts with: a valid position at the window's origin, in white.
RasterState raster = {true, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}};

std::string frameText;
std::string lastFrameText;
// Each string's box in window pixels, "left bottom width height text" a line.
std::string framePlaces;
std::string lastFramePlaces;

using Point = WindowPoint;

// The point in times the 4 x 4 column-major matrix m.
void Transform(const GLfloat* m, const GLfloat* in, GLfloat* out)
{
    for (int r = 0; r < 4; r++)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// The glyph's first byte is its width in pixels, and its rows follow. Null for a character past
// the end of the font.
const unsigned char* Glyph(const BitmapFont& font, unsigned char c)
{
    if (c >= font.quantity)
        return nullptr;
    return font.glyphs + font.offsets[c];
}

// Two triangles for each run of set pixels in the glyph's rows, at window pixel
// (left, bottom) for the glyph's lower left corner, each pixel of the glyph a square
// of scale window pixels (the page's density), its edges on whole pixels.
void GlyphRuns(const BitmapFont& font, const unsigned char* glyph, int left, int bottom, float scale,
               std::vector<Point>* out)
{
    auto at = [scale](int n) { return std::round(static_cast<float>(n) * scale); };
    int width = glyph[0];
    int rowBytes = (width + 7) / 8;
    for (int row = 0; row < font.height; row++) {
        const unsigned char* bits = glyph + 1 + row * rowBytes;
        int x = 0;
        while (x < width) {
            if (!(bits[x / 8] & (0x80 >> (x % 8)))) {
                x++;
                continue;
            }
            int start = x;
            while (x < width && (bits[x / 8] & (0x80 >> (x % 8))))
                x++;
            GLfloat x0 = static_cast<GLfloat>(left) + at(start);
            GLfloat x1 = static_cast<GLfloat>(left) + at(x);
            GLfloat y0 = static_cast<GLfloat>(bottom) + at(row);
            GLfloat y1 = static_cast<GLfloat>(bottom) + at(row + 1);
            Point quad[6] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
            out->insert(out->end(), quad, quad + 6);
        }
    }
}

}  // namespace

void DrawWindowTriangles(const std::vector<WindowPoint>& points, const GLfloat* drawColor)
{
    if (points.empty())
        return;
    FlushBatch();
    GLint viewport[4];
    __real_glGetIntegerv(GL_VIEWPORT, viewport);
    GLenum mode = CurrentMatrixMode();
    __real_glMatrixMode(GL_PROJECTION);
    __real_glPushMatrix();
    __real_glLoadIdentity();
    __real_glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    __real_glMatrixMode(GL_MODELVIEW);
    __real_glPushMatrix();
    __real_glLoadIdentity();
    __real_glColor4f(drawColor[0], drawColor[1], drawColor[2], drawColor[3]);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Point), &points[0].x);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(points.size()));
    glDisableClientState(GL_VERTEX_ARRAY);

    const GLfloat* color = CurrentColor();
    __real_glColor4f(color[0], color[1], color[2], color[3]);
    __real_glPopMatrix();
    __real_glMatrixMode(GL_PROJECTION);
    __real_glPopMatrix();
    __real_glMatrixMode(mode);
}

WindowTransform WindowTransform::Current()
{
    WindowTransform t;
    glGetFloatv(GL_MODELVIEW_MATRIX, t.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, t.projection);
    __real_glGetIntegerv(GL_VIEWPORT, t.viewport);
    return t;
}

bool WindowTransform::Apply(GLfloat x, GLfloat y, GLfloat z, float* windowX, float* windowY) const
{
    GLfloat object[4] = {x, y, z, 1.0f};
    GLfloat eye[4];
    GLfloat clip[4];
    Transform(modelview, object, eye);
    Transform(projection, eye, clip);
    GLfloat w = clip[3];
    // Tested before the division, and written so that a NaN fails too; a point exactly on the
    // boundary passes. On failure the outputs stay untouched. For example, clip x 0 with w 1 in a
    // viewport 800 wide starting at 0 gives window x 400.
    if (!(w > 0.0f && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w))
        return false;
    *windowX = static_cast<float>(viewport[0]) + (clip[0] / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
    *windowY = static_cast<float>(viewport[1]) + (clip[1] / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    return true;
}

// Returns a copy, which a caller can hand back to SetRaster to undo later moves of the position.
RasterState CurrentRaster()
{
    return raster;
}

void SetRaster(const RasterState& state)
{
    raster = state;
}

void EndTextFrame()
{
    lastFrameText.swap(frameText);
    frameText.clear();
    lastFramePlaces.swap(framePlaces);
    framePlaces.clear();
}

void NoteFrameText(const unsigned char* string)
{
    frameText += reinterpret_cast<const char*>(string);
    frameText += '\n';
}

void NoteFramePlace(float left, float bottom, float width, float height, const unsigned char* string)
{
    if (std::strchr(reinterpret_cast<const char*>(string), '\n'))
        return;
    char box[96];
    std::snprintf(box, sizeof box, "%.0f %.0f %.0f %.0f ", std::floor(left), std::floor(bottom), width, height);
    framePlaces += box;
    framePlaces += reinterpret_cast<const char*>(string);
    framePlaces += '\n';
}

extern "C" {

// The pointer holds only until the next EndTextFrame, which swaps and clears the strings.
const char* VierfallText()
{
    return lastFrameText.c_str();
}

const char* VierfallTextPlaces()
{
    return lastFramePlaces.c_str();
}

void glRasterPos2i(GLint x, GLint y)
{
    // Outside the view volume the position is not valid and no text is drawn from it.
    float windowX = 0.0f;
    float windowY = 0.0f;
    raster.valid = WindowTransform::Current().Apply(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f,
                                                    &windowX, &windowY);
    if (raster.valid) {
        raster.x = windowX;
        raster.y = windowY;
    }
    // The colour is taken even when the position is invalid, while x and y then keep their old
    // values.
    const GLfloat* color = CurrentColor();
    for (int i = 0; i < 4; i++)
        raster.color[i] = color[i];
}

void glutBitmapString(void* face, const unsigned char* string)
{
    const BitmapFont* font = FontOf(face);
    if (!font || !string || !raster.valid)
        return;
    NoteFrameText(string);
    std::vector<Point> points;
    float scale = Density();
    float startX = raster.x;
    NoteFramePlace(raster.x, raster.y - font->yorig * scale, static_cast<float>(glutBitmapLength(face, string)) * scale,
                   static_cast<float>(font->height) * scale, string);
    for (const unsigned char* c = string; *c != '\0'; c++) {
        if (*c == '\n') {
            raster.x = startX;
            raster.y -= static_cast<float>(font->height) * scale;
            continue;
        }
        const unsigned char* glyph = Glyph(*font, *c);
        if (!glyph)
            continue;
        int left = static_cast<int>(std::floor(raster.x - font->xorig * scale));
        int bottom = static_cast<int>(std::floor(raster.y - font->yorig * scale));
        GlyphRuns(*font, glyph, left, bottom, scale, &points);
        raster.x += static_cast<float>(glyph[0]) * scale;
    }
    DrawWindowTriangles(points, raster.color);
}

int glutBitmapLength(void* face, const unsigned char* string)
{
    const BitmapFont* font = FontOf(face);
    if (!font || !string)
        return 0;
    // The longest line, as freeglut measures it.
    int longest = 0;
    int line = 0;
    for (const unsigned char* c = string; *c != '\0'; c++) {
        if (*c == '\n') {
            longest = line > longest ? line : longest;
            line = 0;
            continue;
        }
        const unsigned char* glyph = Glyph(*font, *c);
        if (glyph)
            line += glyph[0];
    }
    // The last line has no newline to close it, so it is compared here.
    return line > longest ? line : longest;
}

int glutBitmapWidth(void* face, int character)
{
    const BitmapFont* font = FontOf(face);
    // The range is checked before the cast to unsigned char, which would otherwise turn 256 into
    // 0.
    if (!font || character < 0 || character > 255)
        return 0;
    const unsigned char* glyph = Glyph(*font, static_cast<unsigned char>(character));
    return glyph ? glyph[0] : 0;
}

void glutBitmapCharacter(void* face, int character)
{
    // 0 is refused as well, since it would end the string built below.
    if (character < 1 || character > 255)
        return;
    unsigned char text[2] = {static_cast<unsigned char>(character), 0};
    // A newline passed alone moves the position down one line and leaves x as it was, because the
    // line starts at the current x.
    glutBitmapString(face, text);
}

}  // extern "C"
