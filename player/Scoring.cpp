#include "Scoring.h"

#include "BitBoard.h"

namespace {

const int kMaxWords = 64;  // a layer of up to 4096 columns is measured on the stack

// Measure for a layer of one word, the boards up to 64 columns: the same sums,
// without the loops over words.
void MeasureOne(const BitBoard& b, const uint64_t* layers, int top, Features& f)
{
    const uint64_t all = b.all[0];
    uint64_t plus[3], minus[3];
    long stride[3];
    for (int a = 0; a < 3; a++) {
        plus[a] = b.plus[a][0];
        minus[a] = b.minus[a][0];
        stride[a] = b.stride[a];
    }
    uint64_t above = 0;
    uint64_t chain0 = 0, chain1 = 0, chain2 = 0, chain3 = 0;
    f.colTrans += Ones(layers[top - 1]);
    for (int w = top - 1; w >= 0; w--) {
        const uint64_t L = layers[w];
        const uint64_t below = w > 0 ? layers[w - 1] : all;
        const uint64_t empty = ~L & all;
        int holes = Ones(empty & above);
        f.holes += holes;
        f.holeLayers += holes > 0;
        f.colTrans += Ones((L ^ below) & all);
        uint64_t well = empty & ~above;
        int rows = 0;
        for (int a = 0; a < 3; a++) {
            uint64_t up = L >> stride[a];
            uint64_t down = L << stride[a];
            rows += Ones((L ^ up) & plus[a]);
            rows += Ones(empty & ~plus[a]) + Ones(empty & ~minus[a]);
            well &= (up | ~plus[a]) & (down | ~minus[a]);
        }
        f.rowTrans += rows;
        chain3 = well & chain2;
        chain2 = well & chain1;
        chain1 = well & chain0;
        chain0 = well;
        f.wells += Ones(chain0) + Ones(chain1) + Ones(chain2) +
                   Ones(chain3);
        above |= L;
        f.heightSum += Ones(above);
    }
}

// The sums for layers of NW words (NW = 0: b.nw words, up to kMaxWords); the word
// count is a constant where it can be, so that the loops unroll.
template <int NW>
void MeasureWords(const BitBoard& b, const uint64_t* layers, int top, Features& f)
{
    const int nw = NW > 0 ? NW : b.nw;
    uint64_t above[kMaxWords] = {};
    uint64_t chain[4][kMaxWords] = {};  // well spots with 0, 1, 2, 3 well spots right above
    uint64_t t1[kMaxWords];
    uint64_t t2[kMaxWords];
    const uint64_t* all = b.all.data();
    for (int w = top - 1; w >= 0; w--) {
        const uint64_t* L = layers + static_cast<long>(w) * nw;
        const uint64_t* below = w > 0 ? layers + static_cast<long>(w - 1) * nw : all;
        int holes = 0;
        for (int k = 0; k < nw; k++) {
            uint64_t empty = ~L[k] & all[k];
            holes += Ones(empty & above[k]);
            f.colTrans += Ones((L[k] ^ below[k]) & all[k]);
        }
        if (w == top - 1)
            f.colTrans += CountBits(L, nw);
        f.holes += holes;
        f.holeLayers += holes > 0;

        // Neighbours along each axis, a wall counting as filled: t1 collects the
        // spots whose six neighbours are all filled.
        for (int k = 0; k < nw; k++)
            t1[k] = ~L[k] & ~above[k] & all[k];
        for (int a = 0; a < 3; a++) {
            const uint64_t* plus = b.plus[a].data();
            const uint64_t* minus = b.minus[a].data();
            ShiftBits(L, -b.stride[a], t2, nw);  // bit c: the spot at c + stride
            for (int k = 0; k < nw; k++) {
                f.rowTrans += Ones((L[k] ^ t2[k]) & plus[k]);
                f.rowTrans += Ones(~L[k] & all[k] & ~plus[k]);
                f.rowTrans += Ones(~L[k] & all[k] & ~minus[k]);
                t1[k] &= t2[k] | ~plus[k];
            }
            ShiftBits(L, b.stride[a], t2, nw);  // bit c: the spot at c - stride
            for (int k = 0; k < nw; k++)
                t1[k] &= t2[k] | ~minus[k];
        }
        for (int d = 3; d >= 1; d--)
            for (int k = 0; k < nw; k++)
                chain[d][k] = t1[k] & chain[d - 1][k];
        for (int k = 0; k < nw; k++)
            chain[0][k] = t1[k];
        for (int d = 0; d < 4; d++)
            f.wells += CountBits(chain[d], nw);

        for (int k = 0; k < nw; k++)
            above[k] |= L[k];
        f.heightSum += CountBits(above, nw);
    }
}

}  // namespace

void Measure(const BitBoard& b, const uint64_t* layers, Features& f)
{
    const int nw = b.nw;
    f = Features();
    int top = b.dim[3];
    while (top > 0 && !AnyBit(layers + static_cast<long>(top - 1) * nw, nw))
        top--;
    f.top = top;
    if (top == 0 || nw > kMaxWords)
        return;
    switch (nw) {
    case 1: MeasureOne(b, layers, top, f); break;
    case 2: MeasureWords<2>(b, layers, top, f); break;
    case 3: MeasureWords<3>(b, layers, top, f); break;
    case 4: MeasureWords<4>(b, layers, top, f); break;
    default: MeasureWords<0>(b, layers, top, f); break;
    }
}

const Weights& SearchWeights()
{
    // The weights of a well-known two-dimensional player (landing height, eroded cells,
    // transitions, holes, layers with holes, wells), with landing height and wells
    // weighed about three and two times as much: four-dimensional layers take many
    // pieces to fill, and a low pile left the short boards the most room. Column
    // transitions and layers with holes weigh more again: on a board of four or five
    // layers one covered spot keeps its layer from going for the rest of the game.
    static const Weights w = {-40.0, 6.60, 0.0, -9.22, -25.0, -13.08, -40.0, -20.0, 0.0, 0.0};
    return w;
}

const Weights& PlainWeights()
{
    static const Weights w = {-4.500158825082766, 0.0, 0.0, -3.2178882868487753, -9.348695305445199,
                              -7.899265427351652, 0.0, -3.3855972247263626, 0.0, 0.0};
    return w;
}

double Worth(const Weights& w, int low, int high, int removed, int eroded, const Features& f)
{
    return w.landing * 0.5 * (low + high) + w.eroded * removed * eroded + w.layers * removed +
           w.rowTrans * f.rowTrans + w.colTrans * f.colTrans + w.holes * f.holes + w.holeLayers * f.holeLayers +
           w.wells * f.wells + w.heightSum * f.heightSum + w.top * f.top;
}
