// Stroke text as freeglut draws it, for the browser's GLUT, which has no stroke
// fonts: glutStrokeString, glutStrokeCharacter, glutStrokeLength and glutStrokeWidth
// with freeglut's own Roman font. Each strip of a character is a line strip, and the
// pen moves right by the character's advance (a newline: back to the line's start
// and down by the font's height), leaving the modelview matrix where freeglut's
// translations leave it.
//
// The browser draws lines one pixel wide whatever glLineWidth asks (WebGL's range is
// often just 1), so wider strokes are drawn as GL draws wide lines: each segment a
// band the line width across in window pixels, vertical for a segment that runs
// more along x, horizontal for one that runs more along y.
#include <GL/freeglut.h>

#include <cmath>
#include <vector>

#include "Batch.h"
#include "Density.h"
#include "Fonts.h"
#include "Text.h"

namespace {

// The segment (x0, y0) - (x1, y1) in window pixels as two triangles, width across.
void WideSegment(float x0, float y0, float x1, float y1, float width, std::vector<WindowPoint>* out)
{
    float half = width / 2.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    if (std::fabs(x1 - x0) >= std::fabs(y1 - y0))
        dy = half;
    else
        dx = half;
    WindowPoint a = {x0 - dx, y0 - dy, 0.0f};
    WindowPoint b = {x1 - dx, y1 - dy, 0.0f};
    WindowPoint c = {x1 + dx, y1 + dy, 0.0f};
    WindowPoint d = {x0 + dx, y0 + dy, 0.0f};
    WindowPoint quad[6] = {a, b, c, a, c, d};
    out->insert(out->end(), quad, quad + 6);
}

// Draws the characters, the first at the pen's place (x, y) in the current
// drawing's units, and moves the pen past them.
void Strokes(const StrokeFont& font, const unsigned char* string, float* x, float* y)
{
    // The width in CSS pixels, as the rest of the text (web/Density.cpp).
    float width = CurrentLineWidth() * Density();
    bool wide = width > 1.0f;
    WindowTransform transform{};
    std::vector<WindowPoint> bands;
    if (wide)
        transform = WindowTransform::Current();
    float lineStart = *x;
    for (const unsigned char* c = string; *c != '\0'; c++) {
        if (*c >= font.quantity)
            continue;
        if (*c == '\n') {
            *x = lineStart;
            *y -= font.height;
            continue;
        }
        const StrokeChar& character = font.chars[*c];
        if (!character.present)
            continue;
        for (int s = character.first; s < character.first + character.count; s++) {
            const StrokeStrip& strip = font.strips[s];
            const StrokePoint* points = font.points + strip.first;
            if (!wide) {
                glBegin(GL_LINE_STRIP);
                for (int p = 0; p < strip.count; p++)
                    glVertex3f(*x + points[p].x, *y + points[p].y, 0.0f);
                glEnd();
                continue;
            }
            for (int p = 0; p + 1 < strip.count; p++) {
                float x0, y0, x1, y1;
                if (transform.Apply(*x + points[p].x, *y + points[p].y, 0.0f, &x0, &y0) &&
                    transform.Apply(*x + points[p + 1].x, *y + points[p + 1].y, 0.0f, &x1, &y1))
                    WideSegment(x0, y0, x1, y1, width, &bands);
            }
        }
        *x += character.advance;
    }
    if (wide)
        DrawWindowTriangles(bands, CurrentColor());
}

// Where the string will be drawn from the pen's place, in window pixels: from the
// baseline, less the descenders, up by the font's height (the Roman font's capitals
// stand 119.05 units over the baseline, its descenders 33.33 under it). Text that is
// turned or partly outside the view is not noted.
void NotePlace(void* face, const StrokeFont& font, const unsigned char* string)
{
    const float descent = font.height - 119.05f;
    WindowTransform transform = WindowTransform::Current();
    auto length = static_cast<float>(glutStrokeLength(face, string));
    float x0, y0, x1, y1;
    if (!transform.Apply(0.0f, -descent, 0.0f, &x0, &y0) ||
        !transform.Apply(length, font.height - descent, 0.0f, &x1, &y1) || x1 < x0 || y1 < y0)
        return;
    NoteFramePlace(x0, y0, x1 - x0, y1 - y0, string);
}

// Draws string and moves the pen past it, as freeglut does with a translation.
void Pen(const StrokeFont& font, const unsigned char* string)
{
    float x = 0.0f;
    float y = 0.0f;
    Strokes(font, string, &x, &y);
    if (x != 0.0f || y != 0.0f)
        glTranslatef(x, y, 0.0f);
}

}  // namespace

extern "C" {

void glutStrokeString(void* face, const unsigned char* string)
{
    const StrokeFont* font = StrokeFontOf(face);
    if (!font || !string || *string == '\0')
        return;
    NoteFrameText(string);
    NotePlace(face, *font, string);
    Pen(*font, string);
}

void glutStrokeCharacter(void* face, int character)
{
    // freeglut's font has no newline character: nothing is drawn and the pen stays.
    if (character < 1 || character > 255 || character == '\n')
        return;
    const StrokeFont* font = StrokeFontOf(face);
    unsigned char text[2] = {static_cast<unsigned char>(character), 0};
    if (font)
        Pen(*font, text);
}

int glutStrokeWidth(void* face, int character)
{
    const StrokeFont* font = StrokeFontOf(face);
    if (!font || character < 0 || character >= font->quantity || !font->chars[character].present)
        return 0;
    return static_cast<int>(font->chars[character].advance + 0.5f);
}

int glutStrokeLength(void* face, const unsigned char* string)
{
    const StrokeFont* font = StrokeFontOf(face);
    if (!font || !string)
        return 0;
    // The longest line, as freeglut measures it.
    float longest = 0.0f;
    float line = 0.0f;
    for (const unsigned char* c = string; *c != '\0'; c++) {
        if (*c >= font->quantity)
            continue;
        if (*c == '\n') {
            longest = line > longest ? line : longest;
            line = 0.0f;
        } else if (font->chars[*c].present) {
            line += font->chars[*c].advance;
        }
    }
    longest = line > longest ? line : longest;
    return static_cast<int>(longest + 0.5f);
}

}  // extern "C"
