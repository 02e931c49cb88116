/*
 * Builds every kind of piece once on a board of 16 cells a side and keeps its cells as offsets,
 * which are then tested against the board of DIM. LearnKinds must run first: without offsets
 * PieceFits finds no cell outside and returns true.
 */
#include "VerifyPieces.h"

#include <array>
#include <mutex>
#include <vector>

#include "GenPiece.h"
#include "Main.h"

namespace {

std::vector<std::array<int, 4>> offsets[13];
std::once_flag learnt;

void Learn()
{
    int dim[4] = {16, 16, 16, 16};
    float len[4];
    float corner[4];
    for (int a = 0; a < 4; a++) {
        len[a] = static_cast<float>(4.5 / dim[3]);
        corner[a] = static_cast<float>((4.0 - static_cast<double>(dim[a]) * len[a]) * 0.5 - 2.0);
    }
    DIM = dim;
    LEN = len;
    botcorner = corner;
    for (int kind = 1; kind <= 12; kind++) {
        GenPiece* piece = MakePiece(kind);
        for (int i = 0; i < piece->CellCount(); i++) {
            int pos[4];
            piece->CellPos(i, pos);
            offsets[kind].push_back({pos[0] - dim[0] / 2, pos[1] - dim[1] / 2, pos[2] - dim[2] / 2, pos[3] - dim[3]});
        }
        delete piece;
    }
    // The arrays are locals here, so the pointers must not outlive them; a caller sets its own
    // board after learning.
    DIM = nullptr;
    LEN = nullptr;
    botcorner = nullptr;
}

}  // namespace

void LearnKinds()
{
    std::call_once(learnt, Learn);
}

bool PieceFits(int kind)
{
    if (kind < 1 || kind > 12)
        return false;
    for (const std::array<int, 4>& cell : offsets[kind])
        for (int a = 0; a < 3; a++) {
            // On a side of 2 the middle is 1, so an offset of 1 lands on 2 and is refused.
            int at = DIM[a] / 2 + cell[a];
            if (at < 0 || at >= DIM[a])
                return false;
        }
    return true;
}
