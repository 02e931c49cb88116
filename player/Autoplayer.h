#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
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

// The bounds of a search that must not hold up whoever waits for it. Once stop is
// set (from any thread) the search ends at the next check with no choice; past the
// deadline it takes the best place scored so far; its bit sets (the shapes it keeps
// and one search's states) take at most bytes, and a piece that would need more gets
// no choice. By default there is no bound: the same choices, deal for deal.
struct SearchLimits {
    const std::atomic<int>* stop = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    size_t bytes = static_cast<size_t>(-1);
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

    void SetLimits(const SearchLimits& l) { limits = l; }
    // Chooses for piece (where it is now) and fills plan; next is the piece dealt
    // after it, as it enters (null: not known). Returns 0, leaving plan empty, when
    // the piece cannot come to rest anywhere (a position no built piece has), when
    // the search was stopped, or when it would take more than the bytes of its limits.
    int Choose(const PieceCopy& piece, const PieceCopy* next, Plan& plan);

    // Every resting place the piece can reach from where it is, one copy per set of
    // cells, each with the pivot of one orientation that gives those cells.
    void RestingPlaces(const PieceCopy& piece, std::vector<PieceCopy>& out);

    long Scored() const { return scored; }  // resting places scored so far
    const int* Size() const { return bits.dim; }  // the board size it was made for
    // The grid as layers of BitBoard words (dim[3] layers of nw words, 1 taken).
    const std::vector<uint64_t>& Grid() const { return grid; }
    // Takes layers in that form as the grid; 0 (grid unchanged) when the size differs.
    int SetGrid(const std::vector<uint64_t>& layers);

private:
    struct Orient;
    struct Shape;
    struct Search;
    struct Place;

    // The shape of piece (made on first use) and its orientation; -1 when a new shape
    // would take more bytes than the limits allow.
    int ShapeOf(const PieceCopy& piece, int* orient);
    int AddShape(const PieceCopy& piece);
    // Sets s up for piece where it is; 0 when no cell can be inside there, or when
    // its shape would take more bytes than the limits allow.
    int Start(Search& s, const PieceCopy& piece);
    // The states of s on layers; 0 when they would take more bytes than the limits
    // allow. Past the deadline it ends early with fewer states, every one of them
    // reachable.
    int Run(Search& s, const uint64_t* layers) const;
    void Places(const Search& s, std::vector<Place>& out) const;
    // Lays place p of search s into layers (a copy of the grid); the worth of the landing.
    double Score(const Search& s, const Place& p, uint64_t* layers, int* removed) const;
    double Ahead(const uint64_t* layers, const PieceCopy& next, std::vector<uint64_t>& work);
    // A shortest way to p into plan; 0 when the search was stopped.
    int Path(const Search& s, const Place& p, Plan& plan) const;
    void CellsOf(const Search& s, int orient, int w, long anchor, PieceCopy& out) const;

    BitBoard bits;
    std::vector<uint64_t> grid;  // dim[3] layers of nw words, 1 taken
    std::vector<Shape*> shapes;
    std::map<std::vector<int>, std::pair<int, int>> known;  // sorted offsets -> shape, orientation
    // The search is to end now: stopped (Stopped() says so too), or past the deadline.
    bool OutOfTime() const;
    bool Stopped() const { return limits.stop && limits.stop->load(std::memory_order_relaxed); }

    int lookahead = 0;
    int plain = 0;
    long scored = 0;
    SearchLimits limits;
    size_t shapeBytes = 0;  // the bit sets of shapes

public:
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;
};
