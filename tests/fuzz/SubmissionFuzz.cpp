// libFuzzer target for the server's reading of a game sent in: the input is the name,
// a newline, and the body (the replay), as POST /api/games takes them. Every input is
// answered without a fault: taken as a true game with figures within the table's
// bounds, or refused with a status of the request's (400, 413) or of the replay's
// (422) and a reason.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Api.h"
#include "ScoreText.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    std::string body = newline == std::string::npos ? "" : input.substr(newline + 1);
    Submission s = ReadSubmission(name, newline != std::string::npos, body);
    if (s.ok) {
        Check(s.game.entry.pieces >= 1 && s.game.entry.layers >= 0 && s.game.entry.level >= 0);
        Check(s.game.entry.name == name && s.game.id.size() == 64);
        s.game.entry.when = 0;
        Check(ValidEntry(s.game.entry));
        Check(!TableTitle(s.game.table).empty());
    } else {
        int st = s.answer.status;
        Check(st == 400 || st == 413 || st == 422);
        Check(s.answer.body.compare(0, 10, "{\"error\":\"") == 0 && s.answer.body.size() > 14);
    }
    return 0;
}
