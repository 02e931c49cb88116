#pragma once

// The views of -PLAY: each quadrant's orientation, still until the player drags in it.
// A drag turns the view like a trackball, by an amount that follows the pointer's path
// in pixels alone (so the number of motion events does not matter); a spin drag turns
// it about the axis out of the screen. Control-clicks choose which views may turn.

// Degrees a view turns for each pixel of a drag.
const float kDegreesPerPixel = 0.5f;

// The drag of (dx, dy) window pixels (y down) in quadrant q: a turn about the screen
// axis at right angles to it, by kDegreesPerPixel for each pixel of its length.
void CameraDrag(int q, int dx, int dy);
// A spin drag: a turn about the axis out of the screen, dx pixels to the right
// counter-clockwise.
void CameraSpin(int q, int dx);
// Every view back to its start.
void ResetCameras();
// Quadrant q's view takes m (16 floats in OpenGL's column order) now, and as its start.
void SetCameraStart(int q, const float* m);
// Every view's start turned so that the fall axis points up the screen and axis 0 to
// the right where the view shows them, then tilted so that each of its three axes
// shows; the views take it now.
void TurnedStartViews();
// Every view's start unturned, looking down an axis, as the plain game's; the views
// take it now.
void FlatStartViews();
// The orientation of quadrant q's view, 16 floats in OpenGL's column order.
const float* CameraMatrix(int q);

// Which views turn: all four at the start.
bool CameraActive(int q);
void SetCameraActive(int q, bool active);

// Back to the start: every view unturned and active, and unturned its start.
void ClearCameras();
