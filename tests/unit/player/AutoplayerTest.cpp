// The autoplayer's search: on small boards written as lists of taken spots, the place
// it chooses, and that its plan, played through the real GenPiece calls, ends exactly
// there. And the places it finds against a search made of the real moves and turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Autoplayer.h"
#include "Board.h"
#include "BoardFixture.h"
#include "GenPiece.h"
#include "Main.h"

namespace {

using Cell = std::array<int, 4>;
using Cells = std::set<Cell>;

Cells CellsOf(const PieceCopy& p)
{
    Cells out;
    for (int i = 0; i < p.numcells; i++)
        out.insert({p.cells[i][0], p.cells[i][1], p.cells[i][2], p.cells[i][3]});
    return out;
}

std::string Text(const Cells& cells)
{
    std::string s;
    for (const Cell& c : cells)
        s += "(" + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " +
             std::to_string(c[3]) + ")";
    return s;
}

// The taken spots in the real board and in the autoplayer's copy.
void Fill(Autoplayer& player, const std::vector<Cell>& taken)
{
    for (Cell c : taken) {
        board->FillSpot(c.data());
        player.SetSpot(c.data(), 1);
    }
}

// Plays the plan on the real piece: before every step the piece must be where the
// plan has it; returns the cells where the drop leaves it.
Cells Replay(GenPiece& piece, const Plan& plan)
{
    EXPECT_FALSE(plan.steps.empty());
    EXPECT_EQ(plan.steps.size(), plan.before.size());
    for (size_t i = 0; i < plan.steps.size(); i++) {
        EXPECT_TRUE(SamePlace(CopyPiece(piece), plan.before[i])) << "before step " << i;
        const PlanStep& s = plan.steps[i];
        switch (s.what) {
        case PlanStep::kMove:
            EXPECT_TRUE(s.dir < 3 || s.sign == -1) << "a move up the fall axis";
            EXPECT_EQ(piece.Translate(s.dir, s.sign), 1) << "step " << i << " refused";
            break;
        case PlanStep::kTurn: piece.Rotate(s.dir, s.dude, s.sign); break;
        case PlanStep::kDrop:
            EXPECT_EQ(i, plan.steps.size() - 1) << "the drop comes last";
            piece.Drop();
            break;
        }
    }
    EXPECT_TRUE(SamePlace(CopyPiece(piece), plan.rest));
    return CellsOf(CopyPiece(piece));
}

struct Case {
    const char* name;
    std::array<int, 4> dim;
    int kind;
    std::vector<Cell> taken;
    Cells expected;   // where the piece must come to rest
    int layers;       // the layers that removes
    int loses;
    bool needsTurn;   // the plan must turn the piece
    bool needsSlide;  // the plan must move sideways below the spot where the piece enters the board
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

const Case kCases[] = {
    // A column of four lies down to fill layer 0.
    {"turn_lays_a_straight_piece_flat", {4, 1, 1, 4}, 4, {}, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}, 1, 0,
     true, false},
    // The spot that fills layer 0 lies under a roof: in at layer 1 beside it, along, then down.
    {"slide_under_an_overhang", {3, 1, 1, 4}, 12, {{0, 0, 0, 2}, {1, 0, 0, 0}, {2, 0, 0, 0}}, {{0, 0, 0, 0}}, 1, 0,
     false, true},
    // The gap is along axis 2; and along axis 1.
    {"move_along_axis_2", {1, 1, 3, 2}, 12, {{0, 0, 0, 0}, {0, 0, 1, 0}}, {{0, 0, 2, 0}}, 1, 0, false, false},
    {"move_along_axis_1", {1, 3, 1, 2}, 12, {{0, 1, 0, 0}, {0, 2, 0, 0}}, {{0, 0, 0, 0}}, 1, 0, false, false},
    // An L of three fits its slot in one orientation of the four, and clears two layers.
    {"only_one_orientation_fits", {3, 1, 1, 3}, 10, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}},
     {{2, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 1}}, 2, 0, true, false},
    // Full to the top: the only resting places stick out above it; lying flat sticks
    // out least.
    {"only_losing_places", {2, 1, 1, 2}, 11, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 1}},
     {{0, 0, 0, 2}, {1, 0, 0, 2}}, 0, 1, true, false},
    // The spot that would fill layer 0 is walled in on every side: never chosen.
    {"walled_in_spot_is_never_chosen", {3, 1, 1, 3}, 12, {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 1}},
     {{1, 0, 0, 1}}, 0, 0, false, false},
};

