#pragma once

#include <GL/gl.h>

#include <vector>

// The raster position in window pixels, and its colour (the current colour when it
// was set); text is drawn only from a valid one.
struct RasterState {
    bool valid;
    float x, y;
    GLfloat color[4];
};

RasterState CurrentRaster();
void SetRaster(const RasterState& raster);

// Where points of the current drawing land in window pixels: the modelview and
// projection matrices and the viewport, read once.
struct WindowTransform {
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];

    static WindowTransform Current();
    // False when the point lies outside the view volume.
    bool Apply(GLfloat x, GLfloat y, GLfloat z, float* windowX, float* windowY) const;
};

struct WindowPoint {
    GLfloat x, y, z;
};

// Separate triangles in window pixels, in the colour given, whatever the matrices;
// what the batch has gathered is drawn first.
void DrawWindowTriangles(const std::vector<WindowPoint>& points, const GLfloat* color);

// The frame is finished: its text becomes the last whole frame's.
void EndTextFrame();

// A string drawn in this frame, bitmap or stroke.
void NoteFrameText(const unsigned char* string);

// Where a string of one line was drawn in this frame: its box in window pixels.
void NoteFramePlace(float left, float bottom, float width, float height, const unsigned char* string);

// What the text calls drew in the frame so far and in the last whole frame, one
// string a line, for the page's tests (Module.vierfallText()).
extern "C" const char* VierfallText();

// Where each string of one line of the last whole frame was drawn, one a line:
// "left bottom width height text" in window pixels (Module.vierfallTextPlaces()).
extern "C" const char* VierfallTextPlaces();
