/*
 * Moves, turns and draws a falling piece made of several cells, and hands it to the board when it
 * lands. A derived constructor sets centerstat and then calls Build, which makes the cells and the
 * pivot. A move first works out the new spots in a table, asks the board about them, and changes
 * the cells only if all are free, so a refused move leaves the piece as it was. The cells hold
 * whole-number positions for the rules, while center holds the pivot in drawing coordinates and
 * must move along with them. DonePiece splits the ownership of the cells between board and piece.
 */
#include "GenPiece.h"

#include <cmath>

#include "Board.h"
#include "FourD.h"
#include "Hyper.h"
#include "Main.h"

namespace {

int** NewTable(int rows)
{
    int** table = new int*[rows];
    for (int i = 0; i < rows; i++)
        table[i] = new int[4];
    return table;
}

void FreeTable(int** table, int rows)
{
    for (int i = 0; i < rows; i++)
        delete[] table[i];
    delete[] table;
}

}  // namespace

// The empty brackets set the cell pointers to null, so the destructor can run even if Build was
// never called.
GenPiece::GenPiece(int cubenum)
    : cubes(new Hyper*[cubenum]()), center(nullptr), centerstat(0), numcubes(cubenum), handedover(0)
{
}

// Cells before handedover belong to the board's pile by now; deleting them here would free them
// twice.
GenPiece::~GenPiece()
{
    for (int i = handedover; i < numcubes; i++)
        delete cubes[i];
    delete center;
    delete[] cubes;
}

