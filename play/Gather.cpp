#include "Gather.h"

#include "Hidden.h"

#include <cstring>

namespace {

const GatherOutput* output = nullptr;
bool gathering = false;
bool playFrameAllowed = true;

GLfloat current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// GL's own current colour lags behind: a colour given inside a gathered primitive
// reaches GL only at the flush.
bool colorBehind = false;

// The primitive between glBegin and glEnd.
bool inside = false;
GLenum mode = 0;
bool colored = false;
GLfloat vertexColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
size_t firstVertex = 0;

// What is gathered and not yet drawn.
std::vector<GatherPrimitive> primitives;
std::vector<GatherVertex> vertices;
bool anyUncolored = false;  // a primitive drawn in the current colour of its draw

// The kept sections: the batches each drew, and the state calls between them.
struct Segment {
    std::vector<GatherPrimitive> primitives;
    std::vector<GatherVertex> vertices;
    GatherHidden hidden;
    // The current colour of its draw: without GL's colour rules, that of every
    // primitive without a colour of its own, set again before the segment is drawn.
    GLfloat color[4];
};
struct Step {
    int call;  // -1: segment a of the section's; else a GatherStateCall
    GLenum a, b;
};
struct Kept {
    GatherKey key{};
    bool valid = false;
    GLfloat startColor[4] = {};
    GLfloat endColor[4] = {};
    int segments = 0;
    Segment segment[kGatherSegments];
    std::vector<Step> steps;
};
Kept kept[kGatherSections];
int keeping = -1;

void DrawPending();

bool SameKey(const GatherKey& a, const GatherKey& b)
{
    return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

void SetColorTo(GLfloat* to, GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = a;
}

}  // namespace

void SetGatherOutput(const GatherOutput* newOutput)
{
    output = newOutput;
}

void SetGathering(bool on)
{
    FlushGathered();
    bool was = gathering;
    gathering = on && output;
    if (gathering && !was && output->readColor) {
        output->readColor(current);
        std::memcpy(vertexColor, current, sizeof current);
    }
}

bool Gathering()
{
    return gathering;
}

void GatherPlayFrame(bool on)
{
    if (output && output->followsPlayFrame)
        SetGathering(on && playFrameAllowed);
}

void AllowPlayFrameGathering(bool allowed)
{
    playFrameAllowed = allowed;
}

void GatherBegin(GLenum newMode)
{
    inside = true;
    mode = newMode;
    colored = false;
    firstVertex = vertices.size();
    if (output->glColorRules)
        std::memcpy(vertexColor, current, sizeof current);
}

void GatherEnd()
{
    inside = false;
    size_t n = vertices.size() - firstVertex;
    if (n == 0)
        return;
    primitives.push_back({mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(n), colored});
    if (!colored)
        anyUncolored = true;
}

void GatherVertex3(GLfloat x, GLfloat y, GLfloat z)
{
    GatherVertex v{x, y, z, {vertexColor[0], vertexColor[1], vertexColor[2], vertexColor[3]}};
    vertices.push_back(v);
}

bool GatherColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (inside) {
        colored = true;
        SetColorTo(vertexColor, r, g, b, a);
        if (output->glColorRules) {
            SetColorTo(current, r, g, b, a);
            colorBehind = true;
        }
        return false;
    }
    // A primitive without a colour of its own takes the current colour of its draw, so
    // it is drawn before the colour changes (in a kept section, as a segment that sets
    // its colour again).
    if (!output->glColorRules && anyUncolored && (r != current[0] || g != current[1] || b != current[2] || a != current[3]))
        DrawPending();
    SetColorTo(current, r, g, b, a);
    if (output->glColorRules)
        SetColorTo(vertexColor, r, g, b, a);
    colorBehind = false;
    return true;
}

const GLfloat* GatheredColor()
{
    return current;
}

void GatherSyncColor(const GLfloat* rgba)
{
    std::memcpy(current, rgba, sizeof current);
    std::memcpy(vertexColor, rgba, sizeof current);
    colorBehind = false;
}

