// The buffer calls of GL 1.5, which the emulation has.
#define GL_GLEXT_PROTOTYPES 1
#include "Batch.h"

#include <GL/glext.h>
#include <GL/glut.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Gather.h"
#include "Hidden.h"
#include "Text.h"

// The emulation's own functions, reached under these names once the linker has sent
// the game's calls of the plain names to the __wrap_ functions below.
extern "C" {
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex2i(GLint x, GLint y);
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glVertex3fv(const GLfloat* v);
void __real_glColor3f(GLfloat r, GLfloat g, GLfloat b);
void __real_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glMatrixMode(GLenum mode);
void __real_glLoadIdentity();
void __real_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __real_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void __real_glScalef(GLfloat x, GLfloat y, GLfloat z);
void __real_glMultMatrixf(const GLfloat* m);
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);
void __real_glBlendFunc(GLenum source, GLenum destination);
void __real_glClear(GLbitfield mask);
void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void __real_glLineWidth(GLfloat width);
void __real_glGetIntegerv(GLenum name, GLint* out);
void __real_glutSwapBuffers();
// 0 when the page has asked for no batching (web/glut.js).
int VierfallBatchingWanted();
}

namespace {

// A vertex as the emulation keeps it: its colour in bytes.
struct Vertex {
    GLfloat x, y, z;
    uint8_t rgba[4];
};

// A batch may hold this many vertices: 16 bytes each, well inside the emulation's
// 2 MiB buffer for client-side arrays.
const size_t kMaxVertices = 60000;

bool batchingRead = false;
bool inside = false;  // between the game's glBegin and glEnd
// Unbatched, the emulation lays out every vertex of a primitive alike: once a colour
// has been given inside glBegin/glEnd, each later vertex is sent with the last one,
// as the gathering gives it, however seldom the game gives it (the layer map's cells
// give one for four corners).
bool insideColored = false;
GLfloat insideColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

GLfloat color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
std::map<GLenum, bool> enables;
GLenum blendSource = GL_ONE;
GLenum blendDestination = GL_ZERO;
GLenum matrixMode = GL_MODELVIEW;
GLfloat lineWidth = 1.0f;
// The viewport as glViewport last set it (in the canvas's pixels), once it has.
GLint viewport[4] = {0, 0, 0, 0};
bool viewportSet = false;

// A colour channel as the emulation stores it in a vertex: clamped, times 255,
// truncated.
uint8_t Channel(GLfloat c)
{
    double v = static_cast<double>(c);
    if (!(v > 0.0))
        v = 0.0;
    if (v > 1.0)
        v = 1.0;
    return static_cast<uint8_t>(v * 255.0);
}

void Draw(GLenum drawMode, bool withColor, const Vertex* vertices, size_t n)
{
    if (n == 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    if (withColor) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices[0].rgba);
    }
    glDrawArrays(drawMode, 0, static_cast<GLsizei>(n));
    if (withColor)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Append(const GatherVertex* v, size_t n, std::vector<Vertex>* out)
{
    for (size_t i = 0; i < n; i++)
        out->push_back({v[i].x, v[i].y, v[i].z,
                        {Channel(v[i].rgba[0]), Channel(v[i].rgba[1]), Channel(v[i].rgba[2]), Channel(v[i].rgba[3])}});
}

std::vector<GatherVertex> separate;
std::vector<Vertex> run;

// One draw of a converted list: a run of one kind, over its vertices from first.
struct Run {
    GLenum mode;
    bool colored;
    GLint first;
    GLsizei count;
};

// The gathered primitives as the emulation draws them fastest: strips and loops as
// separate triangles and lines, one draw for each run of one kind with or without a
// colour in each vertex; a mode that has no separate form is drawn alone, as it came.
// limit: the most vertices in one run.
void Convert(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices, size_t limit,
             std::vector<Vertex>* out, std::vector<Run>* runs)
{
    size_t runFirst = out->size();
    GLenum runMode = 0;
    bool runColored = false;
    auto close = [&]() {
        if (out->size() > runFirst)
            runs->push_back({runMode, runColored, static_cast<GLint>(runFirst),
                             static_cast<GLsizei>(out->size() - runFirst)});
        runFirst = out->size();
    };
    for (const GatherPrimitive& p : primitives) {
        const GatherVertex* v = &vertices[static_cast<size_t>(p.first)];
        size_t n = static_cast<size_t>(p.count);
        separate.clear();
        GLenum target = SeparatePrimitive(p.mode, v, n, &separate);
        if (target == 0) {
            close();
            runMode = p.mode;
            runColored = p.colored;
            Append(v, n, out);
            close();
            runMode = 0;
            continue;
        }
        size_t inRun = out->size() - runFirst;
        if (inRun > 0 && (target != runMode || p.colored != runColored || inRun + separate.size() > limit))
            close();
        runMode = target;
        runColored = p.colored;
        Append(separate.data(), separate.size(), out);
    }
    close();
}

std::vector<Run> runs;

void DrawPlain(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices)
{
    run.clear();
    runs.clear();
    Convert(primitives, vertices, kMaxVertices, &run, &runs);
    // Each run from client memory on its own: the emulation copies what a draw
    // names into its buffer of at most 2 MiB.
    for (const Run& r : runs)
        Draw(r.mode, r.colored, &run[static_cast<size_t>(r.first)], static_cast<size_t>(r.count));
}

// A kept section's slot: each of its lists (GatherShown) converted once and sent to
// a buffer on the GL side, drawn from there while the slot's vertices stay.
struct Slot {
    bool ready[kGatherShownCount] = {};
    GLuint buffer[kGatherShownCount] = {};
    std::vector<Run> runs[kGatherShownCount];
};
Slot slots[kGatherSlots];
std::vector<Vertex> converted;

// Whether an opaque primitive overwrites what is under it under the state the layer
// keeps (the game sets no colour mask, polygon mode or blend equation: web.sh checks
// that it calls nothing the layer does not know).
bool OpaqueOverwrites()
{
    for (GLenum cap : kKeepingCaps) {
        auto found = enables.find(cap);
        if (found != enables.end() && found->second)
            return false;
    }
    auto blend = enables.find(GL_BLEND);
    return blend == enables.end() || !blend->second ||
           BlendOverwrites(blendSource, blendDestination, blendSource, blendDestination);
}

bool BlendOn()
{
    auto blend = enables.find(GL_BLEND);
    return blend != enables.end() && blend->second;
}

void DrawKeptSlot(const std::vector<GatherPrimitive>& all, const std::vector<GatherVertex>& vertices, int slot,
                  bool changed, const GatherHidden& hidden)
{
    Slot& s = slots[slot];
    if (changed)
        for (bool& r : s.ready)
            r = false;
    GatherShown shown = ShowAll;
    bool blendSkipped = false;
    if (OpaqueOverwrites()) {
        GLfloat modelview[16], projection[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        GLint place[4];
        if (viewportSet)
            std::copy(viewport, viewport + 4, place);
        else
            __real_glGetIntegerv(GL_VIEWPORT, place);
        // The window's margin for a nested box, a hundredth of a pixel, serves here
        // too. SwiftShader rounds vertices to a sixteenth of a pixel, coarser than
        // that, so the rounded outline of a box inside a later one may stand out of
        // it by a sliver under a sixteenth wide: a rounding artefact, not the pile's
        // picture, which shows only where a pixel centre falls in it and nothing
        // drawn later covers it. The web test turns all four views over the full
        // pile and finds the frames the same with and without the rule; drawing the
        // nested boxes as well cost the page half its frames.
        static GLint bits = -1;
        if (bits < 0)
            __real_glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
        shown = ChooseShown(hidden, true, modelview, projection, place, bits);
        // Blending that draws an opaque section as without it reads no pixel under it.
        if (hidden.opaque && BlendOn()) {
            __real_glDisable(GL_BLEND);
            blendSkipped = true;
        }
    }
    int list = static_cast<int>(shown);
    if (!s.ready[list]) {
        converted.clear();
        s.runs[list].clear();
        Convert(ShownList(shown, all, hidden), vertices, SIZE_MAX, &converted, &s.runs[list]);
        if (s.buffer[list] == 0)
            glGenBuffers(1, &s.buffer[list]);
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer[list]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(converted.size() * sizeof(Vertex)), converted.data(),
                     GL_STATIC_DRAW);
        s.ready[list] = true;
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer[list]);
    }
    // With a buffer bound the emulation draws from it, the pointers offsets into it.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    bool colorOn = false;
    for (const Run& r : s.runs[list]) {
        if (r.colored != colorOn) {
            if (r.colored) {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
            } else {
                glDisableClientState(GL_COLOR_ARRAY);
            }
            colorOn = r.colored;
        }
        glDrawArrays(r.mode, r.first, r.count);
    }
    if (colorOn)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (blendSkipped)
        __real_glEnable(GL_BLEND);
}

