#include "Marks.h"

#include <GL/gl.h>

#include "Hyper.h"
#include "Main.h"

namespace {

// Box corner k takes the high value on drawing axis i where bit i of k is set.
const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                           {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

}  // namespace

void DrawMarks(const int (*cells)[4], int count, int axes, const MarkLook& look)
{
    int axis[3];
    int notused;
    if (!ViewAxes(axes, axis, &notused))
        return;
    for (int c = 0; c < count; c++) {
        const int* pos = cells[c];
        if (pos[3] >= DIM[3] && axes != 7)
            continue;
        // Pulled in like a cell at this place, so that a mark on a cell of the pile
        // nests with it the same way.
        float inset = static_cast<float>(0.001 * static_cast<double>(DIM[notused] - pos[notused]));
        float corner[8][3];
        for (int i = 0; i < 3; i++) {
            int a = axis[i];
            float low = botcorner[a] + static_cast<float>(pos[a]) * LEN[a];
            float high = low + LEN[a];
            for (int k = 0; k < 8; k++)
                corner[k][i] = (k >> i) & 1 ? high - inset : low + inset;
        }
        glColor4f(look.red, look.green, look.blue, look.facealpha);
        glBegin(GL_QUADS);
        for (const int* face : kFaces)
            for (int k = 0; k < 4; k++)
                glVertex3fv(corner[face[k]]);
        glEnd();
        glColor4f(look.red, look.green, look.blue, look.edgealpha);
        glBegin(GL_LINES);
        for (const int* edge : kEdges) {
            glVertex3fv(corner[edge[0]]);
            glVertex3fv(corner[edge[1]]);
        }
        glEnd();
    }
}
