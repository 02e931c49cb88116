// The layer test of Board::CheckBoard on boards with no full layer, beside a bare
// scan that reads every byte of a buffer the size of the grid. Every layer is full
// but for one gap at the last spot the layer test reaches, so it reads the whole
// grid as the bare scan does. A replaced operator new counts allocations; the
// "allocs" counter is their number per call. The closing lines give the ratio of
// each board's CheckBoard time to its bare scan.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "../tests/unit/core/BoardFixture.h"
#include "Board.h"
#include "Hyper.h"
#include "Main.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC sees the replaced operator delete free memory from the replaced operator new,
// which it takes for a mismatch; both are malloc and free underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

long allocations = 0;

void* Allocate(std::size_t n)
{
    ++allocations;
    return std::malloc(n ? n : 1);
}

}  // namespace

void* operator new(std::size_t n)
{
    if (void* p = Allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = Allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return Allocate(n);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The board size a run is for.
std::array<int, 4> SizeOf(const benchmark::State& state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
            static_cast<int>(state.range(3))};
}

// Lands a cell on every spot but the one at the far corner of axes 0 to 2 in each layer.
void FillAllButOneGapPerLayer()
{
    std::vector<Hyper*> cells;
    for (int x = 0; x < DIM[0]; x++)
        for (int y = 0; y < DIM[1]; y++)
            for (int z = 0; z < DIM[2]; z++)
                for (int w = 0; w < DIM[3]; w++) {
                    if (x == DIM[0] - 1 && y == DIM[1] - 1 && z == DIM[2] - 1)
                        continue;
                    int pos[4] = {x, y, z, w};
                    cells.push_back(CellAt(pos));
                }
    board->DonePiece(cells.data(), static_cast<int>(cells.size()));
}

void BM_CheckBoard(benchmark::State& state)
{
    const std::array<int, 4> d = SizeOf(state);
    ScopedBoard scoped(d[0], d[1], d[2], d[3]);
    FillAllButOneGapPerLayer();
    long removed = 0;
    long before = allocations;
    for (auto _ : state) {
        removed += board->CheckBoard();
        benchmark::ClobberMemory();
    }
    long allocs = allocations - before;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["spots"] = static_cast<double>(state.range(0) * state.range(1) * state.range(2) * state.range(3));
    state.SetLabel(SizeText(d));
    if (removed)
        state.SkipWithError("a layer was removed");
}

// The floor: one plain pass over a buffer of the grid's size, reading every byte.
void BM_BareScan(benchmark::State& state)
{
    const long n = state.range(0) * state.range(1) * state.range(2) * state.range(3);
    std::vector<signed char> grid(static_cast<size_t>(n), 1);
    grid[static_cast<size_t>(n - 1)] = 0;
    for (auto _ : state) {
        const signed char* g = grid.data();
        benchmark::DoNotOptimize(g);
        long zeros = 0;
        for (long i = 0; i < n; i++)
            zeros += g[i] == 0;
        benchmark::DoNotOptimize(zeros);
    }
    state.counters["spots"] = static_cast<double>(n);
    state.SetLabel(SizeText(SizeOf(state)));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({4, 4, 4, 10});
    b->Args({9, 9, 9, 30});
}

BENCHMARK(BM_CheckBoard)->Apply(Sizes);
BENCHMARK(BM_BareScan)->Apply(Sizes);

// The console report, followed by CheckBoard's time over the bare scan's per board.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // One run's time, or the median when the runs are repeated.
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median)
                continue;
            std::string name = r.run_name.function_name;
            auto& slot = times[r.report_label];
            if (median || !slot.count(name))
                slot[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (auto& [label, t] : times) {
            if (t.count("BM_CheckBoard") && t.count("BM_BareScan") && t["BM_BareScan"] > 0)
                std::printf("CheckBoard / bare scan, %s: %.2f\n", label.c_str(),
                            t["BM_CheckBoard"] / t["BM_BareScan"]);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