void DrawGathered(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices, int slot,
                  bool changed, const GatherHidden* hidden)
{
    if (slot >= 0 && slot < kGatherSlots && hidden)
        DrawKeptSlot(primitives, vertices, slot, changed, *hidden);
    else
        DrawPlain(primitives, vertices);
}

// A kept section's colours, set again as it is drawn again.
void SetColor(const GLfloat* rgba)
{
    std::copy(rgba, rgba + 4, color);
    __real_glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void SetEnabled(GLenum cap, bool on)
{
    enables[cap] = on;
    if (on)
        __real_glEnable(cap);
    else
        __real_glDisable(cap);
}

void SetBlendFunction(GLenum source, GLenum destination)
{
    blendSource = source;
    blendDestination = destination;
    __real_glBlendFunc(source, destination);
}

// A kept section's state calls, made again as it is drawn again.
void State(int call, GLenum a, GLenum b)
{
    switch (call) {
    case GatherEnable: SetEnabled(a, true); break;
    case GatherDisable: SetEnabled(a, false); break;
    case GatherBlendFunc: SetBlendFunction(a, b); break;
    default: break;
    }
}

// The emulation keeps a colour given inside glBegin/glEnd with its vertices alone, and
// draws a primitive without one in the current colour; the page gathers everything.
const GatherOutput kPage = {DrawGathered, SetColor, State, nullptr, false, false};

bool Batching()
{
    if (!batchingRead) {
        batchingRead = true;
        SetGatherOutput(&kPage);
        SetGathering(VierfallBatchingWanted() != 0);
    }
    return Gathering();
}

// Unbatched: the colour of the vertex about to be sent, when its primitive has one.
void VertexColor()
{
    if (insideColored)
        __real_glColor4f(insideColor[0], insideColor[1], insideColor[2], insideColor[3]);
}

}  // namespace

