#include "Hidden.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

bool SamePosition(const GatherVertex& a, const GatherVertex& b)
{
    return std::memcmp(&a.x, &b.x, 3 * sizeof(GLfloat)) == 0;
}

bool Filled(GLenum mode)
{
    return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_QUADS;
}

// A strip that draws nothing: every triangle has two corners at the same place.
bool Flat(const GatherPrimitive& p, const std::vector<GatherVertex>& v)
{
    if (p.mode != GL_TRIANGLE_STRIP)
        return false;
    const GatherVertex* s = &v[static_cast<size_t>(p.first)];
    for (GLsizei i = 0; i + 2 < p.count; i++)
        if (!SamePosition(s[i], s[i + 1]) && !SamePosition(s[i], s[i + 2]) && !SamePosition(s[i + 1], s[i + 2]))
            return false;
    return true;
}

bool Opaque(const GatherPrimitive& p, const std::vector<GatherVertex>& v)
{
    for (GLsizei i = 0; i < p.count; i++)
        if (v[static_cast<size_t>(p.first + i)].rgba[3] != 1.0f)
            return false;
    return true;
}

uint64_t PositionsKey(const GatherPrimitive& p, const std::vector<GatherVertex>& v)
{
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(p.mode) << 32) ^ static_cast<uint64_t>(p.count);
    for (GLsizei i = 0; i < p.count; i++) {
        const GatherVertex& g = v[static_cast<size_t>(p.first + i)];
        uint32_t bits[3];
        std::memcpy(bits, &g.x, sizeof bits);
        for (uint32_t b : bits)
            h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

bool SamePositions(const GatherPrimitive& a, const GatherPrimitive& b, const std::vector<GatherVertex>& v)
{
    if (a.mode != b.mode || a.count != b.count)
        return false;
    for (GLsizei i = 0; i < a.count; i++)
        if (!SamePosition(v[static_cast<size_t>(a.first + i)], v[static_cast<size_t>(b.first + i)]))
            return false;
    return true;
}

// A run of quads (strips of four) whose corners take at most two values on each axis.
struct Box {
    size_t first, last;  // primitives [first, last)
    float values[3][2];
    int counts[3];
    bool closed;  // two values on each axis, and every face drawn opaque
};

bool Fits(Box& b, const GatherVertex* s)
{
    float values[3][2];
    int counts[3];
    std::memcpy(values, b.values, sizeof values);
    std::memcpy(counts, b.counts, sizeof counts);
    for (int k = 0; k < 4; k++) {
        const GLfloat* xyz = &s[k].x;
        for (int a = 0; a < 3; a++) {
            bool known = false;
            for (int j = 0; j < counts[a]; j++)
                known = known || std::memcmp(&values[a][j], &xyz[a], sizeof(GLfloat)) == 0;
            if (known)
                continue;
            if (counts[a] == 2)
                return false;
            values[a][counts[a]++] = xyz[a];
        }
    }
    std::memcpy(b.values, values, sizeof values);
    std::memcpy(b.counts, counts, sizeof counts);
    return true;
}

// Which face of the box the quad is, 0 to 5 (axis * 2 + high end), or -1 when it is
// not one whole face.
int FaceOf(const Box& b, const GatherVertex* s)
{
    for (int a = 0; a < 3; a++)
        for (int end = 0; end < 2; end++) {
            float plane = b.values[a][end];
            bool on = true;
            for (int k = 0; k < 4 && on; k++)
                on = std::memcmp(&(&s[k].x)[a], &plane, sizeof plane) == 0;
            if (!on)
                continue;
            // The four corners of that face, both values on each of the other two axes,
            // in the order of a strip that fills it: the first and the last opposite.
            int seen = 0;
            int bits[4];
            for (int k = 0; k < 4; k++) {
                int bit = 0;
                for (int o = 0, n = 0; o < 3; o++) {
                    if (o == a)
                        continue;
                    if (std::memcmp(&(&s[k].x)[o], &b.values[o][1], sizeof(float)) == 0)
                        bit |= 1 << n;
                    n++;
                }
                bits[k] = bit;
                seen |= 1 << bit;
            }
            return seen == 15 && (bits[0] ^ bits[3]) == 3 ? a * 2 + end : -1;
        }
    return -1;
}

}  // namespace

