#include "PlayFrame.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Board.h"
#include "Camera.h"
#include "Gather.h"
#include "GenPiece.h"
#include "Hud.h"
#include "Hyper.h"
#include "Keys.h"
#include "LayerMap.h"
#include "Play.h"
#include "Main.h"
#include "Marks.h"
#include "Pile.h"
#include "Screens.h"
#include "Shared.h"
#include "Watch.h"
#include "WindowInfo.h"

namespace {

std::vector<void (*)(int axes)> viewMarks;
std::vector<void (*)()> overlays;

}  // namespace

namespace {

int Now()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

// A move or turn key was passed on with the piece like this; the next frame tells
// whether it moved.
struct PieceCells {
    const GenPiece* piece = nullptr;
    int n = 0;
    int cells[5][4] = {};
};
bool watching = false;
PieceCells watched;
int flashUntil = -1;  // GLUT_ELAPSED_TIME at which the refused move's flash ends

// The cells of the layers that go, and when they went.
std::vector<std::array<int, 4>> going;
int goneAt = -1;
const int kFadeMs = 330;
const int kFlashMs = 220;
const size_t kMostFading = 20000;

PieceCells Snapshot()
{
    PieceCells s;
    s.piece = dude;
    if (dude) {
        s.n = std::min(dude->CellCount(), 5);
        for (int i = 0; i < s.n; i++)
            dude->CellPos(i, s.cells[i]);
    }
    return s;
}

bool Same(const PieceCells& a, const PieceCells& b)
{
    if (a.piece != b.piece || a.n != b.n)
        return false;
    for (int i = 0; i < a.n; i++)
        for (int k = 0; k < 4; k++)
            if (a.cells[i][k] != b.cells[i][k])
                return false;
    return true;
}

void FadeTimer(int)
{
    if (goneAt < 0)
        return;
    if (Now() - goneAt >= kFadeMs) {
        going.clear();
        goneAt = -1;
    } else {
        glutTimerFunc(30, FadeTimer, 0);
    }
    glutPostRedisplay();
}

void FlashTimer(int)
{
    glutPostRedisplay();
}

// ---- the frame

struct ViewPlace {
    int quad;
    float x, y;
    int mask;
};
// Top right leaves out the fall axis; the other three each show it.
const ViewPlace kViews[4] = {{1, 2.5f, 2.5f, 7}, {0, -2.5f, 2.5f, 11}, {2, -2.5f, -2.5f, 13}, {3, 2.5f, -2.5f, 14}};

// Layers of room above the board in the views with the fall axis: a new piece is up to
// four cells tall.
const int kRoomAbove = 4;

// The quadrant's view: its scale and the middle it turns about, in drawing units, so
// that the board and the room above it fit in the quadrant however the view is turned.
void FitView(int mask, float* scale, float* middle)
{
    int axis[3];
    int notused;
    ViewAxes(mask, axis, &notused);
    double r2 = 0;
    for (int i = 0; i < 3; i++) {
        int a = axis[i];
        double low = botcorner[a];
        double high = low + static_cast<double>(DIM[a]) * LEN[a];
        if (a == 3)
            high += kRoomAbove * static_cast<double>(LEN[3]);
        middle[i] = static_cast<float>((low + high) / 2);
        r2 += (high - low) * (high - low) / 4;
    }
    double fit = 2.35 / std::max(1e-6, std::sqrt(r2));
    *scale = static_cast<float>(std::min(1.0, fit));
}

// The piece in view mask, its cells above the board too: the plain drawing leaves
// those out of the views with the fall axis.
void DrawWholePiece(int mask)
{
    if (mask == 7) {
        dude->Drawit(mask);
        return;
    }
    int* dim = DIM;
    int tall[4] = {DIM[0], DIM[1], DIM[2], 1 << 30};
    DIM = tall;
    dude->Drawit(mask);
    DIM = dim;
}

void DrawTall(const int (*cells)[4], int n, int mask, const MarkLook& look)
{
    int* dim = DIM;
    int tall[4] = {DIM[0], DIM[1], DIM[2], 1 << 30};
    DIM = tall;
    DrawMarks(cells, n, mask, look);
    DIM = dim;
}

void DrawFeedback(int mask, int now)
{
    if (goneAt >= 0 && !going.empty()) {
        float left = 1.0f - static_cast<float>(now - goneAt) / kFadeMs;
        if (left > 0) {
            MarkLook look = {1.0f, 1.0f, 0.8f, 0.45f * left, 0.9f * left};
            DrawMarks(reinterpret_cast<const int(*)[4]>(going.data()), static_cast<int>(going.size()), mask,
                      look);
        }
    }
    if (flashUntil >= 0 && now < flashUntil && dude) {
        PieceCells s = Snapshot();
        const MarkLook look = {1.0f, 0.3f, 0.2f, 0.25f, 1.0f};
        DrawTall(s.cells, s.n, mask, look);
    }
}

// ---- text in window pixels

void* SmallFont(int w, int h, int* line)
{
    if (std::min(w, h) >= 700) {
        *line = 22;
        return GLUT_BITMAP_HELVETICA_18;
    }
    *line = 15;
    return GLUT_BITMAP_HELVETICA_12;
}

int TextWidth(void* font, const std::string& text)
{
    return glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text.c_str()));
}

