// Model soak: complete games played through the board and the pieces with random
// moves, turns, drops and replacements, on several board sizes. After every operation
// the board and the piece are checked against an independent model of where every
// cell must be. A game ends like the real one (a piece resting above the top) or after
// a cap on its pieces, and the next one starts on a fresh board.
//
//   soak [--seconds S] [--games N] [--seed X] [--game G]
//
// The seed is printed; --seed X --game G replays game G of that run alone. The
// environment variables VIERFALL_SOAK_SEED and VIERFALL_SOAK_SECONDS set the defaults.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Board.h"
#include "DList.h"
#include "FakeGL.h"
#include "FourD.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Main.h"
#include "Program.h"

struct Inspect {
    static signed char* Grid(Board* b) { return b->boardarray; }
    static DList<Hyper>* Pile(Board* b) { return b->fallen; }
    static FourD** Corners(Hyper* h) { return h->pts; }
    static Hyper** Cells(GenPiece* p) { return p->cubes; }
    static int NumCells(GenPiece* p) { return p->numcubes; }
    static FourD* Center(GenPiece* p) { return p->center; }
    static int CenterStat(GenPiece* p) { return p->centerstat; }
};

namespace {

struct Size {
    int dim[4];
    std::vector<int> kinds;  // the kinds that fit on this board
};

// Least extents on axes 0 to 2 that each kind needs, from its cell offsets.
const int kLeast[13][3] = {{0, 0, 0}, {2, 1, 1}, {3, 1, 1}, {3, 1, 1}, {1, 1, 1}, {3, 1, 1}, {2, 2, 1},
                           {3, 3, 2}, {3, 3, 1}, {1, 1, 1}, {3, 1, 1}, {1, 1, 1}, {1, 1, 1}};

Size MakeSize(int d0, int d1, int d2, int d3)
{
    Size s{{d0, d1, d2, d3}, {}};
    for (int k = 1; k <= 12; k++)
        if (d0 >= kLeast[k][0] && d1 >= kLeast[k][1] && d2 >= kLeast[k][2])
            s.kinds.push_back(k);
    return s;
}

using Pos = std::array<int, 4>;

struct Stats {
    long games = 0, lost = 0, capped = 0, pieces = 0, ops = 0, layers = 0, turns = 0, moves = 0;
    long gamesOn[4] = {0, 0, 0, 0};
    long layersOn[4] = {0, 0, 0, 0};
};

const int kMaxPiecesPerGame = 150;

class Game {
public:
    Game(uint64_t seed, long index, const Size& size, int which)
        : rng(seed ^ (0x9E3779B97F4A7C15ull * (index + 1))), seed(seed), index(index), size(size), which(which) {}

    // Plays one game to its end; false (after a report) when a check failed.
    bool Play(Stats& stats);

private:
    std::mt19937_64 rng;
    uint64_t seed;
    long index;
    const Size& size;
    int which;  // the board size's number, for the tallies
    bool tidy = (index / 4) % 2 == 1;  // every other game on each size plays every piece with Aim
    std::string step;  // the operation under way, for the report
    long opcount = 0;
    GenPiece* piece = nullptr;
    int kind = 0;
    std::vector<Pos> model;     // where the piece's cells must be, in cell order
    Pos pivot2{};               // twice the pivot point in cell units
    std::vector<signed char> grid;  // the grid as it must be