void FindHidden(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices,
                GatherHidden* hidden)
{
    size_t n = primitives.size();
    std::vector<char> shown(n, 1);

    // Flat strips, and filled primitives that a later opaque one on the same positions
    // overwrites.
    std::unordered_map<uint64_t, size_t> later;
    for (size_t i = n; i-- > 0;) {
        const GatherPrimitive& p = primitives[i];
        if (Flat(p, vertices)) {
            shown[i] = 0;
            continue;
        }
        if (!Filled(p.mode))
            continue;
        uint64_t key = PositionsKey(p, vertices);
        auto found = later.find(key);
        if (found != later.end() && SamePositions(p, primitives[found->second], vertices)) {
            shown[i] = 0;
            continue;
        }
        if (Opaque(p, vertices))
            later[key] = i;
    }

    // The boxes.
    std::vector<Box> boxes;
    for (size_t i = 0; i < n; i++) {
        const GatherPrimitive& p = primitives[i];
        bool quad = p.mode == GL_TRIANGLE_STRIP && p.count == 4;
        const GatherVertex* s = quad ? &vertices[static_cast<size_t>(p.first)] : nullptr;
        if (quad && !boxes.empty() && boxes.back().last == i && Fits(boxes.back(), s)) {
            boxes.back().last = i + 1;
            continue;
        }
        if (!quad)
            continue;
        Box b{};
        b.first = i;
        b.last = i + 1;
        Fits(b, s);
        boxes.push_back(b);
    }
    for (Box& b : boxes) {
        b.closed = b.counts[0] == 2 && b.counts[1] == 2 && b.counts[2] == 2;
        if (!b.closed)
            continue;
        for (int a = 0; a < 3; a++)
            if (b.values[a][0] > b.values[a][1])
                std::swap(b.values[a][0], b.values[a][1]);
        int faces = 0;
        for (size_t i = b.first; i < b.last; i++)
            if (Opaque(primitives[i], vertices)) {
                int f = FaceOf(b, &vertices[static_cast<size_t>(primitives[i].first)]);
                if (f >= 0)
                    faces |= 1 << f;
            }
        b.closed = faces == 63;
    }

    std::vector<char> safe(shown);
    hidden->boxes = false;
    for (int a = 0; a < 3; a++)
        hidden->extent[a] = INFINITY;
    for (const Box& b : boxes) {
        if (!b.closed)
            continue;
        hidden->boxes = true;
        for (int a = 0; a < 3; a++)
            hidden->extent[a] = std::min(hidden->extent[a], b.values[a][1] - b.values[a][0]);
    }

    // In a closed box, a face with every other face of the box drawn after it: the
    // other face on its axis and the four around them hold one whole side of the box
    // towards the eye and one away from it, and each side covers the box's outline.
    for (const Box& b : boxes) {
        if (!b.closed)
            continue;
        int later = 0;  // the faces drawn after the one looked at
        for (size_t i = b.last; i-- > b.first;) {
            const GatherPrimitive& p = primitives[i];
            if (!shown[i] || !Opaque(p, vertices))
                continue;
            int f = FaceOf(b, &vertices[static_cast<size_t>(p.first)]);
            if (f < 0)
                continue;
            if ((later | (1 << f)) == 63 && !(later & (1 << f)))
                shown[i] = 0;
            later |= 1 << f;
        }
    }

    // A box strictly inside a later closed box.
    std::vector<char> outermost(shown);
    for (size_t i = 0; i < boxes.size(); i++) {
        const Box& inner = boxes[i];
        float lo[3], hi[3];
        for (int a = 0; a < 3; a++) {
            lo[a] = std::min(inner.values[a][0], inner.values[a][inner.counts[a] - 1]);
            hi[a] = std::max(inner.values[a][0], inner.values[a][inner.counts[a] - 1]);
        }
        for (size_t j = i + 1; j < boxes.size(); j++) {
            const Box& outer = boxes[j];
            if (!outer.closed)
                continue;
            bool inside = true;
            for (int a = 0; a < 3 && inside; a++)
                inside = lo[a] >= outer.values[a][0] + kNestMargin && hi[a] <= outer.values[a][1] - kNestMargin;
            if (inside) {
                for (size_t k = inner.first; k < inner.last; k++)
                    outermost[k] = 0;
                break;
            }
        }
    }

    hidden->safe.clear();
    hidden->visible.clear();
    hidden->outermost.clear();
    for (size_t i = 0; i < n; i++) {
        if (safe[i])
            hidden->safe.push_back(primitives[i]);
        if (shown[i])
            hidden->visible.push_back(primitives[i]);
        if (outermost[i])
            hidden->outermost.push_back(primitives[i]);
    }
    hidden->opaque = true;
    for (const GatherVertex& v : vertices)
        hidden->opaque = hidden->opaque && v.rgba[3] == 1.0f;
    for (int a = 0; a < 3; a++) {
        hidden->low[a] = INFINITY;
        hidden->high[a] = -INFINITY;
    }
    for (const GatherVertex& v : vertices) {
        const GLfloat* xyz = &v.x;
        for (int a = 0; a < 3; a++) {
            hidden->low[a] = std::min(hidden->low[a], xyz[a]);
            hidden->high[a] = std::max(hidden->high[a], xyz[a]);
        }
    }
}

