#pragma once

#include <GL/gl.h>

// The raster position in window pixels, and its colour (the current colour when it
// was set); text is drawn only from a valid one.
struct RasterState {
    bool valid;
    float x, y;
    GLfloat color[4];
};

RasterState CurrentRaster();
void SetRaster(const RasterState& raster);

// The frame is finished: its text becomes the last whole frame's.
void EndTextFrame();

// What the text calls drew in the frame so far and in the last whole frame, one
// string a line, for the page's tests (Module.vierfallText()).
extern "C" const char* VierfallText();