void FlushBatch()
{
    FlushGathered();
}

void SetBatching(bool on)
{
    Batching();
    SetGathering(on);
}

const GLfloat* CurrentColor()
{
    return color;
}

const std::map<GLenum, bool>& Enables()
{
    return enables;
}

void BlendFunction(GLenum* source, GLenum* destination)
{
    *source = blendSource;
    *destination = blendDestination;
}

GLenum CurrentMatrixMode()
{
    return matrixMode;
}

GLfloat CurrentLineWidth()
{
    return lineWidth;
}

extern "C" {

void __wrap_glBegin(GLenum primitiveMode)
{
    inside = true;
    insideColored = false;
    if (!Batching())
        __real_glBegin(primitiveMode);
    else
        GatherBegin(primitiveMode);
}

void __wrap_glEnd()
{
    inside = false;
    if (!Batching())
        __real_glEnd();
    else
        GatherEnd();
}

void __wrap_glVertex2i(GLint x, GLint y)
{
    if (!Batching()) {
        VertexColor();
        __real_glVertex2i(x, y);
    } else {
        GatherVertex3(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
    }
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!Batching()) {
        VertexColor();
        __real_glVertex3f(x, y, z);
    } else {
        GatherVertex3(x, y, z);
    }
}

void __wrap_glVertex3fv(const GLfloat* v)
{
    if (!Batching()) {
        VertexColor();
        __real_glVertex3fv(v);
    } else {
        GatherVertex3(v[0], v[1], v[2]);
    }
}

void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    // Inside glBegin/glEnd the emulation keeps the colour with the vertex and leaves
    // the current colour as it was.
    if (!inside) {
        color[0] = r;
        color[1] = g;
        color[2] = b;
        color[3] = a;
    }
    if (Batching()) {
        if (GatherColor(r, g, b, a))
            __real_glColor4f(r, g, b, a);
    } else if (inside) {
        insideColored = true;
        insideColor[0] = r;
        insideColor[1] = g;
        insideColor[2] = b;
        insideColor[3] = a;
    } else {
        __real_glColor4f(r, g, b, a);
    }
}

void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    __wrap_glColor4f(r, g, b, 1.0f);
}

// The calls that change what a draw depends on: what is gathered is drawn first.

void __wrap_glMatrixMode(GLenum newMode)
{
    FlushBatch();
    matrixMode = newMode;
    __real_glMatrixMode(newMode);
}

void __wrap_glLoadIdentity()
{
    FlushBatch();
    __real_glLoadIdentity();
}

void __wrap_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    FlushBatch();
    __real_glOrtho(l, r, b, t, n, f);
}

void __wrap_glPushMatrix()
{
    FlushBatch();
    __real_glPushMatrix();
}

void __wrap_glPopMatrix()
{
    FlushBatch();
    __real_glPopMatrix();
}

void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    FlushBatch();
    __real_glTranslatef(x, y, z);
}

void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    FlushBatch();
    __real_glRotatef(angle, x, y, z);
}

void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    FlushBatch();
    __real_glScalef(x, y, z);
}

void __wrap_glMultMatrixf(const GLfloat* m)
{
    FlushBatch();
    __real_glMultMatrixf(m);
}

// The state calls that a kept section makes again when it is drawn again (Gather.h).

void __wrap_glEnable(GLenum cap)
{
    GatherState(GatherEnable, cap, 0);
    SetEnabled(cap, true);
}

void __wrap_glDisable(GLenum cap)
{
    GatherState(GatherDisable, cap, 0);
    SetEnabled(cap, false);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination)
{
    GatherState(GatherBlendFunc, source, destination);
    SetBlendFunction(source, destination);
}

void __wrap_glClear(GLbitfield mask)
{
    FlushBatch();
    __real_glClear(mask);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    FlushBatch();
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    viewportSet = true;
    __real_glViewport(x, y, width, height);
}

// Kept for the stroke text (web/Stroke.cpp), which draws wide strokes itself, and
// passed on: the browser may draw wide lines or may not.
void __wrap_glLineWidth(GLfloat width)
{
    FlushBatch();
    lineWidth = width;
    __real_glLineWidth(width);
}

void __wrap_glutSwapBuffers()
{
    FlushBatch();
    EndTextFrame();
    __real_glutSwapBuffers();
}

// The page's switch (Module.vierfallBatching = false before the game starts, or
// this call at any time).
EMSCRIPTEN_KEEPALIVE void VierfallBatching(int on)
{
    SetBatching(on != 0);
}

}  // extern "C"
