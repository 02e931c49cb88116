/*
 * Defines the GL, GLUT and GLX entry points itself, so a program linked with it draws nothing and
 * leaves a record that tests can read. Drawing and state calls append a name and numbers to one
 * shared list, while the matrix, colour, blend, viewport and attribute calls also update a small
 * model of GL state. Text calls run that model to work out where each string would land in the
 * window. Timers and callbacks are stored and not run: the test fetches them and calls them
 * itself. Reset comes before the first matrix or text call, because the matrix stacks start empty
 * and are used unchecked there.
 */
#include "FakeGL.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>

namespace fakegl {

using Matrix = std::array<float, 16>;

namespace {

std::vector<Call> calls;
std::vector<PendingTimer> timers;
Callbacks callbacks;
std::vector<std::string> registrations;
std::vector<Matrix> modelview;
std::vector<Matrix> projection;
int mode = GL_MODELVIEW;
bool blend = false;
std::array<float, 4> color = {1, 1, 1, 1};
std::array<int, 4> viewport = {0, 0, 985, 985};
std::array<int, 2> raster = {0, 0};
std::array<double, 2> rasterWindow = {0, 0};  // the raster position in window pixels
std::vector<TextBox> boxes;
// What glPushAttrib saved: the state this stand-in keeps of the groups asked for.
struct Saved {
    // The mask is kept because glPopAttrib, not glPushAttrib, decides which of the saved values go
    // back.
    unsigned int mask;
    bool blend;
    int mode;
    std::array<float, 4> color;
};
std::vector<Saved> attribs;

Matrix Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The stack that matrix calls act on. Any mode but GL_PROJECTION picks modelview, and the stack
// must hold at least one matrix since callers take back() at once.
std::vector<Matrix>& Stack()
{
    return mode == GL_PROJECTION ? projection : modelview;
}

// top = top * m, both column-major.
void Multiply(const Matrix& m)
{
    Matrix& top = Stack().back();
    // The product is built apart from top, since each entry of top is read for all four columns
    // and must keep its old value until the end. As m stands on the right, the transform given
    // last acts on a point first.
    Matrix r{};
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            double s = 0;
            for (int k = 0; k < 4; k++)
                s += static_cast<double>(top[k * 4 + row]) * m[col * 4 + k];
            r[col * 4 + row] = static_cast<float>(s);
        }
    top = r;
}

// A point of object space in window pixels, through the two matrices and the viewport.
std::array<double, 2> InWindow(double x, double y)
{
    const Matrix& m = modelview.back();
    const Matrix& p = projection.back();
    double eye[4], clip[4];
    // The point has z = 0 and w = 1, so the third column (m[8 + r]) drops out and the fourth is
    // added whole.
    for (int r = 0; r < 4; r++)
        eye[r] = m[r] * x + m[4 + r] * y + m[12 + r];
    for (int r = 0; r < 4; r++)
        clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
    // Dividing by w gives -1 to 1 across the viewport, which is then moved to 0 to 1 and scaled.
    // With identity matrices and the 985 x 985 viewport, the point (0, 0) lands at (492.5, 492.5).
    return {viewport[0] + (clip[0] / clip[3] + 1) / 2 * viewport[2],
            viewport[1] + (clip[1] / clip[3] + 1) / 2 * viewport[3]};
}

// Doubles hold every 32-bit integer and float exactly, so arguments can be compared with ==. A
// float stays as rounded, though: glColor3f(0.1f, 0, 0) records 0.1f widened, which is not equal
// to 0.1. Calls that carry a string don't come through here; they put it in the name after a
// colon.
void Record(const char* name, std::vector<double> args = {})
{
    calls.push_back({name, std::move(args)});
}

}  // namespace

// Set by tests and independent of the viewport: a new size here changes only what glutGet answers,
// until something calls glViewport.
int windowWidth = 985;
int windowHeight = 985;
int modifiers = 0;
int elapsedMs = 0;

void Reset()
{
    calls.clear();
    timers.clear();
    callbacks = Callbacks();
    registrations.clear();
    // One identity matrix each, the depth a balanced run of pushes and pops comes back to.
    modelview.assign(1, Identity());
    projection.assign(1, Identity());
    mode = GL_MODELVIEW;
    blend = false;
    color = {1, 1, 1, 1};
    windowWidth = 985;
    windowHeight = 985;
    modifiers = 0;
    elapsedMs = 0;
    viewport = {0, 0, 985, 985};
    raster = {0, 0};
    rasterWindow = {0, 0};
    boxes.clear();
    attribs.clear();
}

// The live list, not a copy: the next recorded call may move its storage, so a reference to an
// entry must not be held across one.
std::vector<Call>& Calls() { return calls; }