void TextAt(void* font, int x, int y, const std::string& text)
{
    glRasterPos2i(x, y);
    glutBitmapString(font, reinterpret_cast<const unsigned char*>(text.c_str()));
}

// The colour of each axis in a view's frame: the wall that runs along an axis (with
// the fall axis) and the fall axis' edge. The view without the fall axis has no frame.
void AxisColour(int mask, int axis)
{
    struct Tint {
        int mask, axis;
        float r, g, b;
    };
    static const Tint kTints[] = {
        {11, 1, 1.0f, 0.35f, 0.35f}, {11, 0, 0.35f, 1.0f, 0.35f}, {11, 3, 0.45f, 0.6f, 1.0f},
        {13, 2, 1.0f, 0.35f, 0.35f}, {13, 0, 0.45f, 0.6f, 1.0f},  {13, 3, 0.35f, 1.0f, 0.35f},
        {14, 2, 0.35f, 1.0f, 0.35f}, {14, 1, 0.45f, 0.6f, 1.0f},  {14, 3, 1.0f, 0.35f, 0.35f},
    };
    for (const Tint& t : kTints)
        if (t.mask == mask && t.axis == axis) {
            glColor3f(t.r, t.g, t.b);
            return;
        }
    glColor3f(0.85f, 0.85f, 0.85f);
}

// "axes 3 0 1, not 2" in the corner of each quadrant next to the middle of the views'
// square (x, y, side, side in window pixels), each axis in its colour.
void AxisLabels(const int views[4])
{
    int line = 0;
    void* font = SmallFont(views[2], views[3], &line);
    const int middleX = views[0] + views[2] / 2;
    const int middleY = views[1] + views[3] / 2;
    for (const ViewPlace& v : kViews) {
        int axis[3];
        int notused;
        ViewAxes(v.mask, axis, &notused);
        std::vector<std::pair<std::string, int>> parts = {{"axes ", -1}};
        for (int i = 0; i < 3; i++)
            parts.push_back({std::to_string(axis[i]) + (i < 2 ? " " : ""), axis[i]});
        parts.push_back({", not ", -1});
        parts.push_back({std::to_string(notused), notused});
        int width = 0;
        for (const auto& p : parts)
            width += TextWidth(font, p.first);
        bool right = v.quad == 0 || v.quad == 2;  // a left quadrant: its right edge
        bool top = v.quad == 0 || v.quad == 1;    // a top quadrant: its lower edge
        int x = right ? middleX - 8 - width : middleX + 8;
        int y = top ? middleY + 8 : middleY - 8 - line + 6;
        for (const auto& p : parts) {
            if (p.second < 0 || &p == &parts.back())
                glColor3f(0.6f, 0.6f, 0.6f);  // the words, and the axis left out
            else
                AxisColour(v.mask, p.second);
            TextAt(font, x, y, p.first);
            x += TextWidth(font, p.first);
        }
    }
}

