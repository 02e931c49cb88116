/*
 * Keeps the playfield in two forms: a byte grid that tells quickly whether a spot is taken, and a
 * list of fallen cells that owns the cells and is walked for drawing. A landed piece enters both
 * through DonePiece; CheckBoard then looks for full layers in the grid, and RemoveCube takes them
 * out of both. Grid and list must agree, so a cell that enters, leaves or moves within the pile
 * goes together with FillSpot or EmptySpot. Walks over the list share its one cursor, so they
 * start with Head() and can't be nested. Axis 3 is the height.
 */
#include "Board.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "Asserts.h"
#include "FourD.h"
#include "Hyper.h"
#include "Main.h"
#include "Shared.h"

namespace {

// The number of spots of the grid, or 0 when it can't even be counted in a size_t.
size_t GridSize()
{
    size_t n = 1;
    for (int a = 0; a < 4; a++) {
        if (DIM[a] < 1)
            return 0;
        size_t d = static_cast<size_t>(DIM[a]);
        // Dividing first shows whether n * d would wrap round, without doing the multiplication.
        if (n > SIZE_MAX / d)
            return 0;
        n *= d;
    }
    return n;
}

}  // namespace

Board::Board() : boardarray(nullptr), fallen(nullptr), bottom(nullptr), top(nullptr)
{
    size_t spots = GridSize();
    // The nothrow form gives null instead of throwing, so a failed allocation and a grid of 0
    // spots both end in the Assert below, before memset touches the pointer.
    if (spots)
        boardarray = new (std::nothrow) signed char[spots];
    Assert(boardarray != nullptr, "Ran out of memory!!!");
    std::memset(boardarray, 0, spots);

    float low[4];
    float high[4];
    for (int a = 0; a < 4; a++) {
        // The frame stands 0.01 outside the cells on each side: with botcorner -2, DIM 4 and LEN 1
        // it runs from -2.01 to 2.01.
        low[a] = static_cast<float>(static_cast<double>(botcorner[a]) - 0.01);
        float extent = static_cast<float>(DIM[a]) * LEN[a];
        high[a] = static_cast<float>(static_cast<double>(botcorner[a]) + 0.01 + static_cast<double>(extent));
    }
    bottom = new FourD*[8];
    top = new FourD*[8];
    // The bits of k choose the high side: 4 for axis 0, 2 for axis 1, 1 for axis 2. Corner 6 is
    // high on axes 0 and 1 and low on axis 2. Drawit relies on this numbering.
    for (int k = 0; k < 8; k++) {
        float corner[4] = {(k & 4) ? high[0] : low[0], (k & 2) ? high[1] : low[1],
                           (k & 1) ? high[2] : low[2], low[3]};
        bottom[k] = new FourD(corner);
        corner[3] = high[3];
        top[k] = new FourD(corner);
    }
    fallen = new DList<Hyper>;
}

Board::~Board()
{
    delete[] boardarray;
    delete fallen;
    for (int k = 0; k < 8; k++) {
        delete bottom[k];
        delete top[k];
    }
    delete[] bottom;
    delete[] top;
}

// Axis 3 varies fastest, so a column of the board lies together in memory. With DIM 4, 4, 4, 10
// the spot (1, 2, 3, 5) has index ((1 * 4 + 2) * 4 + 3) * 10 + 5 = 275.
long Board::Spot(const int* pos) const
{
    return ((static_cast<long>(pos[0]) * DIM[1] + pos[1]) * DIM[2] + pos[2]) * DIM[3] + pos[3];
}

int Board::GoodSpotShort(int* pos)
{
    if (pos[3] >= DIM[3])
        return 1;
    return boardarray[Spot(pos)] != 1;
}

int Board::GoodSpot(int* pos)
{
    if (pos[0] >= DIM[0] || pos[0] < 0 || pos[1] >= DIM[1] || pos[1] < 0 ||
        pos[2] >= DIM[2] || pos[2] < 0 || pos[3] < 0)
        return 0;
    // Comes after the wall tests, so a cell above the top must still be between the walls, and
    // before the lookup, since the grid has no layers up there.
    if (pos[3] >= DIM[3])
        return 1;
    return boardarray[Spot(pos)] == 0;
}

