#pragma once

// Recording stand-ins for the GL and GLUT calls the game makes, for unit tests of
// call order. Every call is appended to Calls() with its numeric arguments; the
// matrix calls also keep real modelview and projection stacks, so matrices read
// back with glGetFloatv are the ones OpenGL would compute.

#include <array>
#include <string>
#include <vector>

namespace fakegl {

struct Call {
    std::string name;
    std::vector<double> args;
};

struct PendingTimer {
    unsigned int ms;
    void (*fn)(int);
    int value;
};

struct Callbacks {
    void (*display)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passive)(int, int) = nullptr;
    void (*idle)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*close)() = nullptr;
    void (*windowStatus)(int) = nullptr;
};

// Clears the record, the timers and the callbacks, and resets the GL state:
// identity matrices, modelview mode, blending off, window 985 x 985, no modifiers.
void Reset();

std::vector<Call>& Calls();
// The calls whose name is one of names, in order.
std::vector<Call> Only(const std::vector<std::string>& names);
// Drops the record but keeps the state.
void ClearCalls();

std::vector<PendingTimer>& Timers();
Callbacks& Registered();
std::vector<std::string>& Registrations();  // callback setters in call order

// Window size answered by glutGet, and the value glutGetModifiers answers.
extern int windowWidth;
extern int windowHeight;
extern int modifiers;
// What glutGet(GLUT_ELAPSED_TIME) answers, in milliseconds.
extern int elapsedMs;

// The texts drawn with glutBitmapString since the last ClearCalls, in order (each is
// also in Calls() as "glutBitmapString:" and the text, with the raster position and
// the font's character width as its arguments).
std::vector<std::string> Texts();
// glutBitmapLength answers this many pixels a character: about the average width of
// Helvetica 18, and of the smaller fonts.
constexpr int kCharWidth18 = 10;
constexpr int kCharWidth = 7;

// Where each text drawn since the last ClearCalls lies, in window pixels from the
// bottom left: from its raster position (or, for the stroke font, its transform) and
// the width glutBitmapLength (glutStrokeLength) answers, up to the font's ascent and
// down to its descent.
struct TextBox {
    std::string text;
    double x0, y0, x1, y1;
};
std::vector<TextBox> TextBoxes();

std::array<float, 16> Modelview();
std::array<float, 16> Projection();
std::array<float, 4> Color();  // the current colour (r, g, b, a)
bool BlendEnabled();
int MatrixMode();
size_t ProjectionDepth();  // entries on the projection stack, 1 when balanced
size_t AttribDepth();      // glPushAttrib not yet popped
std::array<int, 4> Viewport();  // as set by glViewport (985 x 985 after Reset)
size_t ModelviewDepth();  // entries on the modelview stack, 1 when balanced

}  // namespace fakegl
