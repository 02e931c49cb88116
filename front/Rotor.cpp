/*
 * Turns the stored pointer position and button state into a small rotation each time Rotate()
 * runs, and accumulates it in the matrix aff. The other methods just store state, so a held button
 * or a pointer resting off centre keeps turning the view on each call while the rotor is active.
 * Rotate() needs a current GL context and leaves the modelview matrix multiplied by aff.
 */
#include "Rotor.h"

#include <GL/freeglut.h>

#include "Shared.h"

namespace {

// Offsets of under 40 pixels from the centre turn nothing; beyond that the rate
// starts at 21.
float DeadZone(float v)
{
    if (v <= -40.0f)
        return v + 19.0f;
    if (v >= 40.0f)
        return v - 19.0f;
    return 0.0f;
}

}  // namespace

Rotor::Rotor()
    : isMouseLeftDown(0), isMouseRightDown(0), isShiftDown(0), active(1), mouseX(0), mouseY(0),
      aff(new float[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
{
}

Rotor::~Rotor()
{
    delete[] aff;
}

void Rotor::Rotate()
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (active) {
        dx = static_cast<float>(mouseX);
        dy = static_cast<float>(mouseY);
        int xt = glutGet(GLUT_WINDOW_WIDTH);
        int yt = glutGet(GLUT_WINDOW_HEIGHT);
        // A coordinate of exactly 0 counts as no offset: a rotor that never saw the
        // pointer stays still.
        if (dx != 0.0f)
            dx -= static_cast<float>(xt / 2);
        if (dy != 0.0f)
            dy -= static_cast<float>(yt / 2);
        // In a window 800 pixels wide, a pointer at x = 500 gives 500 - 400 = 100, then 81 after
        // the dead zone, and 81 * 0.005 = 0.405 goes to rot().
        dx = DeadZone(dx);
        dy = -DeadZone(dy);
    }

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(aff[12], aff[13], aff[14]);
    if (active) {
        const float torq = 0.005f;
        rot(dx * torq, 'y');
        rot(-dy * torq, 'x');
        if (isMouseRightDown)
            rot(isShiftDown ? -10.0f : -1.0f, 'z');
        if (isMouseLeftDown)
            rot(isShiftDown ? 10.0f : 1.0f, 'z');
    }
    glTranslatef(-aff[12], -aff[13], -aff[14]);
    // aff is multiplied in after the new turn, so the turn acts about the view's fixed axes and
    // not the already turned ones; the translations around it keep the position in aff[12..14]
    // where it is.
    glMultMatrixf(aff);
    getmatrix(aff);
    glPopMatrix();
    glMultMatrixf(aff);
}

void Rotor::CurrentMousePosition(int x, int y)
{
    mouseX = x;
    mouseY = y;
}

void Rotor::Activate()
{
    active = 1;
}

void Rotor::Deactivate()
{
    active = 0;
}

void Rotor::MouseLeftDown()
{
    isMouseLeftDown = 1;
}

int Rotor::MouseLeftUp()
{
    isMouseLeftDown = 0;
    return isMouseRightDown;
}

void Rotor::MouseRightDown()
{
    isMouseRightDown = 1;
}

int Rotor::MouseRightUp()
{
    isMouseRightDown = 0;
    return isMouseLeftDown;
}

void Rotor::ShiftDown()
{
    isShiftDown = 1;
}

void Rotor::ShiftUp()
{
    isShiftDown = 0;
}