// centerstat must be set before the call: 0 or more names the cell to turn about, and lattice
// isn't read; a negative value takes the pivot from lattice, which must then point to four
// numbers.
void GenPiece::Build(const int (*offsets)[4], int color, const int* lattice)
{
    // The base lies in the first layer above the board: DIM 4, 4, 4, 10 gives (2, 2, 2, 10).
    int base[4] = {DIM[0] / 2, DIM[1] / 2, DIM[2] / 2, DIM[3]};
    float mid[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (centerstat >= 0) {
        for (int a = 0; a < 4; a++) {
            // The pivot is the middle of the cell: with botcorner -2, LEN 1 and position 2 the
            // cell runs from 0 to 1 and mid is 0.5. A lattice pivot at 2 would be 0, on the border
            // between cells.
            float low = botcorner[a] + static_cast<float>(base[a] + offsets[centerstat][a]) * LEN[a];
            float high = low + LEN[a];
            mid[a] = (low + high) * 0.5f;
        }
    } else {
        for (int a = 0; a < 4; a++)
            mid[a] = botcorner[a] + static_cast<float>(base[a] + lattice[a]) * LEN[a];
    }
    center = new FourD(mid);

    for (int i = 0; i < numcubes; i++) {
        int pos[4];
        float low[4];
        float high[4];
        for (int a = 0; a < 4; a++) {
            pos[a] = base[a] + offsets[i][a];
            low[a] = botcorner[a] + static_cast<float>(pos[a]) * LEN[a];
            high[a] = low[a] + LEN[a];
        }
        cubes[i] = new Hyper(low, high, pos);
        cubes[i]->SetColor(color);
    }
}

// Writes where cell i would be after a quarter turn; nothing moves and the board isn't asked. Only
// the entries dir and dude of pos differ from the present position.
void GenPiece::TurnedPos(int dir, int dude, int sign, int i, int* pos) const
{
    int dircenter;
    int dudecenter;
    if (centerstat >= 0) {
        dircenter = cubes[centerstat]->GetPos()[dir];
        dudecenter = cubes[centerstat]->GetPos()[dude];
    } else {
        FourD& c = *center;
        // Adding 0.5 before floor rounds to the nearest lattice line, so small float errors in
        // center do no harm: 1.999 still gives 2.
        dircenter = static_cast<int>(std::floor((c[dir] - botcorner[dir]) / LEN[dir] + 0.5));
        dudecenter = static_cast<int>(std::floor((c[dude] - botcorner[dude]) / LEN[dude] + 0.5));
    }
    const int* p = cubes[i]->GetPos();
    for (int a = 0; a < 4; a++)
        pos[a] = p[a];
    if (centerstat >= 0) {
        // With the pivot cell at (2, 2) and sign 1, a cell at (2, 3) goes to (3, 2).
        pos[dir] = dircenter + sign * (p[dude] - dudecenter);
        pos[dude] = dudecenter - sign * (p[dir] - dircenter);
    } else {
        // A lattice pivot lies between cells, so offsets are counted without a zero: 1, 2 on the
        // high side and -1, -2 on the low side. The last two lines undo this. About (2, 2) with
        // sign 1, cell (2, 2) has offsets (1, 1), which turn into (1, -1), and that is cell (2,
        // 1).
        int dircoord = p[dir] - dircenter + (p[dir] >= dircenter ? 1 : 0);
        int dudecoord = p[dude] - dudecenter + (p[dude] >= dudecenter ? 1 : 0);
        int dirchange = sign * dudecoord;
        int dudechange = -sign * dircoord;
        pos[dir] = dircenter + dirchange - (dirchange >= 0 ? 1 : 0);
        pos[dude] = dudecenter + dudechange - (dudechange >= 0 ? 1 : 0);
    }
}

// Returns the table of turned positions, which the caller must free with FreeTable, or null as
// soon as one spot is refused.
int** GenPiece::CanRotate(int dir, int dude, int sign)
{
    int** newpos = NewTable(numcubes);
    for (int i = 0; i < numcubes; i++) {
        TurnedPos(dir, dude, sign, i, newpos[i]);
        if (!board->GoodSpot(newpos[i])) {
            FreeTable(newpos, numcubes);
            return nullptr;
        }
    }
    return newpos;
}

int GenPiece::Rotate(int dir, int dude, int sign)
{
    int** newpos = CanRotate(dir, dude, sign);
    if (!newpos)
        return 0;
    for (int i = 0; i < numcubes; i++)
        cubes[i]->Rotate(newpos[i], center, dir, dude, sign);
    FreeTable(newpos, numcubes);
    return 1;
}

// Tries the turn with a shift of one cell along axes 0 to 2, then of two cells, and keeps the
// first that fits. The turn without a shift isn't among the tries, and no shift changes the
// height.
int GenPiece::RotateKicked(int dir, int dude, int sign)
{
    static const int kOrder[][2] = {
        {0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1},
        {0, -2}, {0, 2}, {1, -2}, {1, 2}, {2, -2}, {2, 2},
    };
    for (const auto& shift : kOrder)
        if (RotateShifted(dir, dude, sign, shift[0], shift[1]))
            return 1;
    return 0;
}

int GenPiece::RotateShifted(int dir, int dude, int sign, int axis, int cells)
{
    int** newpos = NewTable(numcubes);
    for (int i = 0; i < numcubes; i++) {
        TurnedPos(dir, dude, sign, i, newpos[i]);
        newpos[i][axis] += cells;
        if (!board->GoodSpot(newpos[i])) {
            FreeTable(newpos, numcubes);
            return 0;
        }
    }
    // Turned about the pivot where it is, then moved a cell at a time as Translate
    // moves it, pivot and all.
    for (int i = 0; i < numcubes; i++) {
        // The shift was added for the question to the board only. The cells turn about the unmoved
        // pivot, so it comes off again here and is made up by the steps below.
        newpos[i][axis] -= cells;
        cubes[i]->Rotate(newpos[i], center, dir, dude, sign);
    }
    int step = cells > 0 ? 1 : -1;
    // Counts towards cells in either direction: for -2, moved goes 0, -1, -2.
    for (int moved = 0; moved != cells; moved += step) {
        for (int i = 0; i < numcubes; i++)
            cubes[i]->Translate(axis, step);
        float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        offset[axis] = static_cast<float>(step) * LEN[axis];
        center->Translate(offset[0], offset[1], offset[2], offset[3]);
    }
    FreeTable(newpos, numcubes);
    return 1;
}

int GenPiece::Translate(int dir, int sign)
{
    // The first coordinate outside the board in the direction of the move: with DIM 4 a cell at 3
    // can't go up, nor one at 0 down. GoodSpotShort checks no bounds, so this test has to come
    // first.
    int edge = (sign == 1) ? DIM[dir] : -1;
    int** newpos = NewTable(numcubes);
    int moved = 1;
    for (int i = 0; i < numcubes && moved; i++) {
        int* p = cubes[i]->GetPos();
        if (p[dir] + sign == edge) {
            moved = 0;
            break;
        }
        for (int a = 0; a < 4; a++)
            newpos[i][a] = p[a];
        newpos[i][dir] += sign;
        if (!board->GoodSpotShort(newpos[i]))
            moved = 0;
    }
    if (moved) {
        for (int i = 0; i < numcubes; i++)
            cubes[i]->Translate(dir, sign);
        float step[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        step[dir] = static_cast<float>(sign) * LEN[dir];
        // The pivot goes with the cells; left behind, it would make the next turn swing a lattice
        // piece about its old place.
        center->Translate(step[0], step[1], step[2], step[3]);
    }
    FreeTable(newpos, numcubes);
    return moved;
}

void GenPiece::Drop()
{
    while (Translate(3, -1)) {
    }
}

int GenPiece::DropDistance() const
{
    // Drop takes one step at a time, each asking about the cells one layer lower; the
    // cells move together, so step k asks about every cell k layers down.
    int fall = 0;
    for (;;) {
        for (int i = 0; i < numcubes; i++) {
            const int* p = cubes[i]->GetPos();
            int below[4] = {p[0], p[1], p[2], p[3] - fall - 1};
            // The floor test must come before the lookup, which has no layer -1. A lone cell at
            // layer 5 over an empty column reaches it with fall 5, the distance returned.
            if (below[3] == -1 || !board->GoodSpotShort(below))
                return fall;
        }
        fall++;
    }
}

int GenPiece::CellCount() const
{
    return numcubes;
}

void GenPiece::CellPos(int i, int* pos) const
{
    const int* p = cubes[i]->GetPos();
    for (int a = 0; a < 4; a++)
        pos[a] = p[a];
}

int GenPiece::DonePiece()
{
    // The board takes the cells in order up to the first one above the top; the rest
    // stay ours.
    int taken = 0;
    // The same height test as in Board::DonePiece. With DIM[3] 10 and cells at layers 9, 10, 9
    // only the first is taken: the count stops at the second, and the third stays with the piece
    // too.
    while (taken < numcubes && cubes[taken]->GetPos()[3] < DIM[3])
        taken++;
    int verdict = board->DonePiece(cubes, numcubes);
    handedover = taken;
    return verdict;
}

// The result tells how to read pos: 0 means the cell turned about, 1 the lattice point between
// cells, rounded as in TurnedPos.
int GenPiece::PivotPos(int* pos) const
{
    if (centerstat >= 0) {
        const int* p = cubes[centerstat]->GetPos();
        for (int a = 0; a < 4; a++)
            pos[a] = p[a];
        return 0;
    }
    FourD& c = *center;
    for (int a = 0; a < 4; a++)
        pos[a] = static_cast<int>(std::floor((c[a] - botcorner[a]) / LEN[a] + 0.5));
    return 1;
}

void GenPiece::Drawit(int axes)
{
    for (int i = 0; i < numcubes; i++)
        cubes[i]->Drawit(axes);
    if (axes != 7)
        for (int i = 0; i < numcubes; i++)
            cubes[i]->Drawit2D(axes);
}