class AutoplayerChoice : public ::testing::TestWithParam<Case> {};

TEST_P(AutoplayerChoice, ChosenPlaceAndItsPlan)
{
    const Case& c = GetParam();
    ScopedBoard scoped(c.dim[0], c.dim[1], c.dim[2], c.dim[3]);
    Autoplayer player(DIM);
    Fill(player, c.taken);
    GenPiece* piece = MakePiece(c.kind);
    Plan plan;
    ASSERT_EQ(player.Choose(CopyPiece(*piece), nullptr, plan), 1);
    EXPECT_EQ(Text(CellsOf(plan.rest)), Text(c.expected));
    EXPECT_EQ(plan.layers, c.layers);
    EXPECT_EQ(plan.loses, c.loses);
    bool turned = false;
    bool slid = false;
    int enter = CopyPiece(*piece).pivot[3];
    int w = enter;
    for (const PlanStep& s : plan.steps) {
        turned = turned || s.what == PlanStep::kTurn;
        if (s.what == PlanStep::kMove && s.dir == 3)
            w--;
        else if (s.what == PlanStep::kMove && w < DIM[3])
            slid = true;
    }
    EXPECT_EQ(turned, c.needsTurn);
    EXPECT_EQ(slid, c.needsSlide);
    EXPECT_EQ(Text(Replay(*piece, plan)), Text(c.expected));
    EXPECT_EQ(piece->DonePiece(), 1 - c.loses);
    delete piece;
}