namespace {

// proj * mv in t, when both are affine (their last rows (0, 0, 0, 1)).
bool Affine(const float* mv, const float* proj, double* t)
{
    for (const float* m : {mv, proj})
        if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f)
            return false;
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            double s = 0;
            for (int k = 0; k < 4; k++)
                s += static_cast<double>(proj[k * 4 + r]) * mv[c * 4 + k];
            t[c * 4 + r] = s;
        }
    return true;
}

// Every corner of the bounds well inside the clip volume: nothing is clipped, so that
// each primitive is rasterized from its own corners.
bool Unclipped(const GatherHidden& hidden, const double* t)
{
    for (int corner = 0; corner < 8; corner++) {
        double p[3];
        for (int a = 0; a < 3; a++)
            p[a] = (corner >> a) & 1 ? hidden.high[a] : hidden.low[a];
        for (int r = 0; r < 3; r++) {
            double q = t[12 + r] + t[r] * p[0] + t[4 + r] * p[1] + t[8 + r] * p[2];
            if (!(std::fabs(q) <= 0.999))
                return false;
        }
    }
    return true;
}

}  // namespace

bool FacesHold(const GatherHidden& hidden, const float* mv, const float* proj, const int* viewport, int bits)
{
    if (!hidden.boxes)
        return true;
    double t[16];
    if (!Affine(mv, proj, t) || !Unclipped(hidden, t))
        return false;
    // Each axis on the screen, in pixels a unit, and whether it reaches none of x or
    // y at all: every product by which a coordinate on it gets there is zero, so that
    // corners that differ on it alone land on the same x (or y) however the renderer
    // sums them.
    double sx = viewport[2] / 2.0, sy = viewport[3] / 2.0;
    double axis[3][2];
    bool none[3][2];
    for (int a = 0; a < 3; a++) {
        axis[a][0] = sx * t[a * 4];
        axis[a][1] = sy * t[a * 4 + 1];
        for (int r = 0; r < 2; r++) {
            none[a][r] = true;
            for (int k = 0; k < 4; k++)
                none[a][r] = none[a][r] && (proj[k * 4 + r] == 0.0f || mv[a * 4 + k] == 0.0f);
        }
    }
    // A corner moves by at most a step of the grid on each screen axis (and the
    // renderer's arithmetic by far less than a thousandth of a pixel). A triangle of a
    // face with sides u and v, its corners moved by r at most, keeps the sign of its
    // area while |u x v| > 2 r (|u| + 2 |v|) + 4 r^2, so 4 r (|u| + |v|) + 4 r^2 does
    // for both triangles of its strip; the faces of the least box decide, since the
    // margin only grows with the sides.
    double step = std::ldexp(1.0, -std::clamp(bits, 1, 16));
    double r = step * std::sqrt(2.0) + 0.001;
    for (int a = 0; a < 3; a++) {
        int b = (a + 1) % 3, c = (a + 2) % 3;
        // Exactly edge-on: its corners on one point or one line of the screen.
        bool edgeOn = (none[b][0] && none[b][1]) || (none[c][0] && none[c][1]) || (none[b][0] && none[c][0]) ||
                      (none[b][1] && none[c][1]);
        if (edgeOn)
            continue;
        double u[2] = {axis[b][0] * hidden.extent[b], axis[b][1] * hidden.extent[b]};
        double v[2] = {axis[c][0] * hidden.extent[c], axis[c][1] * hidden.extent[c]};
        double area = std::fabs(u[0] * v[1] - u[1] * v[0]);
        double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
        if (!(area > 4 * r * (lu + lv) + 4 * r * r))
            return false;
    }
    return true;
}

