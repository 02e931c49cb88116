// The window's layer between the game's GL calls and the GL library. The linker sends
// the game's calls of these names here (the list is GATHERED_GL in CMakeLists.txt);
// with gathering off, which it is unless a -PLAY frame has turned it on, each goes on
// to the library as it came, so that the calls and their order are the game's own.
// With it on, primitives are gathered (play/Gather.h) and drawn from vertex buffers;
// every other call first draws what is gathered.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstddef>

#include <vector>

#include "Gather.h"
#include "GlWrap.h"
#include "Hidden.h"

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
void __real_glGetFloatv(GLenum name, GLfloat* out);
void __real_glGetIntegerv(GLenum name, GLint* out);
void __real_glPushAttrib(GLbitfield mask);
void __real_glPopAttrib();
void __real_glRasterPos2i(GLint x, GLint y);
void __real_glutBitmapString(void* font, const unsigned char* text);
void __real_glutStrokeString(void* font, const unsigned char* text);
void __real_glutSwapBuffers();
}

namespace {

GatherTally tally;

// The buffers on the GL side: one for plain gathering, sent afresh with each draw, and
// one for each kept slot, sent only when its vertices change.
GLuint streamBuffer = 0;
GLuint slotBuffers[kGatherSlots] = {};
// The context the buffers belong to.
void* bufferContext = nullptr;

std::vector<GLint> firsts;
std::vector<GLsizei> counts;

// True when the buffers are new, and so empty.
bool MakeBuffers()
{
    // A window closed and another opened (never in the game, but cheap to guard) would
    // leave the names of a context that is gone.
    void* context = glXGetCurrentContext();
    if (streamBuffer != 0 && context == bufferContext)
        return false;
    bufferContext = context;
    glGenBuffers(1, &streamBuffer);
    glGenBuffers(kGatherSlots, slotBuffers);
    ForgetKept();
    return true;
}

// Whether an opaque primitive overwrites what is under it, so that one it covers
// wholly can be left out: no test or mask that could keep its pixels from being
// written, and blending that writes an opaque colour as it is.
bool OpaqueOverwrites()
{
    for (GLenum cap : kKeepingCaps)
        if (glIsEnabled(cap))
            return false;
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLint polygon[2];
    __real_glGetIntegerv(GL_POLYGON_MODE, polygon);
    if (!mask[0] || !mask[1] || !mask[2] || !mask[3] || polygon[0] != GL_FILL || polygon[1] != GL_FILL)
        return false;
    if (!glIsEnabled(GL_BLEND))
        return true;
    GLint f[6];
    __real_glGetIntegerv(GL_BLEND_SRC_RGB, &f[0]);
    __real_glGetIntegerv(GL_BLEND_DST_RGB, &f[1]);
    __real_glGetIntegerv(GL_BLEND_SRC_ALPHA, &f[2]);
    __real_glGetIntegerv(GL_BLEND_DST_ALPHA, &f[3]);
    __real_glGetIntegerv(GL_BLEND_EQUATION_RGB, &f[4]);
    __real_glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &f[5]);
    if (f[4] != GL_FUNC_ADD || f[5] != GL_FUNC_ADD)
        return false;
    return BlendOverwrites(static_cast<GLenum>(f[0]), static_cast<GLenum>(f[1]), static_cast<GLenum>(f[2]),
                           static_cast<GLenum>(f[3]));
}

// Blending that an opaque section draws as without it (found by OpaqueOverwrites):
// it is switched off for the draw, which then reads no pixel under it.
bool blendSkipped = false;

// What of a kept section is drawn under the transform in force.
const std::vector<GatherPrimitive>& Shown(const std::vector<GatherPrimitive>& all, const GatherHidden& hidden)
{
    if (!OpaqueOverwrites())
        return all;
    if (hidden.opaque && glIsEnabled(GL_BLEND)) {
        __real_glDisable(GL_BLEND);
        blendSkipped = true;
    }
    GLfloat modelview[16], projection[16];
    GLint viewport[4];
    __real_glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    __real_glGetFloatv(GL_PROJECTION_MATRIX, projection);
    __real_glGetIntegerv(GL_VIEWPORT, viewport);
    static GLint bits = -1;
    if (bits < 0)
        __real_glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
    GatherShown shown = ChooseShown(hidden, true, modelview, projection, viewport, bits);
    if (shown == ShowOutermost)
        tally.outermost++;
    return ShownList(shown, all, hidden);
}