// Names must match whole, so a call that carries text, such as "glutBitmapString:Score", is not
// found by "glutBitmapString".
std::vector<Call> Only(const std::vector<std::string>& names)
{
    std::vector<Call> out;
    for (const Call& c : calls)
        for (const std::string& n : names)
            if (c.name == n) {
                out.push_back(c);
                // A name listed twice must not add the same call twice.
                break;
            }
    return out;
}

// The memory goes too, so that what the record held is not counted as the game's.
void ClearCalls()
{
    // clear() would keep the capacity; the swap hands the storage to a temporary that frees it at
    // the end of the statement.
    std::vector<Call>().swap(calls);
    boxes.clear();
}

std::vector<TextBox> TextBoxes() { return boxes; }
// Also live. A timer's function may arm another and so grow this vector, so take an entry out or
// copy it before calling it.
std::vector<PendingTimer>& Timers() { return timers; }
Callbacks& Registered() { return callbacks; }
std::vector<std::string>& Registrations() { return registrations; }

Matrix Modelview()
{
    // Lets a matrix be read before the first Reset, as identity.
    if (modelview.empty())
        modelview.assign(1, Identity());
    return modelview.back();
}

Matrix Projection()
{
    if (projection.empty())
        projection.assign(1, Identity());
    return projection.back();
}

std::array<float, 4> Color() { return color; }
bool BlendEnabled() { return blend; }
int MatrixMode() { return mode; }
size_t ModelviewDepth() { return modelview.size(); }
size_t ProjectionDepth() { return projection.size(); }
size_t AttribDepth() { return attribs.size(); }
std::array<int, 4> Viewport() { return viewport; }

// Texts of the stroke font are left out here, though TextBoxes() has them.
std::vector<std::string> Texts()
{
    const std::string prefix = "glutBitmapString:";
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c.name.substr(prefix.size()));
    return out;
}

}  // namespace fakegl

using namespace fakegl;

// ---- OpenGL ----

void glBegin(GLenum m) { Record("glBegin", {static_cast<double>(m)}); }
void glEnd() { Record("glEnd"); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { Record("glVertex3f", {x, y, z}); }
void glVertex3fv(const GLfloat* v) { Record("glVertex3fv", {v[0], v[1], v[2]}); }

void glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    color = {r, g, b, 1.0f};
    Record("glColor3f", {r, g, b});
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    color = {r, g, b, a};
    Record("glColor4f", {r, g, b, a});
}

void glEnable(GLenum cap)
{
    if (cap == GL_BLEND)
        blend = true;
    Record("glEnable", {static_cast<double>(cap)});
}

void glDisable(GLenum cap)
{
    if (cap == GL_BLEND)
        blend = false;
    Record("glDisable", {static_cast<double>(cap)});
}

