#include "Batch.h"

#include <GL/glut.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "Gather.h"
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

GLfloat color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
std::map<GLenum, bool> enables;
GLenum blendSource = GL_ONE;
GLenum blendDestination = GL_ZERO;
GLenum matrixMode = GL_MODELVIEW;
GLfloat lineWidth = 1.0f;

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

void Draw(GLenum drawMode, bool withColor, const std::vector<Vertex>& vertices)
{
    if (vertices.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    if (withColor) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices[0].rgba);
    }
    glDrawArrays(drawMode, 0, static_cast<GLsizei>(vertices.size()));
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

// The gathered primitives as the emulation draws them fastest: strips and loops as
// separate triangles and lines, one draw for each run of one kind with or without a
// colour in each vertex; a mode that has no separate form is drawn alone, as it came.
void DrawGathered(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices, int,
                  bool, const GatherHidden*)
{
    GLenum runMode = 0;
    bool runColored = false;
    run.clear();
    for (const GatherPrimitive& p : primitives) {
        const GatherVertex* v = &vertices[static_cast<size_t>(p.first)];
        size_t n = static_cast<size_t>(p.count);
        separate.clear();
        GLenum target = SeparatePrimitive(p.mode, v, n, &separate);
        if (target == 0) {
            Draw(runMode, runColored, run);
            run.clear();
            std::vector<Vertex> alone;
            Append(v, n, &alone);
            Draw(p.mode, p.colored, alone);
            continue;
        }
        if (!run.empty() && (target != runMode || p.colored != runColored || run.size() + separate.size() > kMaxVertices)) {
            Draw(runMode, runColored, run);
            run.clear();
        }
        runMode = target;
        runColored = p.colored;
        Append(separate.data(), separate.size(), &run);
    }
    Draw(runMode, runColored, run);
    run.clear();
}

void SetColor(const GLfloat*) {}

// The page draws no kept section again (its state calls come through FlushBatch).
void State(int, GLenum, GLenum) {}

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
    if (!Batching())
        __real_glVertex2i(x, y);
    else
        GatherVertex3(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!Batching())
        __real_glVertex3f(x, y, z);
    else
        GatherVertex3(x, y, z);
}

void __wrap_glVertex3fv(const GLfloat* v)
{
    if (!Batching())
        __real_glVertex3fv(v);
    else
        GatherVertex3(v[0], v[1], v[2]);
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
    if (!Batching() || GatherColor(r, g, b, a))
        __real_glColor4f(r, g, b, a);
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

void __wrap_glEnable(GLenum cap)
{
    FlushBatch();
    enables[cap] = true;
    __real_glEnable(cap);
}

void __wrap_glDisable(GLenum cap)
{
    FlushBatch();
    enables[cap] = false;
    __real_glDisable(cap);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination)
{
    FlushBatch();
    blendSource = source;
    blendDestination = destination;
    __real_glBlendFunc(source, destination);
}

void __wrap_glClear(GLbitfield mask)
{
    FlushBatch();
    __real_glClear(mask);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    FlushBatch();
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
