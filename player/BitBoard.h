#pragma once

#include <cstdint>
#include <vector>

// The autoplayer's view of the board: each layer is a set of bits, one per column.
// The column (a0, a1, a2) is bit (a0 * DIM[1] + a1) * DIM[2] + a2, the order of the
// board's own grid, so that moving one cell along axis a is a shift by stride[a].
struct BitBoard {
    explicit BitBoard(const int* dims);

    int dim[4];
    int columns;  // DIM[0] * DIM[1] * DIM[2]
    int nw;       // 64-bit words to a layer
    long stride[3];
    std::vector<uint64_t> all;       // every column
    std::vector<uint64_t> plus[3];   // columns with a neighbour on the high side of axis a
    std::vector<uint64_t> minus[3];  // columns with a neighbour on the low side of axis a

    long Column(int a0, int a1, int a2) const { return (static_cast<long>(a0) * dim[1] + a1) * dim[2] + a2; }
};

// The number of set bits of one word. Without a popcount instruction in the target
// the compiler's builtin is a library call; this is the same count inline.
inline int Ones(uint64_t v)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((v * 0x0101010101010101u) >> 56);
#endif
}

// Word operations on sets of nw words.
inline bool AnyBit(const uint64_t* s, int nw)
{
    for (int k = 0; k < nw; k++)
        if (s[k])
            return true;
    return false;
}

inline bool TestBit(const uint64_t* s, long i)
{
    return (s[i >> 6] >> (i & 63)) & 1u;
}

inline void SetBit(uint64_t* s, long i)
{
    s[i >> 6] |= uint64_t{1} << (i & 63);
}

// Sets bits from to to - 1.
inline void SetRun(uint64_t* s, long from, long to)
{
    while (from < to && (from & 63)) {
        SetBit(s, from);
        from++;
    }
    for (; from + 64 <= to; from += 64)
        s[from >> 6] = ~uint64_t{0};
    for (; from < to; from++)
        SetBit(s, from);
}

inline int CountBits(const uint64_t* s, int nw)
{
    int n = 0;
    for (int k = 0; k < nw; k++)
        n += Ones(s[k]);
    return n;
}

// dst = src moved by s bits towards the high end (s < 0: towards the low end); bits
// moved past either end are lost. src and dst may be the same.
inline void ShiftBits(const uint64_t* src, long s, uint64_t* dst, int nw)
{
    if (nw == 1) {
        dst[0] = s >= 64 || s <= -64 ? 0 : s >= 0 ? src[0] << s : src[0] >> -s;
        return;
    }
    long q = (s >= 0 ? s : -s) >> 6;
    int r = static_cast<int>((s >= 0 ? s : -s) & 63);
    // Words are written in the order that reads each source word before it is
    // overwritten, so src and dst may be the same.
    if (s >= 0) {
        for (long k = nw - 1; k >= 0; k--) {
            long from = k - q;
            uint64_t v = 0;
            if (from >= 0) {
                v = src[from] << r;
                if (r && from >= 1)
                    v |= src[from - 1] >> (64 - r);
            }
            dst[k] = v;
        }
    } else {
        for (long k = 0; k < nw; k++) {
            long from = k + q;
            uint64_t v = 0;
            if (from < nw) {
                v = src[from] >> r;
                if (r && from + 1 < nw)
                    v |= src[from + 1] << (64 - r);
            }
            dst[k] = v;
        }
    }
}
