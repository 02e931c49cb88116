#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "BitBoard.h"
#include "Scoring.h"

class GenPiece;

const int kMaxCells = 8;

// A piece as plain numbers: the board positions of its cells in cell order, and the
// point it turns about (GenPiece::PivotPos).
struct PieceCopy {
    int numcells = 0;
    int cells[kMaxCells][4] = {};
    int pivot[4] = {};
    int lattice = 0;  // 1: the pivot is a lattice point; 0: the pivot cell
};

PieceCopy CopyPiece(const GenPiece& piece);
// The same pivot and the same set of cells.
bool SamePlace(const PieceCopy& a, const PieceCopy& b);

// One action, as a key makes it: a move (Translate(dir, sign); on axis 3 only
// downwards), a turn (Rotate(dir, dude, sign)) or the drop (the space bar).
struct PlanStep {
    enum What { kMove, kTurn, kDrop };
    What what;
    int dir;
    int dude;
    int sign;
};

struct Plan {
    std::vector<PlanStep> steps;    // a shortest way to the chosen place; the last step drops
    std::vector<PieceCopy> before;  // the piece as it is before each step
    PieceCopy rest;                 // the cells where the piece comes to rest
    int layers = 0;                 // layers its landing removes
    int loses = 0;                  // 1: it comes to rest with a cell above the top
};

// Chooses where a piece should come to rest and how to get it there. It works on a
// copy of the grid of its own, as bit sets (BitBoard), and on pieces as PieceCopy;
// it never touches the game's objects. Every resting place counts that the piece
// can reach from where it is by the game's moves (one cell along axes 0 to 2 either
// way, or down), its twelve quarter turns about its pivot, all through free spots
// (spots above the top are free), found by a search over position and orientation.
class Autoplayer {
public:
    explicit Autoplayer(const int* dims);

    // The grid: every spot empty, or one spot set (1 taken, 0 empty).
    void Clear();
    void SetSpot(const int* pos, int taken);
    int Taken(const int* pos) const;
    // Lays the piece's cells into the grid and removes the full layers as the board
    // does; returns the layers removed, or -1 (grid unchanged) when a cell is above the top.
    int Land(const PieceCopy& piece);

    // 1: each choice looks one piece ahead, with the next piece where it is dealt.
    void SetLookahead(int on) { lookahead = on; }
    // 1: the plain player: turns and slides above the pile only, then the drop, with
    // the plain weights.
    void SetPlain(int on) { plain = on; }

    // Chooses for piece (where it is now) and fills plan; next is the piece dealt
    // after it, as it enters (null: not known). Returns 0 when the piece cannot come
    // to rest anywhere (a position no built piece has), leaving plan empty.
    int Choose(const PieceCopy& piece, const PieceCopy* next, Plan& plan);

    // Every resting place the piece can reach from where it is, one copy per set of
    // cells, each with the pivot of one orientation that gives those cells.
    void RestingPlaces(const PieceCopy& piece, std::vector<PieceCopy>& out);

    long Scored() const { return scored; }  // resting places scored so far

private:
    struct Orient;
    struct Shape;
    struct Search;
    struct Place;

    int ShapeOf(const PieceCopy& piece, int* orient);
    int AddShape(const PieceCopy& piece);
    // Sets s up for piece where it is; 0 when no cell can be inside there.
    int Start(Search& s, const PieceCopy& piece);
    void Run(Search& s, const uint64_t* layers) const;
    void Places(const Search& s, std::vector<Place>& out) const;
    // Lays place p of search s into layers (a copy of the grid); the worth of the landing.
    double Score(const Search& s, const Place& p, uint64_t* layers, int* removed) const;
    double Ahead(const uint64_t* layers, const PieceCopy& next, std::vector<uint64_t>& work);
    void Path(const Search& s, const Place& p, Plan& plan) const;
    void CellsOf(const Search& s, int orient, int w, long anchor, PieceCopy& out) const;

    BitBoard bits;
    std::vector<uint64_t> grid;  // dim[3] layers of nw words, 1 taken
    std::vector<Shape*> shapes;
    std::map<std::vector<int>, std::pair<int, int>> known;  // sorted offsets -> shape, orientation
    int lookahead = 0;
    int plain = 0;
    long scored = 0;

public:
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;
};