INSTANTIATE_TEST_SUITE_P(SmallBoards, AutoplayerChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The resting places found by the game's own operations: a breadth-first search over
// every position and orientation, each state reached by playing its path on a fresh
// piece with Translate and Rotate. A state's key is its pivot and its set of cells.
std::set<Cells> PlacesByRealMoves(int kind)
{
    struct Action {
        int turn, dir, dude, sign;
    };
    std::vector<Action> actions;
    for (int a = 0; a < 3; a++) {
        actions.push_back({0, a, 0, 1});
        actions.push_back({0, a, 0, -1});
    }
    actions.push_back({0, 3, 0, -1});
    const int planes[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& p : planes)
        for (int sign = 1; sign >= -1; sign -= 2)
            actions.push_back({1, p[0], p[1], sign});

    auto keyOf = [](const GenPiece& g) {
        PieceCopy c = CopyPiece(g);
        std::vector<int> key(c.pivot, c.pivot + 4);
        for (const Cell& cell : CellsOf(c))
            key.insert(key.end(), cell.begin(), cell.end());
        return key;
    };
    auto play = [&](const std::vector<int>& path) {
        GenPiece* g = MakePiece(kind);
        for (int i : path) {
            const Action& a = actions[static_cast<size_t>(i)];
            if (a.turn)
                g->Rotate(a.dir, a.dude, a.sign);
            else
                g->Translate(a.dir, a.sign);
        }
        return g;
    };
    std::map<std::vector<int>, std::vector<int>> seen;
    std::vector<std::vector<int>> queue = {{}};
    GenPiece* first = play({});
    seen[keyOf(*first)] = {};
    delete first;
    std::set<Cells> rest;
    for (size_t q = 0; q < queue.size(); q++) {
        GenPiece* g = play(queue[q]);
        std::vector<int> here = keyOf(*g);
        if (!g->Translate(3, -1))
            rest.insert(CellsOf(CopyPiece(*g)));
        delete g;
        for (size_t a = 0; a < actions.size(); a++) {
            std::vector<int> path = queue[q];
            path.push_back(static_cast<int>(a));
            GenPiece* n = play(path);
            std::vector<int> key = keyOf(*n);
            delete n;
            if (key != here && seen.emplace(key, path).second)
                queue.push_back(path);
        }
    }
    return rest;
}

// Random piles (a printed seed replays them) on small boards, every kind that fits.
TEST(AutoplayerSearch, FindsExactlyThePlacesTheRealMovesReach)
{
    const unsigned seed = 20240611u;
    std::printf("pile seed %u\n", seed);
    std::mt19937 rng(seed);
    const std::array<int, 4> sizes[] = {{3, 3, 2, 4}, {3, 3, 1, 5}};
    const int least[13][3] = {{0, 0, 0}, {2, 1, 1}, {3, 1, 1}, {3, 1, 1}, {1, 1, 1}, {3, 1, 1}, {2, 2, 1},
                              {3, 3, 2}, {3, 3, 1}, {1, 1, 1}, {3, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    for (const auto& d : sizes) {
        ScopedBoard scoped(d[0], d[1], d[2], d[3]);
        Autoplayer player(DIM);
        // A pile of ragged columns with roofs over some of their gaps.
        for (int x = 0; x < d[0]; x++)
            for (int y = 0; y < d[1]; y++)
                for (int z = 0; z < d[2]; z++)
                    for (int w = 0; w < d[3] - 1; w++)
                        if (rng() % 100 < static_cast<unsigned>(45 - 12 * w)) {
                            int p[4] = {x, y, z, w};
                            board->FillSpot(p);
                            player.SetSpot(p, 1);
                        }
        for (int kind = 1; kind <= 12; kind++) {
            if (d[0] < least[kind][0] || d[1] < least[kind][1] || d[2] < least[kind][2])
                continue;
            SCOPED_TRACE("board " + SizeText(d) + ", kind " + std::to_string(kind));
            GenPiece* piece = MakePiece(kind);
            std::vector<PieceCopy> found;
            player.RestingPlaces(CopyPiece(*piece), found);
            std::set<Cells> mine;
            for (const PieceCopy& p : found)
                EXPECT_TRUE(mine.insert(CellsOf(p)).second) << "twice: " << Text(CellsOf(p));
            std::set<Cells> real = PlacesByRealMoves(kind);
            EXPECT_EQ(mine.size(), real.size());
            for (const Cells& c : real)
                EXPECT_TRUE(mine.count(c)) << "missed " << Text(c);
            for (const Cells& c : mine)
                EXPECT_TRUE(real.count(c)) << "not reachable " << Text(c);

            // And the chosen place's plan gets there through the real calls.
            Plan plan;
            ASSERT_EQ(player.Choose(CopyPiece(*piece), nullptr, plan), 1);
            EXPECT_TRUE(real.count(CellsOf(plan.rest)));
            EXPECT_EQ(Text(Replay(*piece, plan)), Text(CellsOf(plan.rest)));
            delete piece;
        }
    }
}

// The look ahead and the plain player choose reachable places too, and their plans
// replay; a game of a few hundred pieces on the model keeps the copy equal to the board.
TEST(AutoplayerSearch, GamesKeepTheCopyEqualToTheBoard)
{
    for (int plain = 0; plain <= 1; plain++) {
        ScopedBoard scoped(3, 3, 3, 6);
        Autoplayer player(DIM);
        player.SetLookahead(1);
        player.SetPlain(plain);
        std::mt19937 rng(7);
        const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        int next = kinds[rng() % 12];
        int layers = 0;
        for (int n = 0; n < 200; n++) {
            GenPiece* piece = MakePiece(next);
            next = kinds[rng() % 12];
            GenPiece* ahead = MakePiece(next);
            PieceCopy nextCopy = CopyPiece(*ahead);
            delete ahead;
            Plan plan;
            ASSERT_EQ(player.Choose(CopyPiece(*piece), &nextCopy, plan), 1);
            Replay(*piece, plan);
            ASSERT_EQ(piece->DonePiece(), 1) << "lost after " << n << " pieces, plain " << plain;
            delete piece;
            int removed = board->CheckBoard();
            ASSERT_EQ(player.Land(plan.rest), removed);
            layers += removed;
            int p[4];
            for (p[0] = 0; p[0] < DIM[0]; p[0]++)
                for (p[1] = 0; p[1] < DIM[1]; p[1]++)
                    for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                        for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                            ASSERT_EQ(player.Taken(p), 1 - board->GoodSpot(p));
        }
        EXPECT_GT(layers, 20) << "plain " << plain;
    }
}

}  // namespace
