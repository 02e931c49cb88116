// The largest board: corners and pivots move by repeated single-precision additions
// of LEN, and on a tall or wide board the roundings of those additions add up along
// a path. The -DIM bound is the largest size on which no path that a game can take
// brings a corner or a pivot a quarter cell away from the box of its board position.
//
// The sweep works the game's own float arithmetic for one coordinate (the placement
// botcorner + index * LEN, the step += LEN, the pivot cell's middle) along the
// longest paths of a game, for every board size up to the bound and one past it; the
// pieces then play drops, climbs, moves from face to face and turns at the bound, for
// every kind, and are measured against their board positions after every operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"
#include "Program.h"

namespace {

// The bound of "-DIM values must be from 1 to N".
const int kBound = 5962;
const double kQuarter = 0.25;

// ---- one coordinate, as the game works it

struct Axis {
    float len;
    float bot;
    float Low(int p) const { return bot + static_cast<float>(p) * len; }
    float High(int p) const { return Low(p) + len; }
    float Mid(int p) const { return (Low(p) + High(p)) * 0.5f; }
};

// The largest distance, in cells, between a coordinate stepped one cell at a time
// from index start to lo, to hi and back to start, and the game's placement of the
// same index: for the low and the high face of a cell and for its middle (the lattice
// point of a lattice pivot is a low face).
// An axis of that size on a board of that many layers, as start-up derives it.
Axis AxisFor(int size, int layers)
{
    float len = static_cast<float>(4.5 / layers);
    return {len, static_cast<float>((4.0 - static_cast<double>(static_cast<float>(size) * len)) * 0.5 - 2.0)};
}

double PathDrift(const Axis& ax, int start, int lo, int hi)
{
    double worst = 0;
    for (int kind = 0; kind < 3; kind++) {
        auto placed = [&](int p) { return kind == 0 ? ax.Low(p) : kind == 1 ? ax.High(p) : ax.Mid(p); };
        float v = placed(start);
        int p = start;
        for (int target : {lo, hi, start}) {
            float step = target > p ? ax.len : -ax.len;
            int s = target > p ? 1 : -1;
            while (p != target) {
                v += step;
                p += s;
                worst = std::max(worst, std::fabs(static_cast<double>(v) - placed(p)) / ax.len);
            }
        }
    }
    return worst;
}

// The fall axis of a board of that many layers: a cell enters up to three layers
// above the top, falls to layer 0 and climbs back to its entry.
double FallAxisDrift(int layers)
{
    Axis ax = AxisFor(layers, layers);
    double worst = 0;
    for (int o = 0; o <= 3; o++)
        worst = std::max(worst, PathDrift(ax, layers + o, 0, layers + 3));
    return worst;
}

// An axis across the fall of that width, on a board of that many layers: a cell
// starts by the middle and goes to each face and back.
double AcrossDrift(int width, int layers)
{
    Axis ax = AxisFor(width, layers);
    double worst = 0;
    for (int o = -1; o <= 1; o++)
        worst = std::max(worst, PathDrift(ax, std::clamp(width / 2 + o, 0, width - 1), 0, width - 1));
    return worst;
}

TEST(TallBoardTest, TheBoundIsTheLargestNumberOfLayersThatKeepsEveryPathWithinAQuarterCell)
{
    double worst = 0;
    int worstAt = 0;
    for (int layers = 1; layers <= kBound; layers++) {
        double d = FallAxisDrift(layers);
        if (d > worst) {
            worst = d;
            worstAt = layers;
        }
    }
    std::printf("fall axis, 1 to %d layers: at most %.4f cell (%d layers)\n", kBound, worst, worstAt);
    EXPECT_LT(worst, kQuarter);
    double past = FallAxisDrift(kBound + 1);
    std::printf("fall axis, %d layers: %.4f cell\n", kBound + 1, past);
    EXPECT_GE(past, kQuarter) << "a larger bound would do";
}

// The width that counts is the width in cells: the coordinates reach width / 2 cells
// from the middle whatever the cell size, so the widest board is swept for every
// number of layers, which sets the cell size.
TEST(TallBoardTest, TheWidestBoardKeepsEveryPathWithinAQuarterCellForEveryCellSize)
{
    double worst = 0;
    int worstAt = 0;
    for (int layers = 1; layers <= kBound; layers++) {
        double d = std::max(AcrossDrift(kBound, layers), AcrossDrift(kBound - 1, layers));
        if (d > worst) {
            worst = d;
            worstAt = layers;
        }
    }
    std::printf("axes 0 to 2, %d cells across, 1 to %d layers: at most %.4f cell (%d layers)\n", kBound, kBound,
                worst, worstAt);
    EXPECT_LT(worst, kQuarter);
}

TEST(TallBoardTest, TheOptionsTakeTheBoundAndRefuseOneMore)
{
    for (const std::string& size : {std::to_string(kBound), std::to_string(kBound + 1)}) {
        CommandLine line({"-DIM", "1", "1", "1", size});
        InitGlobals();
        const char* error = ReadOptions(line.Argc(), line.Argv());
        if (size == std::to_string(kBound))
            EXPECT_EQ(error, nullptr);
        else
            EXPECT_STREQ(error, ("-DIM values must be from 1 to " + std::to_string(kBound)).c_str());
        FreeGlobals();
    }
}

// ---- the pieces themselves

// The furthest, in cells, that any corner of the piece stands from the box of its
// cell's board position, or its pivot from where it belongs: the middle of the pivot
// cell, or the lattice point the piece has been moved to. A lattice pivot must also
// still round to its own lattice point, as a turn rounds it.
class Meter {
public:
    explicit Meter(GenPiece& piece) : piece_(piece)
    {
        FourD& c = Inspect::Center(piece);
        for (int a = 0; a < 4; a++)
            lattice_[a] = static_cast<int>(std::lround((c[a] - botcorner[a]) / LEN[a]));
    }

