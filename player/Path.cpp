// The plan: a shortest sequence of the game's actions from the piece where it is to
// the chosen place, found by a breadth-first search over the same states.

#include <algorithm>

#include "Autoplayer.h"
#include "AutoplayerParts.h"

using autoplay::kPlanes;
using autoplay::TurnSign;

int Autoplayer::Path(const Search& s, const Place& p, Plan& plan) const
{
    const Shape& sh = *s.shape;
    const int nw = bits.nw;
    const int no = s.no;
    const long total = static_cast<long>(s.w0 - s.wlow + 2) * no * nw;

    // Where a drop ends at the place: the free states straight above it, in every
    // orientation that gives the same cells.
    struct State {
        int w, o;
        long anchor;
    };
    std::vector<State> goal;
    for (int o = 0; o < no; o++) {
        if (sh.orients[o].twin != sh.orients[p.orient].twin)
            continue;
        int w = p.w + sh.orients[p.orient].lo[3] - sh.orients[o].lo[3];
        if (w < s.wlow || w > s.w0)
            continue;
        for (int ww = w; ww <= s.w0 && TestBit(s.F(ww, o), p.anchor); ww++)
            goal.push_back({ww, o, p.anchor});
    }

    std::vector<uint64_t> tmp(nw);
    // next |= the states one step from cur (a move, a step down, a turn).
    auto expand = [&](const std::vector<uint64_t>& cur, std::vector<uint64_t>& next) {
        for (int w = s.w0; w >= s.wlow; w--)
            for (int o = 0; o < no; o++) {
                const uint64_t* c = cur.data() + s.At(w, o);
                if (!AnyBit(c, nw))
                    continue;
                const Orient& r = sh.orients[o];
                uint64_t* n = next.data() + s.At(w, o);
                const uint64_t* f = s.F(w, o);
                for (int a = 0; a < 3; a++) {
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & bits.plus[a][k];
                    ShiftBits(tmp.data(), bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        n[k] |= tmp[k] & f[k];
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & bits.minus[a][k];
                    ShiftBits(tmp.data(), -bits.stride[a], tmp.data(), nw);
                    for (int k = 0; k < nw; k++)
                        n[k] |= tmp[k] & f[k];
                }
                if (w > s.wlow) {
                    uint64_t* d = next.data() + s.At(w - 1, o);
                    const uint64_t* fd = s.F(w - 1, o);
                    for (int k = 0; k < nw; k++)
                        d[k] |= c[k] & fd[k];
                }
                for (int t = 0; t < 12; t++) {
                    int o2 = r.turn[t];
                    if (!sh.orients[o2].fits)
                        continue;
                    const uint64_t* ok = sh.srcok.data() + (static_cast<long>(o) * 12 + t) * nw;
                    for (int k = 0; k < nw; k++)
                        tmp[k] = c[k] & ok[k];
                    ShiftBits(tmp.data(), r.delta[t], tmp.data(), nw);
                    uint64_t* n2 = next.data() + s.At(w, o2);
                    const uint64_t* f2 = s.F(w, o2);
                    for (int k = 0; k < nw; k++)
                        n2[k] |= tmp[k] & f2[k];
                }
            }
    };
    // The next ring: what one step reaches that no earlier ring holds; false when empty.
    auto step = [&](const std::vector<uint64_t>& cur, std::vector<uint64_t>& next, std::vector<uint64_t>& seen) {
        std::fill(next.begin(), next.end(), 0);
        expand(cur, next);
        bool any = false;
        for (long k = 0; k < total; k++) {
            next[k] &= ~seen[k];
            seen[k] |= next[k];
            any = any || next[k];
        }
        return any;
    };

    // The rings (the states first reached after d steps) are kept for the way back,
    // each with the states reached up to it, while the limits' bytes allow; past them
    // only every second one is kept (then every fourth, ...), and a ring between is
    // worked out again from the last one kept before it. Either way they are the same
    // rings and the same way.
    struct Kept {
        size_t d;
        std::vector<uint64_t> ring;
        std::vector<uint64_t> seen;
    };
    const size_t ringBytes = static_cast<size_t>(total) * sizeof(uint64_t);
    const size_t inUse = 6 * ringBytes + shapeBytes;  // fit, reach, the rings at work, shapes
    const size_t room = limits.bytes > inUse ? (limits.bytes - inUse) / (2 * ringBytes) : 0;
    const size_t most = std::max<size_t>(room, 2);
    std::vector<Kept> kept;
    size_t stride = 1;
    std::vector<uint64_t> cur(total, 0);
    SetBit(cur.data() + s.At(s.w0, s.start), s.startAnchor);
    std::vector<uint64_t> seen(cur);
    std::vector<uint64_t> next(total, 0);
    kept.push_back({0, cur, seen});
    size_t depth = 0;
    State hit{0, 0, -1};
    for (;;) {
        for (const State& g : goal)
            if (TestBit(cur.data() + s.At(g.w, g.o), g.anchor)) {
                hit = g;
                break;
            }
        if (hit.anchor >= 0)
            break;
        if (Stopped() || !step(cur, next, seen))
            return 0;  // stopped; or cannot happen: the place was found reachable
        cur.swap(next);
        depth++;
        if (depth % stride)
            continue;
        if (kept.size() >= most) {
            stride *= 2;
            size_t n = 0;
            for (size_t i = 0; i < kept.size(); i++)
                if (kept[i].d % stride == 0)
                    kept[n++] = std::move(kept[i]);
            kept.resize(n);
            if (depth % stride)
                continue;
        }
        kept.push_back({depth, cur, seen});
    }
    std::vector<uint64_t> again;
    std::vector<uint64_t> againSeen;
    auto ringAt = [&](size_t d) -> const std::vector<uint64_t>& {
        size_t i = kept.size() - 1;
        while (kept[i].d > d)
            i--;
        if (kept[i].d == d)
            return kept[i].ring;
        again = kept[i].ring;
        againSeen = kept[i].seen;
        for (size_t e = kept[i].d; e < d; e++) {
            step(again, next, againSeen);
            again.swap(next);
        }
        return again;
    };

    // Back from the hit to the start, one ring at a time.
    auto coords = [&](long anchor, int* at) {
        at[0] = static_cast<int>(anchor / bits.stride[0]);
        at[1] = static_cast<int>((anchor / bits.stride[1]) % bits.dim[1]);
        at[2] = static_cast<int>(anchor % bits.dim[2]);
    };
    std::vector<PlanStep> back;
    std::vector<State> states = {hit};
    State at = hit;
    for (size_t d = depth; d > 0; d--) {
        if (Stopped())
            return 0;
        const std::vector<uint64_t>& ring = ringAt(d - 1);
        const Orient& r = sh.orients[at.o];
        int xyz[3];
        coords(at.anchor, xyz);
        bool found = false;
        for (int a = 0; a < 3 && !found; a++)
            for (int sg = -1; sg <= 1 && !found; sg += 2) {
                int from = xyz[a] - sg;
                if (from < 0 || from + r.hi[a] - r.lo[a] >= bits.dim[a])
                    continue;
                long anchor = at.anchor - sg * bits.stride[a];
                if (TestBit(ring.data() + s.At(at.w, at.o), anchor)) {
                    back.push_back({PlanStep::kMove, a, 0, sg});
                    at = {at.w, at.o, anchor};
                    found = true;
                }
            }
        if (!found && at.w < s.w0 && TestBit(ring.data() + s.At(at.w + 1, at.o), at.anchor)) {
            back.push_back({PlanStep::kMove, 3, 0, -1});
            at = {at.w + 1, at.o, at.anchor};
            found = true;
        }
        for (int t = 0; t < 12 && !found; t++) {
            int o1 = r.turn[t ^ 1];
            const Orient& q = sh.orients[o1];
            if (!q.fits || q.turn[t] != at.o)
                continue;
            int from[3];
            bool inside = true;
            for (int a = 0; a < 3; a++) {
                from[a] = xyz[a] - (r.lo[a] - q.lo[a]);
                if (from[a] < 0 || from[a] + q.hi[a] - q.lo[a] >= bits.dim[a])
                    inside = false;
            }
            if (!inside)
                continue;
            long anchor = bits.Column(from[0], from[1], from[2]);
            if (TestBit(ring.data() + s.At(at.w, o1), anchor)) {
                back.push_back({PlanStep::kTurn, kPlanes[t / 2][0], kPlanes[t / 2][1], TurnSign(t)});
                at = {at.w, o1, anchor};
                found = true;
            }
        }
        if (!found)
            return 0;  // cannot happen: every state of a ring has a way back to the one before
        states.push_back(at);
    }
    for (size_t i = back.size(); i-- > 0;) {
        plan.steps.push_back(back[i]);
        PieceCopy before;
        const State& st = states[i + 1];
        CellsOf(s, st.o, st.w, st.anchor, before);
        plan.before.push_back(before);
    }
    plan.steps.push_back({PlanStep::kDrop, 3, 0, -1});
    PieceCopy last;
    CellsOf(s, hit.o, hit.w, hit.anchor, last);
    plan.before.push_back(last);
    // The same cells as the place, about the pivot of the orientation the way leads to.
    CellsOf(s, hit.o, p.w + sh.orients[p.orient].lo[3] - sh.orients[hit.o].lo[3], hit.anchor, plan.rest);
    return 1;
}