// The lines under "Paused": why the game paused when it paused itself, and the keys
// that go on (as the table of keys binds them now). None for a pause of a replay
// watched, which goes on by itself.
std::vector<std::string> GoOnLines()
{
    if (Watching())
        return {};
    std::vector<std::string> lines;
    if (const char* why = AwayPause())
        lines.push_back(why);
    std::string keys = KeysText(CurrentGame(), Act::kPause);
    if (!keys.empty())
        lines.push_back(keys + ": go on");
    return lines;
}

// "Paused" in large stroke letters in the middle of the window, and under it how to
// go on.
void BigPaused(int w, int h)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>("Paused");
    float length = static_cast<float>(glutStrokeLength(GLUT_STROKE_ROMAN, text));
    float size = static_cast<float>(std::min(w, h)) * 0.09f;  // letter height in pixels
    float s = size / 119.05f;                                  // the font's capital height
    std::vector<std::string> lines = GoOnLines();
    HudFont font = HudFontFor(w, h);
    float below = static_cast<float>(lines.size()) * static_cast<float>(font.line);
    float wide = length * s;
    for (const std::string& line : lines)
        wide = std::max(wide, static_cast<float>(HudTextWidth(font, line)));
    // On a dark band, over the axis labels and the views.
    float x0 = (static_cast<float>(w) - wide) / 2 - size * 0.4f;
    float x1 = (static_cast<float>(w) + wide) / 2 + size * 0.4f;
    float y0 = (static_cast<float>(h) - size) / 2 - size * 0.35f - below;
    float y1 = (static_cast<float>(h) + size) / 2 + size * 0.35f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.85f);
    glBegin(GL_QUADS);
    glVertex2i(static_cast<int>(x0), static_cast<int>(y0));
    glVertex2i(static_cast<int>(x1), static_cast<int>(y0));
    glVertex2i(static_cast<int>(x1), static_cast<int>(y1));
    glVertex2i(static_cast<int>(x0), static_cast<int>(y1));
    glEnd();
    glColor3f(1.0f, 0.85f, 0.3f);
    glLineWidth(3.0f);
    glPushMatrix();
    glTranslatef((static_cast<float>(w) - length * s) / 2, (static_cast<float>(h) - size) / 2, 0.0f);
    glScalef(s, s, 1.0f);
    glutStrokeString(GLUT_STROKE_ROMAN, text);
    glPopMatrix();
    glLineWidth(1.0f);
    HudLight();
    int y = static_cast<int>((static_cast<float>(h) - size) / 2 - size * 0.2f) - font.line + 4;
    for (const std::string& line : lines) {
        HudText(font, (w - HudTextWidth(font, line)) / 2, y, line);
        y -= font.line;
    }
}

// Text over the views in window pixels: the axis labels before the HUD (whose panels
// cover them), "Paused" after it.
void DrawOverlay(bool labels)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int w = viewport[2];
    int h = viewport[3];
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_LINE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (labels) {
        int views[4];
        ViewsSquare(w, h, views);
        AxisLabels(views);
    } else if (gameon == -1 && !HelpShown())
        BigPaused(w, h);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace

void ViewPoint(int mask, const float* point, int width, int height, float* x, float* y)
{
    int square[4];
    ViewsSquare(width, height, square);
    ViewPointIn(square, mask, point, x, y);
}

void ViewPointIn(const int square[4], int mask, const float* point, float* x, float* y)
{
    const ViewPlace* view = kViews;
    while (view->mask != mask && view + 1 < kViews + 4)
        view++;
    float scale;
    float middle[3];
    FitView(mask, &scale, middle);
    int axis[3];
    int notused;
    ViewAxes(mask, axis, &notused);
    float q[3];
    for (int i = 0; i < 3; i++)
        q[i] = point[axis[i]] - middle[i];
    // As the frame draws it: the view's place, its scale, its camera (a column-major
    // matrix), the board about its middle; the projection's -5.01 to 5.01 on the
    // views' square.
    const float* m = CameraMatrix(view->quad);
    float turned[2];
    for (int row = 0; row < 2; row++)
        turned[row] = m[row] * q[0] + m[4 + row] * q[1] + m[8 + row] * q[2] + m[12 + row];
    float sx = (view->x + scale * turned[0]) / 5.01f;
    float sy = (view->y + scale * turned[1]) / 5.01f;
    *x = static_cast<float>(square[0]) + (sx + 1) / 2 * static_cast<float>(square[2]);
    *y = static_cast<float>(square[1]) + (sy + 1) / 2 * static_cast<float>(square[3]);
}

