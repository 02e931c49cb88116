// Random sequences of landings and layer checks, each call compared with a plain
// model of the pile. The seed is printed; VIERFALL_SEED=<seed> replays a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "BoardText.h"
#include "FourD.h"
#include "Hyper.h"
#include "Inspect.h"

namespace {

using Size = std::array<int, 4>;

// The static is set once, so the seed is drawn and printed on the first call and stays the same
// for every later one. Text that is not a number gives seed 0.
unsigned long long Seed()
{
    static const unsigned long long seed = [] {
        const char* s = std::getenv("VIERFALL_SEED");
        unsigned long long v = s ? std::strtoull(s, nullptr, 10) : std::random_device{}();
        std::cout << "[   SEED   ] VIERFALL_SEED=" << v << std::endl;
        return v;
    }();
    return seed;
}

const int kColor = 0x00FF8040;

// The pile as it should be: the cells in pile order and the spot of each.
struct Model {
    // Both members hold the same cells: order gives their sequence in the pile, at their
    // positions. The pointers are not owned here.
    std::vector<Hyper*> order;
    std::map<Hyper*, Spot> at;

    // Row-major offset with the fall axis running fastest. On a 4x4x4x10 board {1, 2, 3, 4} gives
    // ((1 * 4 + 2) * 4 + 3) * 10 + 4 = 274. The spot must lie inside the board, as nothing is
    // checked.
    long Index(const Spot& s) const
    {
        return ((static_cast<long>(s[0]) * DIM[1] + s[1]) * DIM[2] + s[2]) * DIM[3] + s[3];
    }
    std::vector<signed char> Grid() const
    {
        std::vector<signed char> g(static_cast<size_t>(DIM[0]) * DIM[1] * DIM[2] * DIM[3], 0);
        for (const auto& [cell, s] : at)
            g[Index(s)] = 1;
        return g;
    }
    // A set merges equal spots, so it comes out smaller than at when two cells share one; Verify
    // relies on that.
    std::set<Spot> Taken() const
    {
        std::set<Spot> t;
        for (const auto& [cell, s] : at)
            t.insert(s);
        return t;
    }
};

class Sequences : public testing::TestWithParam<Size> {
protected:
    // Mixing in the size gives each board its own random stream from one seed; for 4x4x4x10 the
    // value mixed in is 4000022.
    Sequences() : rng(Seed() ^ (static_cast<unsigned long long>(GetParam()[0] * 1000003 + GetParam()[3]))) {}

    // Gives 0 to n - 1, so n must be above 0. Every draw advances rng, so adding or reordering
    // draws changes what a given seed replays.
    int Rand(int n) { return static_cast<int>(rng() % static_cast<unsigned long long>(n)); }

    std::vector<Spot> FreeSpots(const std::set<Spot>& taken, int layer)
    {
        std::vector<Spot> free;
        for (int x = 0; x < DIM[0]; x++)
            for (int y = 0; y < DIM[1]; y++)
                for (int z = 0; z < DIM[2]; z++)
                    if (!taken.count({x, y, z, layer}))
                        free.push_back({x, y, z, layer});
        return free;
    }

    // The spots of one landing: a few free spots in random layers, or now and then
    // every free spot of one layer, so that layers get full.
    std::vector<Spot> Piece()
    {
        std::set<Spot> taken = model.Taken();
        // Layers that still have a free spot. Only these may be picked below, because Rand cannot
        // take the size of an empty list.
        std::vector<int> open;
        for (int w = 0; w < DIM[3]; w++)
            if (!FreeSpots(taken, w).empty())
                open.push_back(w);
        std::vector<Spot> spots;
        if (open.empty())
            return spots;
        if (Rand(4) == 0) {
            spots = FreeSpots(taken, open[Rand(static_cast<int>(open.size()))]);
            std::shuffle(spots.begin(), spots.end(), rng);
            return spots;
        }
        // One to five cells. Each chosen spot is marked taken so that no two cells of the piece
        // collide, and a layer leaves the list with its last free spot.
        for (int n = 1 + Rand(5); n > 0 && !open.empty(); n--) {
            int k = Rand(static_cast<int>(open.size()));
            std::vector<Spot> free = FreeSpots(taken, open[k]);
            Spot s = free[Rand(static_cast<int>(free.size()))];
            spots.push_back(s);
            taken.insert(s);
            if (free.size() == 1)
                open.erase(open.begin() + k);
        }
        return spots;
    }

