// libFuzzer target for the reader of replays. The input is the file's bytes. Every
// input must be read without a fault; a rejected one names a line of the input; a
// taken one keeps its events in order and within the bounds, and written again reads
// back as the same replay.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ReplayText.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string Written(const Replay& r)
{
    std::string text = HeaderText(r);
    for (const ReplayEvent& e : r.events)
        text += EventText(e);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplayRead read = ParseReplay(text);
    if (!read.ok) {
        Check(read.error.compare(0, 5, "line ") == 0 && read.replay.events.empty());
        return 0;
    }
    long long last = 0;
    for (const ReplayEvent& e : read.replay.events) {
        Check(e.ms >= last && e.ms <= kMaxReplayMs && e.line >= 3);
        last = e.ms;
    }
    for (int d : read.replay.dims)
        Check(d >= 1 && d <= 5962);
    // The check of the seed's deal reads any replay taken; its difference names a line.
    std::string deal = SeedDealDifference(read.replay);
    Check(deal.empty() ? read.replay.version == 2 : deal.find("line ") != std::string::npos);
    std::string again = Written(read.replay);
    ReplayRead back = ParseReplay(again);
    Check(back.ok && Written(back.replay) == again && back.replay.events.size() == read.replay.events.size() &&
          back.replay.version == read.replay.version && back.replay.seed == read.replay.seed);
    return 0;
}