void Board::EmptySpot(int* pos)
{
    boardarray[Spot(pos)] = 0;
    changes++;
}

void Board::FillSpot(int* pos)
{
    boardarray[Spot(pos)] = 1;
    changes++;
}

// Ownership passes cell by cell. On a return of 0 the cells already taken stay in the pile, and
// GenPiece::DonePiece counts them with the same height test to know which ones it still owns.
int Board::DonePiece(Hyper** newcubes, int numcubes)
{
    for (int i = 0; i < numcubes; i++) {
        int* p = newcubes[i]->GetPos();
        if (p[3] >= DIM[3])
            return 0;
        FillSpot(p);
        newcubes[i]->DimColor();
        fallen->InsertAfter(newcubes[i]);
    }
    return 1;
}

void Board::EachCell(void (*visit)(const int* pos, int color, void* data), void* data)
{
    // On an empty list the cursor is null and Get would follow it.
    if (!fallen->NotEmpty())
        return;
    fallen->Head();
    for (;;) {
        Hyper* cell = fallen->Get();
        visit(cell->GetPos(), cell->Color(), data);
        if (fallen->EndOfList())
            break;
        (*fallen)++;
    }
}

// The search includes the cursor's own node. When nothing is found the cursor stays where it was;
// on an empty list the result is 0.
int FindAtW(DList<Hyper>* List, int wcoord)
{
    for (Node<Hyper>* Search = List->ReturnCurrent(); Search; Search = Search->next) {
        if (Search->element->GetPos()[3] == wcoord) {
            List->ChangeCurrent(Search);
            return 1;
        }
    }
    return 0;
}

int FindAboveW(DList<Hyper>* List, int wcoord)
{
    for (Node<Hyper>* Search = List->ReturnCurrent(); Search; Search = Search->next) {
        if (Search->element->GetPos()[3] > wcoord) {
            List->ChangeCurrent(Search);
            return 1;
        }
    }
    return 0;
}

int Board::CheckBoard()
{
    // A layer goes when every one of its spots holds a cell. Spots of one layer lie
    // DIM[3] bytes apart in the grid; the scan stops at the first empty one.
    const long layers = DIM[3];
    const long columns = static_cast<long>(DIM[0]) * DIM[1] * DIM[2];
    int count = 0;
    // Going down means that a removal only lowers layers already found not full. If layers 2 and 3
    // are full, 3 goes first, and layer 2 is still in its place when its turn comes.
    for (int ww = DIM[3] - 1; ww >= 0; ww--) {
        const signed char* spot = boardarray + ww;
        long c = 0;
        // Four spots to a test: each holds 0 or 1, so their AND is 1 only when all are taken.
        while (c + 4 <= columns &&
               (spot[c * layers] & spot[(c + 1) * layers] & spot[(c + 2) * layers] & spot[(c + 3) * layers]))
            c += 4;
        // Takes the columns left over from the groups of four, or finds the exact gap in a group
        // that failed. With 10 columns the groups end at 8 and this loop tests 8 and 9.
        while (c < columns && spot[c * layers])
            c++;
        if (c == columns) {
            count++;
            RemoveCube(ww);
        }
    }
    return count;
}