void Draw(const std::vector<GatherPrimitive>& all, const std::vector<GatherVertex>& vertices, int slot, bool changed,
          const GatherHidden* hidden)
{
    const std::vector<GatherPrimitive>& primitives = hidden ? Shown(all, *hidden) : all;
    tally.draws++;
    tally.gathered += static_cast<long>(all.size());
    tally.drawn += static_cast<long>(primitives.size());
    if (slot < 0 || slot >= kGatherSlots) {
        slot = -1;  // no buffer of its own: sent afresh, as plain gathering's are
        changed = true;
    }
    if (slot >= 0)
        (changed ? tally.keptSent : tally.keptReused)++;
    if (MakeBuffers())
        changed = true;
    GLuint buffer = slot >= 0 ? slotBuffers[slot] : streamBuffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (changed)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GatherVertex)), vertices.data(),
                     slot >= 0 ? GL_STATIC_DRAW : GL_STREAM_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GatherVertex), nullptr);
    glColorPointer(4, GL_FLOAT, sizeof(GatherVertex), reinterpret_cast<const void*>(offsetof(GatherVertex, rgba)));
    // Each run of one mode is one call, every primitive in it still a primitive of its
    // own: the library splits strips and loops as it splits the game's.
    size_t i = 0;
    while (i < primitives.size()) {
        GLenum mode = primitives[i].mode;
        firsts.clear();
        counts.clear();
        for (; i < primitives.size() && primitives[i].mode == mode; i++) {
            firsts.push_back(primitives[i].first);
            counts.push_back(primitives[i].count);
        }
        glMultiDrawArrays(mode, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (blendSkipped) {
        __real_glEnable(GL_BLEND);
        blendSkipped = false;
    }
}

void SetColor(const GLfloat* rgba)
{
    __real_glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void State(int call, GLenum a, GLenum b)
{
    switch (call) {
    case GatherEnable: __real_glEnable(a); break;
    case GatherDisable: __real_glDisable(a); break;
    case GatherBlendFunc: __real_glBlendFunc(a, b); break;
    default: break;
    }
}

void ReadColor(GLfloat* rgba)
{
    __real_glGetFloatv(GL_CURRENT_COLOR, rgba);
}

const GatherOutput kWindow = {Draw, SetColor, State, ReadColor, true, true};

struct Install {
    Install() { SetGatherOutput(&kWindow); }
};
const Install install;

}  // namespace

GatherTally WindowGatherTally()
{
    return tally;
}

extern "C" {

void __wrap_glBegin(GLenum mode)
{
    if (Gathering())
        GatherBegin(mode);
    else
        __real_glBegin(mode);
}

void __wrap_glEnd()
{
    if (Gathering())
        GatherEnd();
    else
        __real_glEnd();
}

void __wrap_glVertex2i(GLint x, GLint y)
{
    if (Gathering())
        GatherVertex3(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
    else
        __real_glVertex2i(x, y);
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (Gathering())
        GatherVertex3(x, y, z);
    else
        __real_glVertex3f(x, y, z);
}

void __wrap_glVertex3fv(const GLfloat* v)
{
    if (Gathering())
        GatherVertex3(v[0], v[1], v[2]);
    else
        __real_glVertex3fv(v);
}

void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    if (!Gathering())
        __real_glColor3f(r, g, b);
    else if (GatherColor(r, g, b, 1.0f))
        __real_glColor3f(r, g, b);
}

void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (!Gathering() || GatherColor(r, g, b, a))
        __real_glColor4f(r, g, b, a);
}

// Every other call: what is gathered is drawn first.

void __wrap_glMatrixMode(GLenum mode)
{
    FlushGathered();
    __real_glMatrixMode(mode);
}

void __wrap_glLoadIdentity()
{
    FlushGathered();
    __real_glLoadIdentity();
}

void __wrap_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    FlushGathered();
    __real_glOrtho(l, r, b, t, n, f);
}

void __wrap_glPushMatrix()
{
    FlushGathered();
    __real_glPushMatrix();
}

void __wrap_glPopMatrix()
{
    FlushGathered();
    __real_glPopMatrix();
}

void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    FlushGathered();
    __real_glTranslatef(x, y, z);
}

void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    FlushGathered();
    __real_glRotatef(angle, x, y, z);
}

void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    FlushGathered();
    __real_glScalef(x, y, z);
}

void __wrap_glMultMatrixf(const GLfloat* m)
{
    FlushGathered();
    __real_glMultMatrixf(m);
}

void __wrap_glEnable(GLenum cap)
{
    GatherState(GatherEnable, cap, 0);
    __real_glEnable(cap);
}

void __wrap_glDisable(GLenum cap)
{
    GatherState(GatherDisable, cap, 0);
    __real_glDisable(cap);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination)
{
    GatherState(GatherBlendFunc, source, destination);
    __real_glBlendFunc(source, destination);
}

void __wrap_glClear(GLbitfield mask)
{
    FlushGathered();
    __real_glClear(mask);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    FlushGathered();
    __real_glViewport(x, y, width, height);
}

void __wrap_glLineWidth(GLfloat width)
{
    FlushGathered();
    __real_glLineWidth(width);
}

void __wrap_glGetFloatv(GLenum name, GLfloat* out)
{
    FlushGathered();
    __real_glGetFloatv(name, out);
}

void __wrap_glGetIntegerv(GLenum name, GLint* out)
{
    FlushGathered();
    __real_glGetIntegerv(name, out);
}

void __wrap_glPushAttrib(GLbitfield mask)
{
    FlushGathered();
    __real_glPushAttrib(mask);
}

void __wrap_glPopAttrib()
{
    FlushGathered();
    __real_glPopAttrib();
    if (Gathering()) {
        GLfloat rgba[4];
        __real_glGetFloatv(GL_CURRENT_COLOR, rgba);
        GatherSyncColor(rgba);
    }
}

void __wrap_glRasterPos2i(GLint x, GLint y)
{
    FlushGathered();
    __real_glRasterPos2i(x, y);
}

void __wrap_glutBitmapString(void* font, const unsigned char* text)
{
    FlushGathered();
    __real_glutBitmapString(font, text);
}

void __wrap_glutStrokeString(void* font, const unsigned char* text)
{
    FlushGathered();
    __real_glutStrokeString(font, text);
}

void __wrap_glutSwapBuffers()
{
    FlushGathered();
    __real_glutSwapBuffers();
}

}  // extern "C"