    void Landing()
    {
        std::vector<Spot> spots = Piece();
        if (spots.empty())
            return;
        int refused = -1;  // index of a cell above the top, which ends the landing
        if (Rand(30) == 0) {
            // The extra cell can go anywhere from the front to behind the last one: with three
            // spots the index is 0 to 3. At 0 the board takes nothing. Its layer is DIM[3] to
            // DIM[3] + 2.
            refused = Rand(static_cast<int>(spots.size()) + 1);
            spots.insert(spots.begin() + refused, Spot{Rand(DIM[0]), Rand(DIM[1]), Rand(DIM[2]), DIM[3] + Rand(3)});
        }
        std::vector<Hyper*> cells;
        for (const Spot& s : spots)
            cells.push_back(MakeCell(s, kColor));

        DList<Hyper>* pile = Inspect::Pile(*board);
        // Has to be read before the landing, which moves the cursor. An empty pile has no current
        // cell to ask for.
        Hyper* cursor = pile->NotEmpty() ? pile->Get() : nullptr;
        int result = board->DonePiece(cells.data(), static_cast<int>(cells.size()));
        EXPECT_EQ(result, refused < 0 ? 1 : 0);

        size_t taken = refused < 0 ? cells.size() : static_cast<size_t>(refused);
        // New cells follow the cursor's cell: with a, b, c in the pile, the cursor on b and d, e
        // landing, the order becomes a, b, d, e, c.
        auto where = cursor ? std::find(model.order.begin(), model.order.end(), cursor) + 1 : model.order.begin();
        model.order.insert(where, cells.begin(), cells.begin() + static_cast<long>(taken));
        for (size_t i = 0; i < taken; i++)
            model.at[cells[i]] = spots[i];
        // The board owns the cells before the refused one. The refused cell and those after it
        // still belong to the test, which deletes them.
        for (size_t i = taken; i < cells.size(); i++) {
            EXPECT_EQ(Inspect::Color(*cells[i]), kColor) << "a refused cell is left untouched";
            delete cells[i];
        }
        refusals += refused >= 0;
        Verify("landing");
    }

    void Check()
    {
        // Copied before the model changes. After the check its removed cells serve only as
        // addresses to compare and are not dereferenced.
        const Model before = model;
        const int columns = DIM[0] * DIM[1] * DIM[2];
        std::vector<int> removed;  // top down, as the board walks the layers
        // Going top down, a removal shifts only layers already looked at, so the numbers in
        // removed are those from before the check. With layers 5 and 2 full, a cell in layer 7
        // moves to 6 and then to 5.
        for (int ww = DIM[3] - 1; ww >= 0; ww--) {
            int filled = 0;
            for (const auto& [cell, s] : model.at)
                filled += s[3] == ww;
            if (filled != columns)
                continue;
            removed.push_back(ww);
            std::vector<Hyper*> kept;
            for (Hyper* h : model.order) {
                Spot& s = model.at[h];
                if (s[3] == ww) {
                    // The reference s ends with this erase, so the loop moves on without touching
                    // it again.
                    model.at.erase(h);
                    continue;
                }
                if (s[3] > ww)
                    s[3]--;
                kept.push_back(h);
            }
            model.order = kept;
        }

        EXPECT_EQ(board->CheckBoard(), static_cast<int>(removed.size()));
        Verify("layer check");

        // Stated on its own: a kept cell drops by the number of removed layers below
        // it and moves on no other axis.
        std::vector<Hyper*> pile = PileCells(*board);
        for (Hyper* h : pile) {
            auto old = before.at.find(h);
            ASSERT_NE(old, before.at.end()) << "a cell in the pile that was not there before";
            // With layers 5 and 2 removed, a cell from layer 7 has two below it, one from layer 3
            // has one and one from layer 1 has none.
            int below = static_cast<int>(std::count_if(removed.begin(), removed.end(),
                                                        [&](int r) { return r < old->second[3]; }));
            Spot now = PosOf(h);
            EXPECT_EQ(old->second[3] - now[3], below);
            for (int a = 0; a < 3; a++)
                EXPECT_EQ(now[a], old->second[a]);
        }
        for (int r : removed) {
            for (const auto& [cell, s] : before.at) {
                if (s[3] == r) {
                    EXPECT_EQ(std::find(pile.begin(), pile.end(), cell), pile.end()) << "a removed cell is still there";
                }
            }
        }
        layersRemoved += static_cast<int>(removed.size());
        multiRemovals += removed.size() > 1;
    }

