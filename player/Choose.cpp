// The choice: each resting place scored on the pile it leaves, the best few again with
// the best place of the next piece.

#include <algorithm>

#include "Autoplayer.h"
#include "AutoplayerParts.h"

using autoplay::kLost;

namespace {


// With the look ahead, the full player values a place by the pile the next piece
// leaves, and the pile in between only at this share: counted in full, a hole that
// the next piece cannot mend weighs twice, and a hole it mends still costs.
const double kBetween = 0.2;

}  // namespace

double Autoplayer::Score(const Search& s, const Place& p, uint64_t* layers, int* removed) const
{
    const Orient& r = s.shape->orients[p.orient];
    const int nw = bits.nw;
    const int D3 = bits.dim[3];
    int low = 1 << 30;
    int high = -(1 << 30);
    for (int c = 0; c < r.n; c++) {
        int w = p.w + r.off[c][3];
        low = std::min(low, w);
        high = std::max(high, w);
    }
    *removed = 0;
    if (high >= D3)
        return kLost - high;
    for (int c = 0; c < r.n; c++)
        SetBit(layers + static_cast<long>(p.w + r.off[c][3]) * nw, p.anchor + r.cellflat[c]);
    int eroded = 0;
    for (int w = high; w >= low; w--) {
        uint64_t* L = layers + static_cast<long>(w) * nw;
        if (!std::equal(L, L + nw, bits.all.begin()))
            continue;
        for (int c = 0; c < r.n; c++)
            eroded += p.w + r.off[c][3] == w;
        std::copy(L + nw, layers + static_cast<long>(D3) * nw, L);
        std::fill(layers + static_cast<long>(D3 - 1) * nw, layers + static_cast<long>(D3) * nw, 0);
        (*removed)++;
    }
    Features f;
    Measure(bits, layers, f);
    return Worth(plain ? PlainWeights() : SearchWeights(), low, high, *removed, eroded, f);
}

double Autoplayer::Ahead(const uint64_t* layers, const PieceCopy& next, std::vector<uint64_t>& work)
{
    Search s;
    if (!Start(s, next) || !Run(s, layers))
        return 2 * kLost;
    std::vector<Place> places;
    Places(s, places);
    double best = 2 * kLost;
    for (const Place& p : places) {
        if (OutOfTime())
            break;
        std::copy(layers, layers + grid.size(), work.begin());
        int removed = 0;
        best = std::max(best, Score(s, p, work.data(), &removed));
    }
    scored += static_cast<long>(places.size());
    return best;
}

int Autoplayer::Choose(const PieceCopy& piece, const PieceCopy* next, Plan& plan)
{
    plan = Plan();
    Search s;
    if (!Start(s, piece) || !Run(s, grid.data()) || Stopped())
        return 0;
    std::vector<Place> places;
    Places(s, places);
    if (places.empty())
        return 0;
    std::vector<uint64_t> work(grid.size());
    // Out of time, the places not yet scored are left out.
    size_t done = 0;
    for (Place& p : places) {
        if (done > 0 && (done & 63) == 0 && OutOfTime())
            break;
        std::copy(grid.begin(), grid.end(), work.begin());
        p.worth = Score(s, p, work.data(), &p.removed);
        p.loses = p.worth <= kLost / 2;
        done++;
    }
    places.resize(done);
    scored += static_cast<long>(places.size());

    size_t best = 0;
    for (size_t i = 1; i < places.size(); i++)
        if (places[i].worth > places[best].worth)
            best = i;
    if (lookahead && next) {
        // The best few go on to the look ahead: 16 on small boards, fewer where there
        // are many places, so that a choice scores about the same number of places
        // on any board.
        // The plain player looks at its best 8.
        const int keep = plain ? 8 : std::max(4, std::min(16, static_cast<int>(12000 / places.size())));
        std::vector<size_t> order(places.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        size_t n = std::min(order.size(), static_cast<size_t>(keep));
        std::partial_sort(order.begin(), order.begin() + static_cast<long>(n), order.end(),
                          [&](size_t a, size_t b) { return places[a].worth > places[b].worth; });
        std::vector<uint64_t> after(grid.size());
        double bestValue = 0;
        bool valued = false;
        for (size_t j = 0; j < n && !OutOfTime(); j++) {
            const Place& p = places[order[j]];
            if (p.loses)
                continue;
            std::copy(grid.begin(), grid.end(), after.begin());
            int removed = 0;
            Score(s, p, after.data(), &removed);
            double value = (plain ? 1.0 : kBetween) * p.worth + Ahead(after.data(), *next, work);
            if (!valued || value > bestValue) {
                valued = true;
                bestValue = value;
                best = order[j];
            }
        }
    }
    const Place& p = places[best];
    plan.layers = p.removed;
    plan.loses = p.loses;
    CellsOf(s, p.orient, p.w, p.anchor, plan.rest);
    if (!Path(s, p, plan) || Stopped()) {
        plan = Plan();
        return 0;
    }
    return 1;
}