namespace {

// Draws what is gathered: as a segment of the section being kept, or as it is.
void DrawPending()
{
    if (primitives.empty())
        return;
    if (!output->glColorRules && anyUncolored)
        // What such a primitive is drawn in, for the hidden ones' rules.
        for (const GatherPrimitive& p : primitives)
            if (!p.colored)
                for (GLsizei i = 0; i < p.count; i++)
                    std::memcpy(vertices[static_cast<size_t>(p.first + i)].rgba, current, sizeof current);
    int slot = -1;
    const GatherHidden* hidden = nullptr;
    if (keeping >= 0) {
        Kept& k = kept[keeping];
        if (k.segments < kGatherSegments) {
            Segment& seg = k.segment[k.segments];
            seg.primitives = primitives;
            seg.vertices = vertices;
            FindHidden(seg.primitives, seg.vertices, &seg.hidden);
            std::memcpy(seg.color, current, sizeof current);
            hidden = &seg.hidden;
            slot = keeping * kGatherSegments + k.segments;
            k.steps.push_back({-1, static_cast<GLenum>(k.segments), 0});
            k.segments++;
        } else {
            k.valid = false;
        }
    }
    output->draw(primitives, vertices, slot, true, hidden);
    primitives.clear();
    vertices.clear();
    anyUncolored = false;
    if (output->glColorRules)
        colorBehind = true;  // a draw with a colour per vertex leaves GL's colour undefined
}

}  // namespace

void FlushGathered()
{
    DrawPending();
    if (keeping >= 0)
        kept[keeping].valid = false;  // a call the section cannot make again
    if (colorBehind && gathering) {
        output->setColor(current);
        colorBehind = false;
    }
}

void GatherState(int call, GLenum a, GLenum b)
{
    DrawPending();
    if (keeping >= 0)
        kept[keeping].steps.push_back({call, a, b});
    if (colorBehind && gathering) {
        output->setColor(current);
        colorBehind = false;
    }
}

bool DrawKept(int slot, const GatherKey& key)
{
    if (!gathering || slot < 0 || slot >= kGatherSections)
        return false;
    Kept& k = kept[slot];
    if (!k.valid || !SameKey(k.key, key) || std::memcmp(k.startColor, current, sizeof current) != 0)
        return false;
    DrawPending();
    for (const Step& step : k.steps) {
        if (step.call < 0) {
            const Segment& seg = k.segment[step.a];
            if (!output->glColorRules)
                output->setColor(seg.color);
            output->draw(seg.primitives, seg.vertices, slot * kGatherSegments + static_cast<int>(step.a), false, &seg.hidden);
        } else {
            output->state(step.call, step.a, step.b);
        }
    }
    std::memcpy(current, k.endColor, sizeof current);
    std::memcpy(vertexColor, current, sizeof current);
    output->setColor(current);
    colorBehind = false;
    return true;
}

void BeginKeep(int slot, const GatherKey& key)
{
    FlushGathered();
    if (!gathering || slot < 0 || slot >= kGatherSections)
        return;
    Kept& k = kept[slot];
    k.key = key;
    k.valid = true;
    std::memcpy(k.startColor, current, sizeof current);
    k.segments = 0;
    k.steps.clear();
    keeping = slot;
}

void EndKeep()
{
    if (keeping < 0)
        return;
    DrawPending();
    Kept& k = kept[keeping];
    std::memcpy(k.endColor, current, sizeof current);
    keeping = -1;
    if (colorBehind && gathering) {
        output->setColor(current);
        colorBehind = false;
    }
}

void ForgetKept()
{
    for (Kept& k : kept)
        k.valid = false;
}

GLenum SeparatePrimitive(GLenum primitiveMode, const GatherVertex* v, size_t n, std::vector<GatherVertex>* out)
{
    switch (primitiveMode) {
    case GL_TRIANGLES:
        out->insert(out->end(), v, v + (n - n % 3));
        return GL_TRIANGLES;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; i++) {
            // Every other triangle of a strip is turned round, as GL does it.
            out->push_back(v[i % 2 == 0 ? i : i + 1]);
            out->push_back(v[i % 2 == 0 ? i + 1 : i]);
            out->push_back(v[i + 2]);
        }
        return GL_TRIANGLES;
    case GL_QUADS:
        // The browser's GL emulation's own split: 0 1 2, 0 2 3.
        for (size_t i = 0; i + 3 < n; i += 4) {
            static const int kSplit[6] = {0, 1, 2, 0, 2, 3};
            for (int k : kSplit)
                out->push_back(v[i + static_cast<size_t>(k)]);
        }
        return GL_TRIANGLES;
    case GL_LINES:
        out->insert(out->end(), v, v + (n - n % 2));
        return GL_LINES;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (size_t i = 0; i + 1 < n; i++) {
            out->push_back(v[i]);
            out->push_back(v[i + 1]);
        }
        if (primitiveMode == GL_LINE_LOOP && n > 1) {
            out->push_back(v[n - 1]);
            out->push_back(v[0]);
        }
        return GL_LINES;
    default:
        return 0;
    }
}
