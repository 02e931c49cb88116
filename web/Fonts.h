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
