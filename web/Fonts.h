#pragma once

// A bitmap font as freeglut keeps it. Glyph c starts at glyphs[offsets[c]]: its
// advance width w, then height rows from the bottom one up, each (w + 7) / 8 bytes
// with the leftmost pixel in the high bit. (xorig, yorig) is the glyph's origin.
struct BitmapFont {
    int quantity;
    int height;
    float xorig;
    float yorig;
    const unsigned char* glyphs;
    const int* offsets;
};

// The font a GLUT_BITMAP_... name stands for, or null when the page has no such font
// (made by web/tools/FontData.cpp from the freeglut library into the build).
const BitmapFont* FontOf(const void* face);

// A stroke font as freeglut keeps it, in three tables: character c has strips
// strips[first] .. strips[first + count - 1], strip s the points points[s.first] ..,
// drawn as one line strip each; then the pen moves right by the advance.
struct StrokePoint {
    float x, y;
};

struct StrokeStrip {
    int first;
    int count;
};

struct StrokeChar {
    bool present;
    float advance;
    int first;
    int count;
};

struct StrokeFont {
    int quantity;
    float height;
    const StrokeChar* chars;
    const StrokeStrip* strips;
    const StrokePoint* points;
};

// The font a GLUT_STROKE_... name stands for, or null when the page has no such font.
const StrokeFont* StrokeFontOf(const void* face);
