#include "Refusals.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <string>

#include "GenPiece.h"
#include "Hud.h"
#include "Hyper.h"
#include "Main.h"
#include "PlayFrame.h"

namespace {

Refusal said = Refusal::kNone;
int saidAt = 0;  // GLUT_ELAPSED_TIME of the refusal
int chain = 0;   // only the latest refusal's timer takes the words away

int Now()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

const char* Words(Refusal why)
{
    switch (why) {
    case Refusal::kWall: return "a wall";
    case Refusal::kCell: return "a cell";
    case Refusal::kFloor: return "the floor";
    case Refusal::kNone: break;
    }
    return "";
}

void Gone(int c)
{
    if (c != chain)
        return;
    said = Refusal::kNone;
    glutPostRedisplay();
}

// The words over the piece in the view of mask: centred above the box of its cells'
// corners as the view draws them, on a dark band; inside the window.
void Over(int mask, int w, int h, void* font, int ascent)
{
    int axis[3];
    int notused;
    ViewAxes(mask, axis, &notused);
    float x0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < dude->CellCount(); i++) {
        int cell[4];
        dude->CellPos(i, cell);
        for (int corner = 0; corner < 8; corner++) {
            float p[4];
            for (int a = 0; a < 4; a++)
                p[a] = botcorner[a] + static_cast<float>(cell[a]) * LEN[a];
            for (int k = 0; k < 3; k++)
                if (corner & (1 << k))
                    p[axis[k]] += LEN[axis[k]];
            float x, y;
            ViewPoint(mask, p, w, h, &x, &y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(Words(said));
    int width = glutBitmapLength(font, text);
    int x = static_cast<int>((x0 + x1) / 2) - width / 2;
    int y = static_cast<int>(y1) + 6;
    x = std::max(2, std::min(x, w - width - 2));
    y = std::max(4, std::min(y, h - ascent - 4));
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    glBegin(GL_QUADS);
    glVertex2i(x - 4, y - 4);
    glVertex2i(x + width + 4, y - 4);
    glVertex2i(x + width + 4, y + ascent + 3);
    glVertex2i(x - 4, y + ascent + 3);
    glEnd();
    glColor3f(1.0f, 0.55f, 0.45f);
    glRasterPos2i(x, y);
    glutBitmapString(font, text);
}

}  // namespace

void NoteRefusal(const GameEvent& e)
{
    if (e.what == Event::kMoveRefused || e.what == Event::kTurnRefused) {
        if (e.why == Refusal::kNone)
            return;
        said = e.why;
        saidAt = Now();
        glutTimerFunc(static_cast<unsigned int>(kRefusalMs), Gone, ++chain);
    } else if (e.what == Event::kLanded || e.what == Event::kGameStarted || e.what == Event::kGameHeld) {
        said = Refusal::kNone;
        chain++;
    }
}

const char* RefusalShown()
{
    if (said != Refusal::kNone && Now() - saidAt >= kRefusalMs)
        said = Refusal::kNone;
    return Words(said);
}

void DrawRefusal()
{
    if (!*RefusalShown() || !dude)
        return;
    DrawInWindowPixels([](int w, int h) {
        bool large = std::min(w, h) >= 700;
        void* font = large ? GLUT_BITMAP_HELVETICA_18 : GLUT_BITMAP_HELVETICA_12;
        int ascent = large ? 14 : 9;
        for (int mask : {7, 11, 13, 14})
            Over(mask, w, h, font, ascent);
    });
}

void ClearRefusal()
{
    said = Refusal::kNone;
    chain++;
}
