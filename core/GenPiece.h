#pragma once

class FourD;
class Hyper;

// The falling piece: a rigid set of cells with a pivot. The twelve kinds derive from
// it and only build their cells. Nothing here is virtual: a piece of any kind is
// held and destroyed as a GenPiece.
class GenPiece {
public:
    // numcubes = cubenum, with that many empty cell entries; the kind's constructor
    // sets centerstat, the cells and center.
    explicit GenPiece(int cubenum);
    // Releases center and the cell table, and destroys the cells the board has not
    // taken over (all of them before DonePiece).
    ~GenPiece();
    GenPiece(const GenPiece&) = delete;
    GenPiece& operator=(const GenPiece&) = delete;

    // The board positions a quarter turn would give the cells, as a new table of
    // numcubes rows of four ints that the caller frees (delete[] each row, then the
    // table); null when the board refuses the turn.
    int** CanRotate(int dir, int dude, int sign);
    // The board position the quarter turn would give cell i, allowed or not, copied to
    // pos[0..3].
    void TurnedPos(int dir, int dude, int sign, int i, int* pos) const;
    // Turns the piece if CanRotate allows it (1); otherwise changes nothing (0).
    int Rotate(int dir, int dude, int sign);
    // The same quarter turn with the piece moved by cells along axis as well, at once:
    // done when the board allows every cell where it would go (1); otherwise nothing
    // changes (0).
    int RotateShifted(int dir, int dude, int sign, int axis, int cells);
    // The turn that forgives: the same turn at the first place that fits, the piece
    // shifted along axis 0, 1 and 2, one cell down the axis and then up it, then two
    // cells in the same order; never along the fall axis. 1 when it turned there.
    // The game, the rebuild of a game taken back and the server's check share it.
    int RotateKicked(int dir, int dude, int sign);
    // One cell along dir: 1 moved, 0 refused (the piece unchanged).
    int Translate(int dir, int sign);
    // Falls as far as it will go.
    void Drop();
    // The layers Drop() would fall now, 0 for a piece at rest; changes nothing.
    int DropDistance() const;
    // The number of cells, and the board position of cell i copied to pos[0..3].
    int CellCount() const;
    void CellPos(int i, int* pos) const;
    // Hands the cells to the board: 1 all inside, 0 some cell above the top (game over).
    int DonePiece();
    void Drawit(int axes);

    // The point turns are made about, in board indices as CanRotate works it out: the
    // pivot cell's position (returns 0), or the rounded lattice point (returns 1).
    int PivotPos(int* pos) const;

protected:
    // Builds the cells at base position B + offsets[i] (B from DIM), each in colour
    // color, and the pivot: the middle of cell centerstat, or the lattice point B + lattice
    // when centerstat is negative. Called once by each kind's constructor.
    void Build(const int (*offsets)[4], int color, const int* lattice);

    Hyper** cubes;
    FourD* center;
    int centerstat;

private:
    friend struct Inspect;  // read-only access for the unit tests
    int numcubes;
    int handedover;  // cells the board has taken over: cubes[0 .. handedover - 1]
};