bool NestedHold(const GatherHidden& hidden, const float* mv, const float* proj, const int* viewport)
{
    double t[16];
    if (!Affine(mv, proj, t))
        return false;
    if (!Unclipped(hidden, t))
        return false;
    // The least stretch of the map to window pixels, over all directions: the margin
    // must come out at least a hundredth of a pixel.
    double sx = viewport[2] / 2.0, sy = viewport[3] / 2.0;
    double a0[3] = {sx * t[0], sx * t[4], sx * t[8]};
    double a1[3] = {sy * t[1], sy * t[5], sy * t[9]};
    double b00 = 0, b11 = 0, b01 = 0;
    for (int k = 0; k < 3; k++) {
        b00 += a0[k] * a0[k];
        b11 += a1[k] * a1[k];
        b01 += a0[k] * a1[k];
    }
    double mid = (b00 + b11) / 2, half = (b00 - b11) / 2;
    double least = mid - std::sqrt(half * half + b01 * b01);
    return least > 0 && std::sqrt(least) * kNestMargin >= 0.01;
}

const GLenum kKeepingCaps[7] = {GL_DEPTH_TEST, GL_ALPHA_TEST,      GL_STENCIL_TEST, GL_COLOR_LOGIC_OP,
                                GL_CULL_FACE,  GL_POLYGON_STIPPLE, GL_SCISSOR_TEST};

bool BlendOverwrites(GLenum sourceRGB, GLenum destinationRGB, GLenum sourceAlpha, GLenum destinationAlpha)
{
    const GLenum f[4] = {sourceRGB, destinationRGB, sourceAlpha, destinationAlpha};
    for (int c = 0; c < 4; c += 2) {
        bool alpha = f[c] == GL_SRC_ALPHA && f[c + 1] == GL_ONE_MINUS_SRC_ALPHA;
        bool replace = f[c] == GL_ONE && f[c + 1] == GL_ZERO;
        if (!alpha && !replace)
            return false;
    }
    return true;
}

GatherShown ChooseShown(const GatherHidden& hidden, bool overwrites, const float* modelview, const float* projection,
                        const int* viewport, int bits)
{
    if (!overwrites)
        return ShowAll;
    if (!FacesHold(hidden, modelview, projection, viewport, bits))
        return ShowSafe;
    return NestedHold(hidden, modelview, projection, viewport) ? ShowOutermost : ShowVisible;
}

const std::vector<GatherPrimitive>& ShownList(GatherShown shown, const std::vector<GatherPrimitive>& all,
                                              const GatherHidden& hidden)
{
    switch (shown) {
    case ShowSafe: return hidden.safe;
    case ShowVisible: return hidden.visible;
    case ShowOutermost: return hidden.outermost;
    default: return all;
    }
}