    int Rand(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    long Spot(const Pos& p) const
    {
        return ((static_cast<long>(p[0]) * DIM[1] + p[1]) * DIM[2] + p[2]) * DIM[3] + p[3];
    }
    bool Inside(const Pos& p) const
    {
        for (int a = 0; a < 4; a++)
            if (p[a] < 0 || p[a] >= DIM[a])
                return false;
        return true;
    }
    // A spot a cell of the piece may take: inside on axes 0 to 2, not below layer 0,
    // and above the top or free in the model grid.
    bool Free(const Pos& p) const
    {
        for (int a = 0; a < 3; a++)
            if (p[a] < 0 || p[a] >= DIM[a])
                return false;
        return p[3] >= 0 && (p[3] >= DIM[3] || grid[Spot(p)] == 0);
    }
    static Pos PosOf(Hyper* h)
    {
        int* p = h->GetPos();
        return {p[0], p[1], p[2], p[3]};
    }

    bool Fail(const std::string& what);
    void Begin(const std::string& what) { step = what; opcount++; }
    void Deal(int k);
    bool CheckCell(Hyper* h, const Pos& p, const char* who);
    bool CheckPiece();
    bool CheckPile();
    bool Move(int dir, int sign);
    bool Turned(std::vector<Pos>& cells, int dir, int dude, int sign) const;
    bool Turn(int dir, int dude, int sign);
    bool DropPiece();
    // Lays the piece down; sets over when the game is lost.
    bool Land(bool& over);
    bool Clear(Stats& stats);
    // Plays the fresh piece like a tidy player: moves it over the spot where it comes
    // to rest lowest, then drops it. Random play alone seldom fills a wide layer.
    bool Aim(Stats& stats, bool& over);
    void Draw();
};

bool Game::Fail(const std::string& what)
{
    std::fprintf(stderr,
                 "soak: FAILED in game %ld (board %d x %d x %d x %d), operation %ld (%s), piece kind %d: %s\n"
                 "soak: replay with: soak --seed %llu --game %ld\n",
                 index, size.dim[0], size.dim[1], size.dim[2], size.dim[3], opcount, step.c_str(), kind,
                 what.c_str(), static_cast<unsigned long long>(seed), index);
    return false;
}

void Game::Deal(int k)
{
    kind = k;
    piece = MakePiece(k);
    model.clear();
    Hyper** cells = Inspect::Cells(piece);
    for (int i = 0; i < Inspect::NumCells(piece); i++)
        model.push_back(PosOf(cells[i]));
    // The pivot as the piece states it, checked against the cells in CheckPiece from
    // then on: the middle of a cell, or a lattice point.
    int cs = Inspect::CenterStat(piece);
    FourD& c = *Inspect::Center(piece);
    for (int a = 0; a < 4; a++) {
        if (cs >= 0)
            pivot2[a] = 2 * model[cs][a] + 1;
        else
            pivot2[a] = 2 * static_cast<int>(std::lround((c[a] - botcorner[a]) / LEN[a]));
    }
}

// The 16 corners of a cell span exactly its spot in drawing coordinates.
bool Game::CheckCell(Hyper* h, const Pos& p, const char* who)
{
    FourD** pts = Inspect::Corners(h);
    for (int a = 0; a < 4; a++) {
        double lo = botcorner[a] + static_cast<double>(p[a]) * LEN[a];
        double hi = lo + LEN[a];
        double tol = 1e-3 * LEN[a];
        int atlo = 0;
        for (int i = 0; i < 16; i++) {
            double v = (*pts[i])[a];
            bool l = std::fabs(v - lo) < tol;
            bool u = std::fabs(v - hi) < tol;
            if (!l && !u)
                return Fail(std::string(who) + ": corner " + std::to_string(i) + " on axis " + std::to_string(a) +
                            " is " + std::to_string(v) + ", not at the spot's ends " + std::to_string(lo) + ", " +
                            std::to_string(hi) + " (board position " + std::to_string(p[0]) + "," +
                            std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + ")");
            atlo += l;
        }
        if (atlo != 8)
            return Fail(std::string(who) + ": " + std::to_string(atlo) + " of 16 corners at the low end of axis " +
                        std::to_string(a));
    }
    return true;
}

bool Game::CheckPiece()
{
    Hyper** cells = Inspect::Cells(piece);
    int n = Inspect::NumCells(piece);
    if (n != static_cast<int>(model.size()))
        return Fail("piece has " + std::to_string(n) + " cells");
    for (int i = 0; i < n; i++) {
        Pos p = PosOf(cells[i]);
        if (p != model[i])
            return Fail("piece cell " + std::to_string(i) + " at " + std::to_string(p[0]) + "," +
                        std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]) +
                        ", expected " + std::to_string(model[i][0]) + "," + std::to_string(model[i][1]) + "," +
                        std::to_string(model[i][2]) + "," + std::to_string(model[i][3]));
        if (!Free(p))
            return Fail("piece cell " + std::to_string(i) + " outside axes 0 to 2, below layer 0 or on a filled spot");
        for (int j = 0; j < i; j++)
            if (PosOf(cells[j]) == p)
                return Fail("two piece cells share a spot");
        if (!CheckCell(cells[i], p, "piece cell"))
            return false;
    }
    FourD& c = *Inspect::Center(piece);
    for (int a = 0; a < 4; a++) {
        double want = botcorner[a] + 0.5 * pivot2[a] * LEN[a];
        if (std::fabs(c[a] - want) > 1e-3 * LEN[a])
            return Fail("pivot on axis " + std::to_string(a) + " is " + std::to_string(c[a]) + ", expected " +
                        std::to_string(want));
    }
    int cs = Inspect::CenterStat(piece);
    if (cs >= 0)
        for (int a = 0; a < 4; a++)
            if (pivot2[a] != 2 * model[cs][a] + 1)
                return Fail("pivot cell has left the pivot");
    return true;
}

