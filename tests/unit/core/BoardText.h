#pragma once

// Boards written as text, and readers of the board's grid and pile.
//
// A picture lists layers from the top down, separated by blank lines; the last
// layer given is layer 0, and layers above the first one given are empty. A layer is
// DIM[1] rows (axis 1 = 0 first); a row is DIM[2] groups of DIM[0] characters
// separated by spaces, one group per axis-2 index. '#' is a cell, '.' an empty spot.
// For a 3 x 2 x 2 board with one cell at (0, 1, 1, 1) and layer 0 full:
//
//     ... ...
//     ... #..
//
//     ### ###
//     ### ###

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Board.h"
#include "BoardFixture.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"

using Spot = std::array<int, 4>;

inline std::set<Spot> ParseLayers(const std::string& text)
{
    std::vector<std::vector<std::string>> layers;  // top first, each a list of rows
    std::istringstream in(text);
    std::string line;
    bool gap = true;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            gap = true;
            continue;
        }
        if (gap)
            layers.emplace_back();
        gap = false;
        layers.back().push_back(line);
    }
    std::set<Spot> spots;
    const int n = static_cast<int>(layers.size());
    for (int i = 0; i < n; i++) {
        const int w = n - 1 - i;
        EXPECT_EQ(static_cast<int>(layers[i].size()), DIM[1]) << "rows of layer " << w;
        for (int y = 0; y < static_cast<int>(layers[i].size()); y++) {
            std::istringstream row(layers[i][y]);
            std::string group;
            int z = 0;
            for (; row >> group; z++) {
                EXPECT_EQ(static_cast<int>(group.size()), DIM[0]) << "layer " << w << " row " << y;
                for (int x = 0; x < static_cast<int>(group.size()); x++)
                    if (group[x] != '.')
                        spots.insert({x, y, z, w});
            }
            EXPECT_EQ(z, DIM[2]) << "groups in layer " << w << " row " << y;
        }
    }
    return spots;
}

// The picture of a set of spots, from its highest layer down to layer 0 ("" if empty).
inline std::string Picture(const std::set<Spot>& spots)
{
    int top = -1;
    for (const Spot& s : spots)
        top = std::max(top, s[3]);
    std::string out;
    for (int w = top; w >= 0; w--) {
        if (w != top)
            out += '\n';
        for (int y = 0; y < DIM[1]; y++) {
            for (int z = 0; z < DIM[2]; z++) {
                if (z)
                    out += ' ';
                for (int x = 0; x < DIM[0]; x++)
                    out += spots.count({x, y, z, w}) ? '#' : '.';
            }
            out += '\n';
        }
    }
    return out;
}

// Every spot of the board, axis 3 fastest.
inline std::vector<Spot> AllSpots()
{
    std::vector<Spot> spots;
    for (int x = 0; x < DIM[0]; x++)
        for (int y = 0; y < DIM[1]; y++)
            for (int z = 0; z < DIM[2]; z++)
                for (int w = 0; w < DIM[3]; w++)
                    spots.push_back({x, y, z, w});
    return spots;
}

// The spots whose grid byte is 1; any byte other than 0 or 1 is a failure.
inline std::set<Spot> GridSpots(const Board& b)
{
    const signed char* grid = Inspect::Grid(b);
    std::set<Spot> spots;
    long i = 0;  // the grid is [axis 0][axis 1][axis 2][axis 3], axis 3 fastest
    for (int x = 0; x < DIM[0]; x++)
        for (int y = 0; y < DIM[1]; y++)
            for (int z = 0; z < DIM[2]; z++)
                for (int w = 0; w < DIM[3]; w++, i++) {
                    EXPECT_TRUE(grid[i] == 0 || grid[i] == 1)
                        << "grid holds " << int(grid[i]) << " at " << x << ' ' << y << ' ' << z << ' ' << w;
                    if (grid[i] == 1)
                        spots.insert({x, y, z, w});
                }
    return spots;
}

inline Spot PosOf(Hyper* h)
{
    const int* p = h->GetPos();
    return {p[0], p[1], p[2], p[3]};
}

// The pile's cells from head to tail; the cursor is left where it was.
inline std::vector<Hyper*> PileCells(const Board& b)
{
    DList<Hyper>* pile = Inspect::Pile(b);
    std::vector<Hyper*> cells;
    if (!pile->NotEmpty())
        return cells;
    Node<Hyper>* cursor = pile->ReturnCurrent();
    pile->Head();
    cells.push_back(pile->Get());
    while (!pile->EndOfList()) {
        (*pile)++;
        cells.push_back(pile->Get());
    }
    pile->ChangeCurrent(cursor);
    return cells;
}

inline std::set<Spot> PileSpots(const Board& b)
{
    std::set<Spot> spots;
    for (Hyper* h : PileCells(b))
        EXPECT_TRUE(spots.insert(PosOf(h)).second) << "two cells of the pile share a spot";
    return spots;
}

// The board's own invariant: 1 in the grid exactly at the spots of the pile's cells.
inline void ExpectGridMatchesPile(const Board& b)
{
    EXPECT_EQ(Picture(GridSpots(b)), Picture(PileSpots(b)));
}

// A cell at spot s, its corners placed as the piece catalogue places them.
inline Hyper* MakeCell(Spot s, int color = 0x00FF8040)
{
    Hyper* h = CellAt(s.data());
    h->SetColor(color);
    return h;
}

// Lands one cell per spot, in the order given, through Board::DonePiece.
inline std::vector<Hyper*> Land(Board& b, const std::vector<Spot>& spots)
{
    std::vector<Hyper*> cells;
    for (const Spot& s : spots)
        cells.push_back(MakeCell(s));
    EXPECT_EQ(b.DonePiece(cells.data(), static_cast<int>(cells.size())), 1);
    return cells;
}

inline std::vector<Hyper*> Land(Board& b, const std::set<Spot>& spots)
{
    return Land(b, std::vector<Spot>(spots.begin(), spots.end()));
}
