#pragma once

// Readers of a piece's cells and pivot, and a snapshot to tell whether a move
// changed anything.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "FourD.h"
#include "GenPiece.h"
#include "Hyper.h"
#include "Inspect.h"
#include "Main.h"

using Pos = std::array<int, 4>;
using Point = std::array<float, 4>;

inline Point PointOf(FourD& p)
{
    return {p[0], p[1], p[2], p[3]};
}

// The board positions of the cells, in cell order.
inline std::vector<Pos> PositionsOf(const GenPiece& piece)
{
    std::vector<Pos> out;
    for (int i = 0; i < Inspect::NumCubes(piece); i++) {
        const int* p = Inspect::Cube(piece, i)->GetPos();
        out.push_back({p[0], p[1], p[2], p[3]});
    }
    return out;
}

inline Point CenterOf(const GenPiece& piece)
{
    return PointOf(Inspect::Center(piece));
}

// Everything a step or a turn can change: board positions, corner points, pivot.
struct PieceState {
    std::vector<Pos> positions;
    std::vector<std::array<Point, 16>> corners;
    Point center;

    bool operator==(const PieceState& o) const
    {
        return positions == o.positions && corners == o.corners && center == o.center;
    }
};

inline std::ostream& operator<<(std::ostream& os, const PieceState& s)
{
    for (const Pos& p : s.positions)
        os << '(' << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << ") ";
    return os << "pivot " << s.center[0] << ' ' << s.center[1] << ' ' << s.center[2] << ' ' << s.center[3];
}

inline PieceState StateOf(const GenPiece& piece)
{
    PieceState s;
    s.positions = PositionsOf(piece);
    for (int i = 0; i < Inspect::NumCubes(piece); i++) {
        std::array<Point, 16> c;
        for (int k = 0; k < 16; k++)
            c[k] = PointOf(Inspect::Corner(*Inspect::Cube(piece, i), k));
        s.corners.push_back(c);
    }
    s.center = CenterOf(piece);
    return s;
}

// Every cell's sixteen corners are the sixteen corners of the box of its board
// position, each within tol.
inline void ExpectCornersOnPositions(const GenPiece& piece, float tol = 1e-4f)
{
    for (int i = 0; i < Inspect::NumCubes(piece); i++) {
        Hyper& cell = *Inspect::Cube(piece, i);
        const int* pos = cell.GetPos();
        bool seen[16] = {};
        for (int k = 0; k < 16; k++) {
            FourD& c = Inspect::Corner(cell, k);
            int pattern = 0;
            for (int a = 0; a < 4; a++) {
                float low = botcorner[a] + static_cast<float>(pos[a]) * LEN[a];
                float high = low + LEN[a];
                if (std::abs(c[a] - high) <= tol)
                    pattern |= 1 << a;
                else
                    EXPECT_NEAR(c[a], low, tol) << "cell " << i << " corner " << k << " axis " << a
                                                << " off the box of position " << pos[a];
            }
            EXPECT_FALSE(seen[pattern]) << "cell " << i << ": two corners on one vertex of its box";
            seen[pattern] = true;
        }
    }
}
