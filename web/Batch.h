#pragma once

// The page's layer between the game's GL calls and the browser's GL emulation.
//
// The emulation turns every glBegin/glEnd into a draw call of its own, and a frame
// of the game has thousands of them. The layer takes the game's calls in place of the
// emulation (the linker sends them here: web/CMakeLists.txt wraps each name) and hands
// the primitives to the gathering the window's -PLAY frame uses too (play/Gather.h),
// which draws them here: strips and loops as separate triangles and lines in their
// order, with each vertex's colour as the emulation stores it, so that the picture,
// blending included, is the one the game's own calls draw. Any other call first draws
// what is gathered and then goes on to the emulation. The layer also keeps the state
// that the attribute stack and the text need: the current colour, the enables, the
// blending function, the matrix mode, the line width.

#include <GL/gl.h>

#include <map>

// Draws what has been gathered. Every call that changes what a draw depends on
// comes here first.
void FlushBatch();

// Off: every primitive is drawn as the game sends it, one draw call each; for
// comparing pictures and speed. On by default.
void SetBatching(bool on);

// The colour set outside glBegin/glEnd, as the emulation has it.
const GLfloat* CurrentColor();
// The caps turned on or off so far, each with its state (every cap starts off).
const std::map<GLenum, bool>& Enables();
void BlendFunction(GLenum* source, GLenum* destination);
GLenum CurrentMatrixMode();
// The width glLineWidth last asked for (1 at the start).
GLfloat CurrentLineWidth();
