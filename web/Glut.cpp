// The freeglut calls the browser's GLUT lacks besides the text (web/Text.cpp, web/Stroke.cpp).
#include <GL/freeglut.h>

// The names of the fonts, which GLUT_BITMAP_HELVETICA_12 and the others take the
// address of; web/Text.cpp and web/Stroke.cpp find the glyphs by that address.
extern "C" {
void* glutBitmapHelvetica12 = nullptr;
void* glutBitmapHelvetica18 = nullptr;
void* glutStrokeRoman = nullptr;
}

namespace {

void (*closeCallback)(void) = nullptr;

}  // namespace

extern "C" void glutCloseFunc(void (*callback)(void))
{
    closeCallback = callback;
}

// The page's canvas is never unmapped or covered as a window is: whether the player is
// away comes from the tab's visibility (web/WindowInfo.cpp), so no status is reported.
extern "C" void glutWindowStatusFunc(void (*)(int)) {}