    // Compares pile order, positions, corners and grid with the model. A failed ASSERT leaves only
    // this function; the test's step loop stops through HasFatalFailure.
    void Verify(const char* after)
    {
        SCOPED_TRACE(after);
        std::vector<Hyper*> pile = PileCells(*board);
        // Comes first because the loop below looks up every pile cell in the model.
        ASSERT_EQ(pile, model.order) << "pile order";
        for (Hyper* h : pile) {
            ASSERT_EQ(PosOf(h), model.at[h]);
            const int* p = h->GetPos();
            FourD& hi = Inspect::Corner(*h, 0);
            FourD& lo = Inspect::Corner(*h, 15);
            // The lower of the two corners on each axis must match the cell's index. On 4x4x4x10,
            // index 2 on axis 0 belongs at -0.9 + 2 * 0.45 = 0.
            for (int a = 0; a < 4; a++)
                ASSERT_NEAR(std::min(hi[a], lo[a]), botcorner[a] + p[a] * LEN[a], 1e-4) << "corners left behind";
        }
        std::set<Spot> taken = model.Taken();
        ASSERT_EQ(taken.size(), model.at.size()) << "two cells share a spot";
        std::vector<signed char> grid = model.Grid();
        if (std::memcmp(grid.data(), Inspect::Grid(*board), grid.size()) != 0)
            FAIL() << "grid\n" << Picture(GridSpots(*board)) << "pile\n" << Picture(taken);
    }

    std::mt19937_64 rng;
    Model model;
    int layersRemoved = 0;
    int multiRemovals = 0;  // checks that removed two layers or more
    int refusals = 0;       // landings with a cell above the top
};

TEST_P(Sequences, LandingsAndLayerChecksAgreeWithTheModel)
{
    const Size& size = GetParam();
    for (int seq = 0; seq < 30; seq++) {
        SCOPED_TRACE(testing::Message() << "VIERFALL_SEED=" << Seed() << ", sequence " << seq);
        ScopedBoard scoped(size[0], size[1], size[2], size[3]);
        model = Model();
        // After a fatal failure model and board may disagree, so further steps would only report
        // the same fault again.
        for (int step = 0; step < 150 && !HasFatalFailure(); step++) {
            if (Rand(10) < 6) {
                Landing();
            } else {
                Check();
            }
        }
        if (HasFailure())
            return;
        // The board destroys the rest of the pile; the sanitizer build sees a leak or a
        // second destruction.
        model = Model();
    }
    std::cout << "[   INFO   ] " << layersRemoved << " layers removed, " << multiRemovals
              << " checks with several, " << refusals << " landings refused" << std::endl;
    // Guards against a run that passes without ever having tested a removal.
    EXPECT_GT(layersRemoved, 0) << "the sequences never filled a layer";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Sequences, testing::Values(Size{4, 4, 4, 10}, Size{1, 1, 1, 3}, Size{5, 3, 2, 7}),
                         [](const testing::TestParamInfo<Size>& i) { return SizeText(i.param); });

}  // namespace
