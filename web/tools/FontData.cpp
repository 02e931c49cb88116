// Writes the fonts that the game's text uses, the bitmap fonts Helvetica 12 and 18
// and the stroke font Roman, as C++ tables for the page, taken from the freeglut
// library the program links natively: the page's text then has the very glyphs and
// widths of the game's window.
//
// freeglut finds the font that GLUT_BITMAP_HELVETICA_12 names with fghFontByID, a
// function its library exports: a structure with the font's name, the number of
// characters, their height, a table of one glyph per character (the advance width,
// then the rows from the bottom, each (width + 7) / 8 bytes, leftmost pixel in the
// high bit) and the glyphs' origin.
//
// Its stroke font Roman is the structure fgStrokeRoman, which the library exports
// too: the font's name, the number of characters, their height and a table of one
// character each (or none): the advance width and the line strips, each a number of
// (x, y) points.
#include <GL/freeglut.h>

#include <cstdio>
#include <string>

namespace {

struct FreeglutFont {
    const char* name;
    int quantity;
    int height;
    const unsigned char** characters;
    float xorig;
    float yorig;
};

struct FreeglutStrokePoint {
    GLfloat x;
    GLfloat y;
};

struct FreeglutStrokeStrip {
    int number;
    const FreeglutStrokePoint* points;
};

struct FreeglutStrokeChar {
    GLfloat right;
    int number;
    const FreeglutStrokeStrip* strips;
};

struct FreeglutStrokeFont {
    const char* name;
    int quantity;
    GLfloat height;
    const FreeglutStrokeChar** characters;
};

}  // namespace

extern "C" FreeglutFont* fghFontByID(void* font);
extern "C" const FreeglutStrokeFont fgStrokeRoman;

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

// A float as a C++ literal that reads back as the same float.
std::string Float(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out + "f";
}

// The stroke font as three tables: the points of every strip, the strips (first
// point, number of points) and the characters (advance, first strip, number of
// strips; no strips and no advance for a character the font has not).
bool WriteStroke(const char* id, const FreeglutStrokeFont& font)
{
    if (font.quantity < 128 || font.quantity > 256 || !(font.height > 1.0f && font.height < 1000.0f)) {
        std::fprintf(stderr, "fontdata: %s does not look like a stroke font\n", id);
        return false;
    }
    std::printf("\n// %s\nconst StrokePoint k%sPoints[] = {\n", font.name, id);
    int points = 0;
    for (int c = 0; c < font.quantity; c++) {
        const FreeglutStrokeChar* character = font.characters[c];
        if (!character || character->number == 0)
            continue;
        std::printf("    // %d\n", c);
        for (int s = 0; s < character->number; s++) {
            const FreeglutStrokeStrip& strip = character->strips[s];
            std::printf("   ");
            for (int p = 0; p < strip.number; p++)
                std::printf(" {%s, %s},", Float(strip.points[p].x).c_str(), Float(strip.points[p].y).c_str());
            std::printf("\n");
            points += strip.number;
        }
    }
    if (points == 0)
        std::printf("    {0.0f, 0.0f},\n");
    std::printf("};\nconst StrokeStrip k%sStrips[] = {\n", id);
    int strips = 0;
    points = 0;
    for (int c = 0; c < font.quantity; c++) {
        const FreeglutStrokeChar* character = font.characters[c];
        if (!character)
            continue;
        for (int s = 0; s < character->number; s++) {
            std::printf("%s{%d, %d},", strips % 8 == 0 ? "    " : " ", points, character->strips[s].number);
            if (strips % 8 == 7)
                std::printf("\n");
            points += character->strips[s].number;
            strips++;
        }
    }
    std::printf("%s};\nconst StrokeChar k%sChars[%d] = {\n", strips % 8 == 0 ? "" : "\n", id, font.quantity);
    strips = 0;
    for (int c = 0; c < font.quantity; c++) {
        const FreeglutStrokeChar* character = font.characters[c];
        if (!character) {
            std::printf("    {false, 0.0f, 0, 0},  // %d\n", c);
            continue;
        }
        std::printf("    {true, %s, %d, %d},  // %d\n", Float(character->right).c_str(), strips, character->number,
                    c);
        strips += character->number;
    }
    std::printf("};\nconst StrokeFont k%s = {%d, %s, k%sChars, k%sStrips, k%sPoints};\n", id, font.quantity,
                Float(font.height).c_str(), id, id, id);
    return true;
}

}  // namespace

int main()
{
    std::printf("// Made by web/tools/FontData.cpp from the freeglut library; do not edit.\n"
                "#include <GL/freeglut.h>\n\n#include \"Fonts.h\"\n\nnamespace {\n");
    bool ok = Write("Helvetica12", GLUT_BITMAP_HELVETICA_12) && Write("Helvetica18", GLUT_BITMAP_HELVETICA_18) &&
              WriteStroke("Roman", fgStrokeRoman);
    std::printf("\n}  // namespace\n\n"
                "const BitmapFont* FontOf(const void* face)\n{\n"
                "    if (face == GLUT_BITMAP_HELVETICA_12)\n        return &kHelvetica12;\n"
                "    if (face == GLUT_BITMAP_HELVETICA_18)\n        return &kHelvetica18;\n"
                "    return nullptr;\n}\n\n"
                "const StrokeFont* StrokeFontOf(const void* face)\n{\n"
                "    if (face == GLUT_STROKE_ROMAN)\n        return &kRoman;\n"
                "    return nullptr;\n}\n");
    return ok ? 0 : 1;
}