// The grid holds 1 exactly at the spots of the pile's cells, each once, and 0 elsewhere;
// the model grid says the same.
bool Game::CheckPile()
{
    signed char* real = Inspect::Grid(board);
    long spots = static_cast<long>(grid.size());
    if (std::memcmp(real, grid.data(), grid.size()) != 0) {
        for (long s = 0; s < spots; s++)
            if (real[s] != grid[s])
                return Fail("grid spot " + std::to_string(s) + " holds " + std::to_string(real[s]) +
                            ", expected " + std::to_string(grid[s]));
    }
    std::vector<signed char> seen(grid.size(), 0);
    DList<Hyper>* pile = Inspect::Pile(board);
    long count = 0;
    if (pile->NotEmpty()) {
        Node<Hyper>* keep = pile->ReturnCurrent();
        pile->Head();
        Node<Hyper>* n = pile->ReturnCurrent();
        pile->ChangeCurrent(keep);
        for (; n; n = n->next) {
            Pos p = PosOf(n->element);
            if (!Inside(p))
                return Fail("a pile cell lies outside the board");
            if (seen[Spot(p)]++)
                return Fail("two pile cells share a spot");
            if (grid[Spot(p)] != 1)
                return Fail("a pile cell lies on a spot the grid holds empty");
            if (!CheckCell(n->element, p, "pile cell"))
                return false;
            count++;
        }
    }
    long filled = 0;
    for (long s = 0; s < spots; s++)
        filled += grid[s] != 0;
    if (filled != count)
        return Fail("grid has " + std::to_string(filled) + " filled spots for " + std::to_string(count) +
                    " pile cells");
    return true;
}

bool Game::Move(int dir, int sign)
{
    Begin("Translate(" + std::to_string(dir) + ", " + std::to_string(sign) + ")");
    int edge = sign == 1 ? DIM[dir] : -1;
    bool ok = true;
    for (const Pos& p : model) {
        Pos q = p;
        q[dir] += sign;
        if (q[dir] == edge || !Free(q))
            ok = false;
    }
    int moved = piece->Translate(dir, sign);
    if (moved != (ok ? 1 : 0))
        return Fail("Translate answered " + std::to_string(moved) + ", expected " + std::to_string(ok));
    if (ok) {
        for (Pos& p : model)
            p[dir] += sign;
        pivot2[dir] += 2 * sign;
    }
    return CheckPiece();
}

// About the pivot, a cell centre at offset (a, b) in the plane goes to (sign b, -sign a).
// False when a turned cell would not be free.
bool Game::Turned(std::vector<Pos>& cells, int dir, int dude, int sign) const
{
    bool ok = true;
    for (Pos& p : cells) {
        int a = 2 * p[dir] + 1 - pivot2[dir];
        int b = 2 * p[dude] + 1 - pivot2[dude];
        p[dir] = (pivot2[dir] + sign * b - 1) / 2;
        p[dude] = (pivot2[dude] - sign * a - 1) / 2;
        ok = ok && Free(p);
    }
    return ok;
}

