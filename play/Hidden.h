#pragma once

// The primitives of a kept section that can never show, worked out once for its
// vertices, whatever the view's turn.
//
// Nothing is depth tested, so a later primitive covers an earlier one; when the later
// one is opaque and covers every pixel the earlier one covers, leaving the earlier one
// out changes no pixel, whatever was drawn in between:
//
// - a strip every triangle of which has two equal corners has no area and draws
//   nothing, under any transform;
// - a filled primitive followed by an opaque one of the same mode on exactly the same
//   positions (a cell's faces along the axis a view leaves out lie on each other, as
//   do the two values of that axis) draws exactly the pixels the later one overwrites;
// - a face of a closed box (below) after which all five other faces are drawn: they
//   hold a whole side of the box towards the eye and one away from it, and either
//   covers the outline of the box, whatever the turn, as long as the rounding of
//   vertices to the renderer's grid turns no face over (FacesHold);
// - a run of quads that is an axis-aligned box, strictly inside a later opaque box
//   whose six faces are all drawn (the nested cells of a column), draws pixels the
//   later box overwrites, as long as the margin between them is wider on the screen
//   than the rounding of vertices to the pixel grid and nothing of the box is clipped:
//   the platform checks that for the transform of each draw (NestedHold).

#include <vector>

#include "Gather.h"

struct GatherHidden {
    // Without the primitives that the first two rules leave out: safe under any
    // transform, while what is drawn is opaque where it overwrites.
    std::vector<GatherPrimitive> safe;
    // Without the first faces of closed boxes as well: safe where FacesHold says so.
    std::vector<GatherPrimitive> visible;
    // Without the nested boxes as well: safe where NestedHold says so too.
    std::vector<GatherPrimitive> outermost;
    // The least extent of a closed box on x, y and z; none is when there is no box.
    bool boxes = false;
    float extent[3] = {0, 0, 0};
    // Every vertex of the section is opaque.
    bool opaque = false;
    // The bounds of every vertex of the section, on x, y and z.
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
};

// The inset of a nested box from the box that covers it, on every side, in drawing
// units; a cell's faces are pulled in by steps of 0.001.
const float kNestMargin = 0.0005f;

void FindHidden(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices,
                GatherHidden* hidden);

// Whether no face of a closed box can be turned over, or made to cross another, by the
// rounding of its corners to a grid of 2^-bits of a pixel (GL_SUBPIXEL_BITS) under
// this transform (as NestedHold's): then each side of a box covers its outline and the
// visible list draws the pixels of the safe one. A face seen exactly edge-on, its
// corners on the same points of the screen whatever the rounding, draws nothing and
// turns over nothing; one close to edge-on might, and then the check fails. The
// section must lie inside the clip volume, and the transform be affine.
bool FacesHold(const GatherHidden& hidden, const float* modelview, const float* projection, const int* viewport,
               int bits);

// Whether the outermost list draws the same pixels as the visible one under this
// transform, where FacesHold holds: modelview and projection (16 floats each, column
// order) and the viewport (x, y, width, height). The whole section must lie inside
// the clip volume, the transform must be affine, and kNestMargin must be at least a
// hundredth of a pixel on the screen in every direction: more than two steps of a
// renderer that rounds vertices to a 256th of a pixel (Mesa's), so that neither box's
// rounding can take the inner one out of the outer.
bool NestedHold(const GatherHidden& hidden, const float* modelview, const float* projection, const int* viewport);

// The capabilities any of which, enabled, may keep an opaque primitive from writing
// every pixel it covers (a test, culling, stipple, a logic op): with one on, each
// platform draws a kept section whole.
extern const GLenum kKeepingCaps[7];

// Whether blending by this function (and GL_FUNC_ADD) writes an opaque colour as it
// is, so that an opaque primitive still overwrites what is under it.
bool BlendOverwrites(GLenum sourceRGB, GLenum destinationRGB, GLenum sourceAlpha, GLenum destinationAlpha);

// The choice each platform makes for a draw of a kept section: overwrites is whether
// an opaque primitive overwrites what is under it under the state in force (no depth,
// alpha, stencil or scissor test, no culling, stipple or logic op, every colour
// written, filled polygons, and blending off or BlendOverwrites); then the transform
// decides between the safe, the visible and the outermost primitives (FacesHold with
// the renderer's bits, NestedHold).
enum GatherShown { ShowAll, ShowSafe, ShowVisible, ShowOutermost, kGatherShownCount };
GatherShown ChooseShown(const GatherHidden& hidden, bool overwrites, const float* modelview, const float* projection,
                        const int* viewport, int bits);
const std::vector<GatherPrimitive>& ShownList(GatherShown shown, const std::vector<GatherPrimitive>& all,
                                              const GatherHidden& hidden);