void Board::RemoveCube(int wcoord)
{
    fallen->Head();
    // Remove leaves the cursor on the following cell, so the search goes on from there without a
    // new Head(). It also hands the cell over, hence the delete, which must come after its
    // position has been read.
    while (FindAtW(fallen, wcoord)) {
        Hyper* cell = fallen->Get();
        fallen->Remove();
        EmptySpot(cell->GetPos());
        delete cell;
    }

    // All old spots are cleared before any new one is filled: a cell may come in the
    // pile before the cell right below it.
    fallen->Head();
    while (FindAboveW(fallen, wcoord)) {
        EmptySpot(fallen->Get()->GetPos());
        if (fallen->EndOfList())
            break;
        (*fallen)++;
    }
    fallen->Head();
    while (FindAboveW(fallen, wcoord)) {
        Hyper* cell = fallen->Get();
        cell->Translate(3, -1);
        FillSpot(cell->GetPos());
        // The cursor doesn't move past the tail. Without this test a last cell that is still above
        // wcoord after its move would be found again and lowered once more.
        if (fallen->EndOfList())
            break;
        (*fallen)++;
    }
}

// axes is a mask of the axes shown: 11 is 1 + 2 + 8, so axes 0, 1 and 3. The frame is drawn for
// 11, 13 and 14, the views that include the height; other values draw the cells alone.
void Board::Drawit(int axes)
{
    if (fallen->NotEmpty()) {
        fallen->Head();
        fallen->Get()->Drawit(axes);
        while (!fallen->EndOfList()) {
            (*fallen)++;
            fallen->Get()->Drawit(axes);
        }
    }
    if (axes == 7)
        return;

    int axis[3];
    int edge;
    long edgecolor;
    int wall[2];
    float wallcolor[2][3];
    const float w = 99.0f / 255.0f;
    switch (axes) {
    case 11:
        axis[0] = 3; axis[1] = 0; axis[2] = 1;
        // The edge rises from the corner that is high on both shown ground axes, here 0 and 1.
        // Each wall number is the corner reached from corner 0 along one of these axes.
        edge = 6; edgecolor = 0xFF990000L;
        wall[0] = 2; wall[1] = 4;
        wallcolor[0][0] = w; wallcolor[0][1] = 0; wallcolor[0][2] = 0;  // red
        wallcolor[1][0] = 0; wallcolor[1][1] = w; wallcolor[1][2] = 0;  // green
        break;
    case 13:
        axis[0] = 2; axis[1] = 3; axis[2] = 0;
        edge = 5; edgecolor = 0xFF009900L;
        wall[0] = 1; wall[1] = 4;
        wallcolor[0][0] = w; wallcolor[0][1] = 0; wallcolor[0][2] = 0;  // red
        wallcolor[1][0] = 0; wallcolor[1][1] = 0; wallcolor[1][2] = w;  // blue
        break;
    case 14:
        axis[0] = 1; axis[1] = 2; axis[2] = 3;
        edge = 3; edgecolor = 0xFF000099L;
        wall[0] = 1; wall[1] = 2;
        wallcolor[0][0] = 0; wallcolor[0][1] = w; wallcolor[0][2] = 0;  // green
        wallcolor[1][0] = 0; wallcolor[1][1] = 0; wallcolor[1][2] = w;  // blue
        break;
    default:
        return;
    }
    float dist[3] = {0.0f, 0.0f, 0.0f};

    cpack(edgecolor);
    glBegin(GL_LINE_STRIP);
    bottom[edge]->Plot(axis, dist);
    top[edge]->Plot(axis, dist);
    glEnd();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Each strip is one face of the box that the bottom corners span over axes 0 to 2. A face
    // keeps its area only in the view that leaves out the axis it is constant on; elsewhere it
    // flattens to a line.
    static const int kFloor[5][4] = {{4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    glColor4f(0.6f, 0.6f, 0.6f, 66.0f / 255.0f);
    for (const int* strip : kFloor) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int c = 0; c < 4; c++)
            bottom[strip[c]]->Plot(axis, dist);
        glEnd();
    }

    for (int i = 0; i < 2; i++) {
        int m = wall[i];
        glColor4f(wallcolor[i][0], wallcolor[i][1], wallcolor[i][2], 33.0f / 255.0f);
        glBegin(GL_TRIANGLE_STRIP);
        bottom[0]->Plot(axis, dist);
        top[0]->Plot(axis, dist);
        bottom[m]->Plot(axis, dist);
        top[m]->Plot(axis, dist);
        glEnd();
    }
}
