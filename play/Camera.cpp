/*
 * Keeps one orientation matrix and one start matrix for each of four quadrants, and turns the
 * first by pointer movement. Drags and spins multiply a small rotation in on the left of the
 * current matrix, so they turn about the screen's axes however the view already lies. The start
 * setters write both matrices, and a reset copies the start back. Quadrants outside 0 to 3 are
 * ignored by the setters and turns.
 */
#include "Camera.h"

#include <cmath>

namespace {

struct View {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool active = true;
};

View views[4];
View starts[4];  // where ResetCameras puts each view

bool Valid(int q)
{
    return q >= 0 && q < 4;
}

// m = r * m, both column-major, r a turn of degrees about the unit axis (x, y, z).
void TurnBefore(float* m, float degrees, double x, double y, double z)
{
    double a = degrees * M_PI / 180.0;
    double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    double r[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
                   t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
                   t * x * z + s * y, t * y * z - s * x, t * z * z + c};
    // The product is gathered here because m is still being read; writing into m directly would
    // mix turned and unturned rows.
    float out[16];
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            double v = 0;
            if (row < 3) {
                for (int k = 0; k < 3; k++)
                    v += r[k * 3 + row] * m[col * 4 + k];
            } else {
                v = m[col * 4 + 3];
            }
            out[col * 4 + row] = static_cast<float>(v);
        }
    for (int i = 0; i < 16; i++)
        m[i] = out[i];
}

}  // namespace

void CameraDrag(int q, int dx, int dy)
{
    if (!Valid(q) || !views[q].active || (dx == 0 && dy == 0))
        return;
    // A drag to the right turns the front of the view to the right (about screen y); a
    // drag up (dy < 0, window y grows downwards) turns it up (about minus screen x).
    double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Dividing by len gives the unit axis TurnBefore needs; a drag of (30, 40) is 50 pixels, so 25
    // degrees about (0.8, 0.6, 0).
    TurnBefore(views[q].m, static_cast<float>(kDegreesPerPixel * len), dy / len, dx / len, 0.0);
}

void CameraSpin(int q, int dx)
{
    if (!Valid(q) || !views[q].active || dx == 0)
        return;
    TurnBefore(views[q].m, kDegreesPerPixel * static_cast<float>(dx), 0.0, 0.0, 1.0);
}

void ResetCameras()
{
    for (int q = 0; q < 4; q++) {
        // The flag is carried over the copy, since a start's own flag stays true and would switch
        // a stopped view back on.
        bool active = views[q].active;
        views[q] = starts[q];
        views[q].active = active;
    }
}

const float* CameraMatrix(int q)
{
    // A bad q gets view 0's matrix, so the pointer is never null; it points at live storage that
    // later turns change.
    return views[Valid(q) ? q : 0].m;
}

bool CameraActive(int q)
{
    return Valid(q) && views[q].active;
}

void SetCameraActive(int q, bool active)
{
    if (Valid(q))
        views[q].active = active;
}

void SetCameraStart(int q, const float* m)
{
    if (!Valid(q))
        return;
    for (int i = 0; i < 16; i++)
        starts[q].m[i] = views[q].m[i] = m[i];
}

void TurnedStartViews()
{
    const double root = std::sqrt(0.5);
    static const struct {
        int quad;
        // Axes must have unit length, hence root: 180 degrees about (root, root, 0) swaps x and y
        // and negates z.
        double angle, x, y, z;
    } kBase[4] = {{1, 0.0, 0.0, 0.0, 1.0}, {0, 180.0, root, root, 0.0}, {2, 0.0, 0.0, 0.0, 1.0}, {3, -90.0, 1.0, 0.0, 0.0}};
    for (const auto& b : kBase) {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        TurnBefore(m, static_cast<float>(b.angle), b.x, b.y, b.z);
        // Both tilts come after the base turn, so they are about the screen's y and then its x,
        // alike in each quadrant.
        TurnBefore(m, -30.0f, 0.0, 1.0, 0.0);
        TurnBefore(m, 20.0f, 1.0, 0.0, 0.0);
        SetCameraStart(b.quad, m);
    }
}

void FlatStartViews()
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int q = 0; q < 4; q++)
        SetCameraStart(q, m);
}

void ClearCameras()
{
    for (View& v : views)
        v = View();
    // Starts are cleared too, or the next ResetCameras would bring the old ones back.
    for (View& v : starts)
        v = View();
}
