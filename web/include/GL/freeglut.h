// The page's <GL/freeglut.h>: the browser's GLUT with the freeglut calls the game
// uses that it lacks. Their definitions are in web/Text.cpp, web/Stroke.cpp and
// web/Glut.cpp.
#pragma once

#include <GL/glut.h>

#ifdef __cplusplus
extern "C" {
#endif

// Draws the text at the raster position and moves the position past it; a newline
// starts the next line below the first one.
void glutBitmapString(void* font, const unsigned char* string);
// Draws the text in stroke letters from the origin of the current drawing and moves
// the origin past it (web/Stroke.cpp).
void glutStrokeString(void* font, const unsigned char* string);
// Kept and never called: a page has no window for the player to close.
void glutCloseFunc(void (*callback)(void));

#ifdef __cplusplus
}
#endif
