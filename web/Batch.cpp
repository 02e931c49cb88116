#include "Batch.h"

#include <GL/glut.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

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

struct Vertex {
    GLfloat x, y, z;
    uint8_t rgba[4];
};

// A batch may hold this many vertices: 16 bytes each, well inside the emulation's
// 2 MiB buffer for client-side arrays.
const size_t kMaxVertices = 60000;

bool batching = true;
bool batchingRead = false;

GLfloat color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
std::map<GLenum, bool> enables;
GLenum blendSource = GL_ONE;
GLenum blendDestination = GL_ZERO;
GLenum matrixMode = GL_MODELVIEW;
GLfloat lineWidth = 1.0f;

// The primitive between glBegin and glEnd.
bool inside = false;
GLenum mode = 0;
bool colored = false;  // a colour was given for its vertices
uint8_t vertexColor[4] = {255, 255, 255, 255};
std::vector<Vertex> primitive;

// What has been gathered: separate triangles or separate lines, with a colour in each
// vertex or all in the current colour.
GLenum batchMode = 0;
bool batchColored = false;
std::vector<Vertex> batch;

bool Batching()
{
    if (!batchingRead) {
        batchingRead = true;
        batching = VierfallBatchingWanted() != 0;
    }
    return batching;
}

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

// The separate primitives that the primitive's vertices make, in the order the
// emulation draws them: GL_TRIANGLES or GL_LINES, or 0 when the mode is not one the
// batch takes.
GLenum Separate(GLenum primitiveMode, const std::vector<Vertex>& v, std::vector<Vertex>* out)
{
    size_t n = v.size();
    switch (primitiveMode) {
    case GL_TRIANGLES:
        out->insert(out->end(), v.begin(), v.begin() + static_cast<long>(n - n % 3));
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
        // The emulation's own split: 0 1 2, 0 2 3.
        for (size_t i = 0; i + 3 < n; i += 4) {
            static const int kSplit[6] = {0, 1, 2, 0, 2, 3};
            for (int k : kSplit)
                out->push_back(v[i + static_cast<size_t>(k)]);
        }
        return GL_TRIANGLES;
    case GL_LINES:
        out->insert(out->end(), v.begin(), v.begin() + static_cast<long>(n - n % 2));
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

std::vector<Vertex> separate;

void EndPrimitive()
{
    separate.clear();
    GLenum target = Separate(mode, primitive, &separate);
    if (target == 0) {
        FlushBatch();
        Draw(mode, colored, primitive);
        return;
    }
    if (!batch.empty() && (target != batchMode || colored != batchColored || batch.size() + separate.size() > kMaxVertices))
        FlushBatch();
    batchMode = target;
    batchColored = colored;
    batch.insert(batch.end(), separate.begin(), separate.end());
}

void Vertex3(GLfloat x, GLfloat y, GLfloat z)
{
    Vertex v{x, y, z, {vertexColor[0], vertexColor[1], vertexColor[2], vertexColor[3]}};
    primitive.push_back(v);
}

void SetColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (inside) {
        // Inside glBegin/glEnd the emulation keeps the colour with the vertex and
        // leaves the current colour as it was.
        colored = true;
        vertexColor[0] = Channel(r);
        vertexColor[1] = Channel(g);
        vertexColor[2] = Channel(b);
        vertexColor[3] = Channel(a);
        return;
    }
    // What is gathered in one colour is drawn in the colour it was gathered in.
    if (!batchColored && !batch.empty() && (r != color[0] || g != color[1] || b != color[2] || a != color[3]))
        FlushBatch();
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
    __real_glColor4f(r, g, b, a);
}

}  // namespace

void FlushBatch()
{
    if (batch.empty())
        return;
    Draw(batchMode, batchColored, batch);
    batch.clear();
}

void SetBatching(bool on)
{
    FlushBatch();
    batchingRead = true;
    batching = on;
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
    if (!Batching()) {
        __real_glBegin(primitiveMode);
        return;
    }
    mode = primitiveMode;
    colored = false;
    primitive.clear();
}

void __wrap_glEnd()
{
    inside = false;
    if (!Batching()) {
        __real_glEnd();
        return;
    }
    EndPrimitive();
}

void __wrap_glVertex2i(GLint x, GLint y)
{
    if (!Batching())
        __real_glVertex2i(x, y);
    else
        Vertex3(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!Batching())
        __real_glVertex3f(x, y, z);
    else
        Vertex3(x, y, z);
}

void __wrap_glVertex3fv(const GLfloat* v)
{
    if (!Batching())
        __real_glVertex3fv(v);
    else
        Vertex3(v[0], v[1], v[2]);
}

void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (!Batching()) {
        if (!inside) {
            color[0] = r;
            color[1] = g;
            color[2] = b;
            color[3] = a;
        }
        __real_glColor4f(r, g, b, a);
        return;
    }
    SetColor(r, g, b, a);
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
