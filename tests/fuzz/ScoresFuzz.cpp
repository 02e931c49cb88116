// libFuzzer target for the reader of the file of the best games. The input is the
// file's bytes. Every input must be read without a fault; what is taken as a table
// must be within the bounds, written again to the same text's entries, and read back
// as the same table.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ScoreText.h"
#include "Scores.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ParsedScores parsed = ParseScores(text);
    Check(parsed.state != ScoreState::kDamaged ? true : parsed.entries.empty() && !parsed.problem.empty());
    for (const ScoreEntry& e : parsed.entries) {
        Check(ValidEntry(e));
        Check(e.name.size() <= kMaxName);
    }
    if (parsed.state == ScoreState::kGood) {
        std::string again = FormatScores(parsed.entries);
        ParsedScores back = ParseScores(again);
        Check(back.state == ScoreState::kGood && FormatScores(back.entries) == again);
        std::vector<ScoreEntry> kept = Trimmed(parsed.entries);
        Check(kept.size() <= parsed.entries.size() && kept.size() <= kKeepInAll);
    }
    return 0;
}