    void Moved(int dir, int sign) { lattice_[dir] += sign; }

    double Measure()
    {
        double worst = 0;
        for (int i = 0; i < Inspect::NumCubes(piece_); i++) {
            Hyper& cell = *Inspect::Cube(piece_, i);
            const int* pos = cell.GetPos();
            for (int k = 0; k < 16; k++) {
                FourD& corner = Inspect::Corner(cell, k);
                for (int a = 0; a < 4; a++) {
                    Axis ax = AxisOf(a);
                    double d = std::min(std::fabs(corner[a] - ax.Low(pos[a])), std::fabs(corner[a] - ax.High(pos[a])));
                    worst = std::max(worst, d / LEN[a]);
                }
            }
        }
        FourD& c = Inspect::Center(piece_);
        int stat = Inspect::CenterStat(piece_);
        for (int a = 0; a < 4; a++) {
            Axis ax = AxisOf(a);
            float want = stat >= 0 ? ax.Mid(Inspect::Cube(piece_, stat)->GetPos()[a]) : ax.Low(lattice_[a]);
            worst = std::max(worst, std::fabs(static_cast<double>(c[a]) - want) / LEN[a]);
            if (stat < 0) {
                EXPECT_EQ(static_cast<int>(std::floor((c[a] - botcorner[a]) / LEN[a] + 0.5)), lattice_[a])
                    << "the pivot rounds to another lattice point on axis " << a;
            }
        }
        most_ = std::max(most_, worst);
        return worst;
    }
    double Most() const { return most_; }

private:
    static Axis AxisOf(int a) { return {LEN[a], botcorner[a]}; }
    GenPiece& piece_;
    int lattice_[4];
    double most_ = 0;
};

// A piece's game on the current board: turns in every plane both ways, moves along
// axis `along` to one end and the other and back (on the fall axis: drops, climbs
// back to the top and drops again), with turns at each end, twice over.
double PlayWholeGame(GenPiece& piece, int along)
{
    Meter meter(piece);
    meter.Measure();
    auto step = [&](int dir, int sign) {
        if (!piece.Translate(dir, sign))
            return false;
        meter.Moved(dir, sign);
        meter.Measure();
        return true;
    };
    auto turns = [&] {
        for (int a = 0; a < 4; a++)
            for (int b = a + 1; b < 4; b++)
                for (int sign : {1, -1}) {
                    piece.Rotate(a, b, sign);
                    meter.Measure();
                    piece.Rotate(a, b, -sign);
                    meter.Measure();
                }
    };
    for (int round = 0; round < 2; round++) {
        turns();
        while (step(along, -1)) {
        }
        turns();
        while (step(along, 1)) {
        }
        turns();
        if (along != 3)
            for (int i = 0; i < DIM[along] / 2; i++)
                step(along, -1);
    }
    return meter.Most();
}

class TallBoardPieceTest : public testing::TestWithParam<int> {};

TEST_P(TallBoardPieceTest, EveryKindStaysWithinAQuarterCellOfItsPositionsAtTheBound)
{
    const int kind = GetParam();
    // Tall: the fall axis at the bound. Wide: each axis across at the bound, on a board
    // of 300 layers, the number of layers up to 300 whose cell size drifts the most
    // across that width.
    int wideLayers = 1;
    double wideWorst = -1;
    for (int layers = 1; layers <= 300; layers++) {
        double d = AcrossDrift(kBound, layers);
        if (d > wideWorst) {
            wideWorst = d;
            wideLayers = layers;
        }
    }
    struct Case {
        std::array<int, 4> dim;
        int along;
    };
    const Case cases[] = {{{5, 5, 5, kBound}, 3},
                          {{kBound, 3, 2, wideLayers}, 0},
                          {{3, kBound, 2, wideLayers}, 1},
                          {{3, 3, kBound, wideLayers}, 2}};
    for (const Case& c : cases) {
        ScopedBoard scoped(c.dim[0], c.dim[1], c.dim[2], c.dim[3]);
        std::unique_ptr<GenPiece> piece(MakePiece(kind));
        double most = PlayWholeGame(*piece, c.along);
        std::printf("kind %d on %s, along axis %d: at most %.4f cell\n", kind, SizeText(c.dim).c_str(), c.along, most);
        EXPECT_LT(most, kQuarter) << "kind " << kind << " on " << SizeText(c.dim);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TallBoardPieceTest, testing::Range(1, 13),
                         [](const testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

// One layer more, and a drop alone takes some corner past a quarter cell.
TEST(TallBoardTest, OneLayerPastTheBoundADropDriftsBeyondAQuarterCell)
{
    ScopedBoard scoped(5, 5, 5, kBound + 1);
    double most = 0;
    for (int kind = 1; kind <= 12; kind++) {
        std::unique_ptr<GenPiece> piece(MakePiece(kind));
        most = std::max(most, PlayWholeGame(*piece, 3));
    }
    EXPECT_GE(most, kQuarter);
}

}  // namespace