bool Game::Turn(int dir, int dude, int sign)
{
    Begin("Rotate(" + std::to_string(dir) + ", " + std::to_string(dude) + ", " + std::to_string(sign) + ")");
    std::vector<Pos> turned = model;
    bool ok = Turned(turned, dir, dude, sign);
    piece->Rotate(dir, dude, sign);
    if (ok)
        model = turned;
    return CheckPiece();
}

bool Game::DropPiece()
{
    Begin("Drop");
    for (;;) {
        bool ok = true;
        for (const Pos& p : model) {
            Pos q = p;
            q[3]--;
            if (!Free(q))
                ok = false;
        }
        if (!ok)
            break;
        for (Pos& p : model)
            p[3]--;
        pivot2[3] -= 2;
    }
    piece->Drop();
    return CheckPiece();
}

bool Game::Land(bool& over)
{
    Begin("DonePiece");
    size_t taken = 0;
    while (taken < model.size() && model[taken][3] < DIM[3])
        taken++;
    bool fits = taken == model.size();
    int verdict = piece->DonePiece();
    if (verdict != (fits ? 1 : 0))
        return Fail("DonePiece answered " + std::to_string(verdict) + ", expected " + std::to_string(fits));
    for (size_t i = 0; i < taken; i++)
        grid[Spot(model[i])] = 1;
    // The cells the board did not take are still the piece's, and go with it.
    delete piece;
    piece = nullptr;
    over = !fits;
    return CheckPile();
}

// Removes the full layers the way the game must: top down, each removal dropping
// everything above it by one layer.
bool Game::Clear(Stats& stats)
{
    Begin("CheckBoard");
    const int layer = DIM[0] * DIM[1] * DIM[2];
    int expected = 0;
    for (int w = DIM[3] - 1; w >= 0; w--) {
        int filled = 0;
        for (long s = 0; s < layer; s++)
            filled += grid[s * DIM[3] + w];
        if (filled != layer)
            continue;
        expected++;
        for (long s = 0; s < layer; s++) {
            signed char* column = &grid[s * DIM[3]];
            for (int v = w; v < DIM[3] - 1; v++)
                column[v] = column[v + 1];
            column[DIM[3] - 1] = 0;
        }
    }
    int removed = board->CheckBoard();
    if (removed != expected)
        return Fail("CheckBoard removed " + std::to_string(removed) + " layers, expected " + std::to_string(expected));
    stats.layers += removed;
    stats.layersOn[which] += removed;
    return CheckPile();
}