void AddViewMarks(void (*draw)(int axes))
{
    viewMarks.push_back(draw);
}

void AddFrameOverlay(void (*draw)())
{
    overlays.push_back(draw);
}

void ClearFrameHooks()
{
    viewMarks.clear();
    overlays.clear();
}

// The layers that are full now, which the idle work is about to remove.
void NoteGoingLayers()
{
    std::vector<std::array<int, 4>> cells;
    int p[4];
    for (p[3] = 0; p[3] < DIM[3]; p[3]++) {
        bool full = true;
        for (p[0] = 0; full && p[0] < DIM[0]; p[0]++)
            for (p[1] = 0; full && p[1] < DIM[1]; p[1]++)
                for (p[2] = 0; full && p[2] < DIM[2]; p[2]++)
                    full = board->GoodSpot(p) == 0;
        if (!full)
            continue;
        for (p[0] = 0; p[0] < DIM[0]; p[0]++)
            for (p[1] = 0; p[1] < DIM[1]; p[1]++)
                for (p[2] = 0; p[2] < DIM[2] && cells.size() < kMostFading; p[2]++)
                    cells.push_back({p[0], p[1], p[2], p[3]});
    }
    if (cells.empty())
        return;
    bool fading = goneAt >= 0;
    going = std::move(cells);
    goneAt = Now();
    if (!fading)
        glutTimerFunc(30, FadeTimer, 0);
}


void WatchPiece()
{
    watched = Snapshot();
    watching = true;
}

void ClearFeedback()
{
    watching = false;
    watched = PieceCells();
    flashUntil = -1;
    going.clear();
    goneAt = -1;
}

void DrawPlayFrame()
{
    // The frame's primitives are gathered into vertex arrays, the pile's kept for the
    // next frame (play/Gather.h).
    GatherPlayFrame(true);
    int now = Now();
    if (watching) {
        watching = false;
        if (Same(watched, Snapshot())) {
            flashUntil = now + kFlashMs;
            glutTimerFunc(kFlashMs + 5, FlashTimer, 0);
        }
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5.01, 5.01, -5.01, 5.01, -5.01, 5.01);
    cpack(0);
    int window[4];
    WindowViewport(window);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The views in the largest square the window has, in its middle, so that a
    // board's square floor stays square in a window of any shape.
    // The layer map's strip, when it needs one, takes room from that square.
    MapPlace place = PlaceMapNow(window);
    glViewport(place.views[0], place.views[1], place.views[2], place.views[3]);
    for (const ViewPlace& view : kViews) {
        float scale;
        float middle[3];
        FitView(view.mask, &scale, middle);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(view.x, view.y, 0.0f);
        glScalef(scale, scale, scale);
        glMultMatrixf(CameraMatrix(view.quad));
        glTranslatef(-middle[0], -middle[1], -middle[2]);
        // The piece after the board and the marks, so that nothing covers it: seen end
        // on down the fall axis, a piece above the board lies over its landing place.
        DrawPile(view.mask);
        TellView(view.mask);  // the landing place, the computer player's place
        for (auto mark : viewMarks)
            mark(view.mask);
        DrawWholePiece(view.mask);
        DrawFeedback(view.mask, now);
        glPopMatrix();
    }
    // The HUD and the texts over the views in the window's corners.
    glViewport(window[0], window[1], window[2], window[3]);
    DrawOverlay(true);
    DrawLayerMap(place, window);
    DrawHud();
    for (auto overlay : overlays)
        overlay();
    DrawOverlay(false);
    glutSwapBuffers();
    GatherPlayFrame(false);
}