void glBlendFunc(GLenum s, GLenum d) { Record("glBlendFunc", {static_cast<double>(s), static_cast<double>(d)}); }
void glClear(GLbitfield mask) { Record("glClear", {static_cast<double>(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Record("glClearColor", {r, g, b, a}); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    viewport = {x, y, w, h};
    Record("glViewport", {double(x), double(y), double(w), double(h)});
}

void glGetIntegerv(GLenum pname, GLint* out)
{
    // Other names are recorded but leave out untouched.
    if (pname == GL_VIEWPORT)
        for (int i = 0; i < 4; i++)
            out[i] = viewport[i];
    Record("glGetIntegerv", {static_cast<double>(pname)});
}

void glPushAttrib(GLbitfield mask)
{
    // All three values are saved whatever the mask. After glPushAttrib(GL_CURRENT_BIT), a change
    // of blending therefore outlasts the pop, while a change of colour does not.
    attribs.push_back({mask, blend, mode, color});
    Record("glPushAttrib", {static_cast<double>(mask)});
}

void glPopAttrib()
{
    if (!attribs.empty()) {
        Saved s = attribs.back();
        attribs.pop_back();
        // Both groups cover the blend switch in OpenGL, so either bit brings it back.
        if (s.mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT))
            blend = s.blend;
        if (s.mask & GL_TRANSFORM_BIT)
            mode = s.mode;
        if (s.mask & GL_CURRENT_BIT)
            color = s.color;
    }
    Record("glPopAttrib");
}

void glVertex2i(GLint x, GLint y) { Record("glVertex2i", {double(x), double(y)}); }

void glRasterPos2i(GLint x, GLint y)
{
    raster = {x, y};
    // Worked out now, as in OpenGL: matrix changes between this call and the text don't move the
    // text.
    rasterWindow = InWindow(x, y);
    Record("glRasterPos2i", {double(x), double(y)});
}

void glMatrixMode(GLenum m)
{
    mode = static_cast<int>(m);
    Record("glMatrixMode", {static_cast<double>(m)});
}

void glLoadIdentity()
{
    Stack().back() = Identity();
    Record("glLoadIdentity");
}

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    // Maps the box to -1 to 1 on each axis. With l = 0 and r = 985, m[0] is 2/985 and m[12] is -1,
    // so x = 0 goes to -1 and x = 985 to 1.
    Matrix m{};
    m[0] = static_cast<float>(2 / (r - l));
    m[5] = static_cast<float>(2 / (t - b));
    m[10] = static_cast<float>(-2 / (f - n));
    m[12] = static_cast<float>(-(r + l) / (r - l));
    m[13] = static_cast<float>(-(t + b) / (t - b));
    m[14] = static_cast<float>(-(f + n) / (f - n));
    m[15] = 1;
    Multiply(m);
    Record("glOrtho", {l, r, b, t, n, f});
}

void glPushMatrix()
{
    // The argument refers into the vector being grown; push_back must cope with that even when it
    // reallocates.
    Stack().push_back(Stack().back());
    Record("glPushMatrix");
}

void glPopMatrix()
{
    // The last matrix stays, so back() remains valid. A pop too many thus shows in the record, not
    // in the depth.
    if (Stack().size() > 1)
        Stack().pop_back();
    Record("glPopMatrix");
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    // Column-major, so the offsets are entries 12 to 14.
    Matrix m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    Multiply(m);
    Record("glTranslatef", {x, y, z});
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix m = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    Multiply(m);
    Record("glScalef", {x, y, z});
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // The axis is brought to unit length, as the formula below needs. For 90 degrees about (0, 0,
    // 2), uz is 1, c about 0 and s is 1, so the first column becomes about (0, 1, 0): x turns
    // towards y.
    double ux = x / len, uy = y / len, uz = z / len;
    double a = angle * M_PI / 180.0;
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix m = {
        float(t * ux * ux + c),      float(t * ux * uy + s * uz), float(t * ux * uz - s * uy), 0,
        float(t * ux * uy - s * uz), float(t * uy * uy + c),      float(t * uy * uz + s * ux), 0,
        float(t * ux * uz + s * uy), float(t * uy * uz - s * ux), float(t * uz * uz + c),      0,
        0, 0, 0, 1};
    Multiply(m);
    Record("glRotatef", {angle, x, y, z});
}

void glMultMatrixf(const GLfloat* m)
{
    Matrix mm;
    for (int i = 0; i < 16; i++)
        mm[i] = m[i];
    Multiply(mm);
    Record("glMultMatrixf", std::vector<double>(m, m + 16));
}

void glGetFloatv(GLenum pname, GLfloat* out)
{
    // Any name but GL_PROJECTION_MATRIX gets the modelview matrix, and out must have room for 16
    // floats.
    Matrix m = pname == GL_PROJECTION_MATRIX ? Projection() : Modelview();
    for (int i = 0; i < 16; i++)
        out[i] = m[i];
    Record("glGetFloatv", {static_cast<double>(pname)});
}

// ---- GLUT ----

void glutInit(int*, char**) { Record("glutInit"); }
void glutInitDisplayMode(unsigned int m) { Record("glutInitDisplayMode", {double(m)}); }
void glutInitWindowPosition(int x, int y) { Record("glutInitWindowPosition", {double(x), double(y)}); }
void glutInitWindowSize(int w, int h) { Record("glutInitWindowSize", {double(w), double(h)}); }

int glutCreateWindow(const char* title)
{
    calls.push_back({std::string("glutCreateWindow:") + title, {}});
    return 1;
}

void glutSetWindowTitle(const char* title) { calls.push_back({std::string("glutSetWindowTitle:") + title, {}}); }

// The callback setters go to registrations and not to calls. A later setter replaces the earlier
// function, but both stay in the list.
void glutDisplayFunc(void (*f)()) { callbacks.display = f; registrations.push_back("display"); }
void glutKeyboardFunc(void (*f)(unsigned char, int, int)) { callbacks.keyboard = f; registrations.push_back("keyboard"); }
void glutSpecialFunc(void (*f)(int, int, int)) { callbacks.special = f; registrations.push_back("special"); }
void glutMouseFunc(void (*f)(int, int, int, int)) { callbacks.mouse = f; registrations.push_back("mouse"); }
void glutPassiveMotionFunc(void (*f)(int, int)) { callbacks.passive = f; registrations.push_back("passive"); }
void glutMotionFunc(void (*f)(int, int)) { callbacks.motion = f; registrations.push_back("motion"); }
void glutIdleFunc(void (*f)()) { callbacks.idle = f; registrations.push_back("idle"); }
void glutReshapeFunc(void (*f)(int, int)) { callbacks.reshape = f; registrations.push_back("reshape"); }
void glutCloseFunc(void (*f)()) { callbacks.close = f; registrations.push_back("close"); }
void glutWindowStatusFunc(void (*f)(int)) { callbacks.windowStatus = f; registrations.push_back("windowStatus"); }
void glutFullScreenToggle() { Record("glutFullScreenToggle"); }

void glutTimerFunc(unsigned int ms, void (*f)(int), int value)
{
    timers.push_back({ms, f, value});
    Record("glutTimerFunc", {double(ms), double(value)});
}

void glutPostRedisplay() { Record("glutPostRedisplay"); }
void glutSwapBuffers() { Record("glutSwapBuffers"); }

// Queries are not recorded, and any not handled here answers 0.
int glutGet(GLenum what)
{
    if (what == GLUT_ELAPSED_TIME)
        return elapsedMs;
    if (what == GLUT_WINDOW_WIDTH)
        return windowWidth;
    if (what == GLUT_WINDOW_HEIGHT)
        return windowHeight;
    return 0;
}

int glutGetModifiers() { return modifiers; }
void glutMainLoop() { Record("glutMainLoop"); }

// The bitmap fonts are only compared by address.
void* glutBitmapHelvetica12 = nullptr;
void* glutBitmapHelvetica18 = nullptr;
void* glutStrokeRoman = nullptr;

void glLineWidth(GLfloat w) { Record("glLineWidth", {w}); }

void glutStrokeString(void*, const unsigned char* text)
{
    // The Roman font's characters reach 119.05 units up and 33.33 down.
    double length = glutStrokeLength(GLUT_STROKE_ROMAN, text);
    // Starts inside out, so that the first corner sets all four bounds.
    TextBox box{reinterpret_cast<const char*>(text), 1e300, 1e300, -1e300, -1e300};
    // All four corners are needed, because under a rotation any of them can be the outermost. "AB"
    // has length 200, so its corners are x 0 and 200 with y -33.33 and 119.05, each taken through
    // the current matrices.
    for (double x : {0.0, length})
        for (double y : {-33.33, 119.05}) {
            std::array<double, 2> p = InWindow(x, y);
            box.x0 = std::min(box.x0, p[0]);
            box.y0 = std::min(box.y0, p[1]);
            box.x1 = std::max(box.x1, p[0]);
            box.y1 = std::max(box.y1, p[1]);
        }
    boxes.push_back(box);
    calls.push_back({std::string("glutStrokeString:") + reinterpret_cast<const char*>(text), {}});
}

int glutStrokeLength(void*, const unsigned char* text)
{
    int n = 0;
    while (text[n] != '\0')
        n++;
    // 100 units a character whatever the font, before any scaling by the matrices.
    return n * 100;
}

// No X display behind the stand-in: the window's desktop properties are left alone.
Display* glXGetCurrentDisplay() { return nullptr; }
GLXDrawable glXGetCurrentDrawable() { return 0; }

namespace {

// Every font but Helvetica 18 counts as a small one.
int CharWidth(void* font)
{
    return font == GLUT_BITMAP_HELVETICA_18 ? kCharWidth18 : kCharWidth;
}

}  // namespace

void glutBitmapString(void* font, const unsigned char* text)
{
    // No printable ASCII character of Helvetica 12 reaches more than 11 pixels over its
    // baseline or 3 under it (9 and 3 drawn by freeglut); of Helvetica 18, 16 and 4 (14 and 4).
    bool large = font == GLUT_BITMAP_HELVETICA_18;
    double width = glutBitmapLength(font, text);
    // Bitmap text is sized in window pixels, so the matrices move its start but don't scale it.
    // "ab" in Helvetica 18 from (100, 200) spans x 100 to 120 and y 196 to 216.
    boxes.push_back({reinterpret_cast<const char*>(text), rasterWindow[0], rasterWindow[1] - (large ? 4 : 3),
                     rasterWindow[0] + width, rasterWindow[1] + (large ? 16 : 11)});
    calls.push_back({std::string("glutBitmapString:") + reinterpret_cast<const char*>(text),
                     {double(raster[0]), double(raster[1]), double(CharWidth(font))}});
}

// Counts bytes up to the NUL, so a newline or each byte of a multi-byte character adds a full
// width. "Score" is 50 in Helvetica 18 and 35 otherwise.
int glutBitmapLength(void* font, const unsigned char* text)
{
    int n = 0;
    while (text[n] != '\0')
        n++;
    return n * CharWidth(font);
}