bool Game::Aim(Stats& stats, bool& over)
{
    // Candidate orientations: as dealt, and a few sequences of up to two turns, tried
    // on the model. Among them and all lateral offsets, the resting place with the
    // lowest top cell wins, then the lowest sum of layers.
    struct Turn3 {
        int dir, dude, sign;
    };
    std::vector<std::vector<Turn3>> plans = {{}};
    for (int k = 0; k < 12; k++) {
        std::vector<Turn3> plan;
        for (int t = 1 + Rand(2); t > 0; t--) {
            int dir = Rand(4);
            plan.push_back({dir, (dir + 1 + Rand(3)) % 4, Rand(2) ? 1 : -1});
        }
        plans.push_back(plan);
    }
    // The height of each column of the model grid: one above its highest filled spot.
    std::vector<int> height(static_cast<size_t>(DIM[0]) * DIM[1] * DIM[2], 0);
    for (size_t c = 0; c < height.size(); c++)
        for (int w = DIM[3] - 1; w >= 0; w--)
            if (grid[c * DIM[3] + w]) {
                height[c] = w + 1;
                break;
            }
    auto column = [](const Pos& p) { return (static_cast<long>(p[0]) * DIM[1] + p[1]) * DIM[2] + p[2]; };
    long best = -1;
    size_t bestplan = 0;
    int bestd[3] = {0, 0, 0};
    for (size_t k = 0; k < plans.size(); k++) {
        std::vector<Pos> shape = model;
        bool ok = true;
        for (const Turn3& t : plans[k])
            ok = ok && Turned(shape, t.dir, t.dude, t.sign);
        if (!ok)
            continue;
        int lo[3], hi[3];
        for (int a = 0; a < 3; a++) {
            lo[a] = hi[a] = shape[0][a];
            for (const Pos& p : shape) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
        int d[3];
        for (d[0] = -lo[0]; d[0] < DIM[0] - hi[0]; d[0]++)
            for (d[1] = -lo[1]; d[1] < DIM[1] - hi[1]; d[1]++)
                for (d[2] = -lo[2]; d[2] < DIM[2] - hi[2]; d[2]++) {
                    // How far the shape falls onto the column tops, and what it leaves
                    // empty under itself.
                    long fall = -1;
                    for (Pos p : shape) {
                        for (int a = 0; a < 3; a++)
                            p[a] += d[a];
                        long room = p[3] - height[column(p)];
                        fall = fall < 0 ? room : std::min(fall, room);
                    }
                    long top = 0, sum = 0, holes = 0;
                    for (Pos p : shape) {
                        for (int a = 0; a < 3; a++)
                            p[a] += d[a];
                        long w = p[3] - fall;
                        top = std::max(top, w);
                        sum += w;
                        bool lowest = true;
                        for (Pos q : shape) {
                            for (int a = 0; a < 3; a++)
                                q[a] += d[a];
                            lowest = lowest && !(column(q) == column(p) && q[3] < p[3]);
                        }
                        if (lowest)
                            holes += w - height[column(p)];
                    }
                    long score = ((holes * 32 + top) * 64 + sum) * 8 + Rand(8);
                    if (best < 0 || score < best) {
                        best = score;
                        bestplan = k;
                        std::memcpy(bestd, d, sizeof d);
                    }
                }
    }
    for (const Turn3& t : plans[bestplan]) {
        stats.turns++;
        if (!Turn(t.dir, t.dude, t.sign))
            return false;
    }
    for (int a = 0; a < 3; a++)
        for (int k = 0; k < std::abs(bestd[a]); k++) {
            stats.moves++;
            Pos before = model[0];
            if (!Move(a, bestd[a] > 0 ? 1 : -1))
                return false;
            if (model[0] == before)
                break;  // the way is blocked: drop it where it is
        }
    return DropPiece() && Land(over) && Clear(stats);
}

// Draws the piece and the board in all four views, as a frame between landings does;
// this also leaves the pile's cursor on its last cell.
void Game::Draw()
{
    for (int mask : {7, 11, 13, 14}) {
        if (piece)
            piece->Drawit(mask);
        board->Drawit(mask);
    }
    fakegl::ClearCalls();
}

bool Game::Play(Stats& stats)
{
    dims = new int[4];
    for (int a = 0; a < 4; a++)
        dims[a] = size.dim[a];
    InitBoard();
    gameon = 1;
    grid.assign(static_cast<size_t>(DIM[0]) * DIM[1] * DIM[2] * DIM[3], 0);

    bool good = CheckPile();
    bool over = false;
    int pieces = 0;
    while (good && !over && pieces < kMaxPiecesPerGame) {
        Begin("deal");
        Deal(size.kinds[Rand(static_cast<int>(size.kinds.size()))]);
        pieces++;
        good = CheckPiece();
        if (good && tidy) {
            good = Aim(stats, over);
            continue;
        }
        // Moves and turns until the piece lands by a fall step, a drop or a replacement.
        bool landed = false;
        while (good && !landed) {
            int r = Rand(100);
            if (r < 34) {
                stats.moves++;
                good = Move(Rand(3), Rand(2) ? 1 : -1);
            } else if (r < 36) {
                good = Move(3, 1);
            } else if (r < 66) {
                stats.turns++;
                int dir = Rand(4);
                int dude = (dir + 1 + Rand(3)) % 4;
                good = Turn(dir, dude, Rand(2) ? 1 : -1);
            } else if (r < 90) {
                // A fall step; a refused one lays the piece down.
                Pos before = model[0];
                good = Move(3, -1);
                if (good && model[0] == before) {
                    good = Land(over) && Clear(stats);
                    landed = true;
                }
            } else if (r < 96) {
                good = DropPiece() && Land(over) && Clear(stats);
                landed = true;
            } else {
                // A function key: the piece is dropped and laid down, and a piece of the
                // chosen kind takes its place at once.
                good = DropPiece() && Land(over) && Clear(stats);
                landed = over;
                if (good && !over) {
                    Begin("replace");
                    Deal(size.kinds[Rand(static_cast<int>(size.kinds.size()))]);
                    pieces++;
                    good = CheckPiece();
                }
            }
        }
        if (good && pieces % 37 == 0)
            Draw();
    }
    stats.pieces += pieces;
    stats.ops += opcount;
    stats.games++;
    stats.gamesOn[which]++;
    if (over)
        stats.lost++;
    else if (good)
        stats.capped++;

    // A game that ends with a piece still in play destroys it with all its cells.
    delete piece;
    piece = nullptr;
    FreeGlobals();
    return good;
}

const char* Arg(int argc, char** argv, const char* name, const char* env)
{
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return env ? std::getenv(env) : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '-' && (std::strcmp(argv[i], "--seconds") && std::strcmp(argv[i], "--games") &&
                                  std::strcmp(argv[i], "--seed") && std::strcmp(argv[i], "--game"))) {
            std::fprintf(stderr, "usage: soak [--seconds S] [--games N] [--seed X] [--game G]\n");
            return 2;
        }
    const char* seedArg = Arg(argc, argv, "--seed", "VIERFALL_SOAK_SEED");
    const char* secondsArg = Arg(argc, argv, "--seconds", "VIERFALL_SOAK_SECONDS");
    const char* gamesArg = Arg(argc, argv, "--games", nullptr);
    const char* gameArg = Arg(argc, argv, "--game", nullptr);
    uint64_t seed = seedArg ? std::strtoull(seedArg, nullptr, 10) : std::random_device{}();
    double seconds = secondsArg ? std::atof(secondsArg) : 25.0;
    long games = gamesArg ? std::atol(gamesArg) : 0;  // 0: as many as the time allows

    const std::vector<Size> sizes = {MakeSize(4, 4, 4, 10), MakeSize(1, 1, 1, 3), MakeSize(5, 5, 5, 12),
                                     MakeSize(7, 3, 4, 20)};
    std::printf("soak: seed %llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    Stats stats;
    if (gameArg) {
        long g = std::atol(gameArg);
        Game game(seed, g, sizes[g % sizes.size()], static_cast<int>(g % sizes.size()));
        bool ok = game.Play(stats);
        std::printf("soak: game %ld %s\n", g, ok ? "passed" : "FAILED");
        return ok ? 0 : 1;
    }

    auto start = std::chrono::steady_clock::now();
    for (long g = 0; games == 0 || g < games; g++) {
        if (games == 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
            break;
        Game game(seed, g, sizes[g % sizes.size()], static_cast<int>(g % sizes.size()));
        if (!game.Play(stats))
            return 1;
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld games (%ld lost, %ld ended after %d pieces), %ld pieces, %ld operations "
                "(%ld moves, %ld turns), %ld layers removed, in %.1f s; seed %llu\n",
                stats.games, stats.lost, stats.capped, kMaxPiecesPerGame, stats.pieces, stats.ops, stats.moves,
                stats.turns, stats.layers, took, static_cast<unsigned long long>(seed));
    for (size_t k = 0; k < sizes.size(); k++)
        std::printf("soak:   board %d x %d x %d x %d: %ld games, %ld layers removed\n", sizes[k].dim[0],
                    sizes[k].dim[1], sizes[k].dim[2], sizes[k].dim[3], stats.gamesOn[k], stats.layersOn[k]);
    return 0;
}
