// Writes the bitmap fonts that the game's text uses, Helvetica 12 and 18, as C++
// tables for the page, taken from the freeglut library the program links natively:
// the page's text then has the very glyphs and widths of the game's window.
//
// freeglut finds the font that GLUT_BITMAP_HELVETICA_12 names with fghFontByID, a
// function its library exports: a structure with the font's name, the number of
// characters, their height, a table of one glyph per character (the advance width,
// then the rows from the bottom, each (width + 7) / 8 bytes, leftmost pixel in the
// high bit) and the glyphs' origin.
#include <GL/freeglut.h>

#include <cstdio>

namespace {

struct FreeglutFont {
    const char* name;
    int quantity;
    int height;
    const unsigned char** characters;
    float xorig;
    float yorig;
};

}  // namespace

extern "C" FreeglutFont* fghFontByID(void* font);

namespace {

bool Write(const char* id, void* face)
{
    const FreeglutFont* font = fghFontByID(face);
    if (font->quantity < 128 || font->quantity > 256 || font->height < 1 || font->height > 64) {
        std::fprintf(stderr, "fontdata: %s does not look like a bitmap font\n", id);
        return false;
    }
    int rowBytesMax = 0;
    std::printf("\n// %s\nconst unsigned char k%sGlyphs[] = {\n", font->name, id);
    int offsets[256];
    int offset = 0;
    for (int c = 0; c < font->quantity; c++) {
        const unsigned char* glyph = font->characters[c];
        offsets[c] = offset;
        int width = glyph ? glyph[0] : 0;
        int bytes = 1 + font->height * ((width + 7) / 8);
        if ((width + 7) / 8 > rowBytesMax)
            rowBytesMax = (width + 7) / 8;
        std::printf("   ");
        for (int b = 0; b < bytes; b++)
            std::printf(" %d,", glyph ? glyph[b] : 0);
        std::printf("  // %d\n", c);
        offset += bytes;
    }
    std::printf("};\nconst int k%sOffsets[%d] = {", id, font->quantity);
    for (int c = 0; c < font->quantity; c++)
        std::printf("%s%d,", c % 16 == 0 ? "\n   " : " ", offsets[c]);
    std::printf("\n};\n");
    std::printf("const BitmapFont k%s = {%d, %d, %.1ff, %.1ff, k%sGlyphs, k%sOffsets};\n", id, font->quantity,
                font->height, static_cast<double>(font->xorig), static_cast<double>(font->yorig), id, id);
    return true;
}

}  // namespace

int main()
{
    std::printf("// Made by web/tools/FontData.cpp from the freeglut library; do not edit.\n"
                "#include <GL/freeglut.h>\n\n#include \"Fonts.h\"\n\nnamespace {\n");
    bool ok = Write("Helvetica12", GLUT_BITMAP_HELVETICA_12) && Write("Helvetica18", GLUT_BITMAP_HELVETICA_18);
    std::printf("\n}  // namespace\n\n"
                "const BitmapFont* FontOf(const void* face)\n{\n"
                "    if (face == GLUT_BITMAP_HELVETICA_12)\n        return &kHelvetica12;\n"
                "    if (face == GLUT_BITMAP_HELVETICA_18)\n        return &kHelvetica18;\n"
                "    return nullptr;\n}\n");
    return ok ? 0 : 1;
}
