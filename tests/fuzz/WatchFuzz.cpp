// libFuzzer target for the watching of a replay: the real game started with -REPLAY
// on the recording stand-in, its timers fired in the order they fall due on a clock of
// the target's own. The input is the file's bytes; one the reader refuses is the
// reader's target's. Every accepted replay must play without a fault to its end or to
// its first difference (a failed check, which here ends the input, not the process);
// no timer is armed beyond what GLUT takes, and no event comes before its time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FakeGL.h"
#include "Main.h"
#include "Program.h"
#include "ReplayText.h"

int VierfallMain(int argc, char** argv);

namespace {

// A failed check of the game's: the input has come to its end.
struct Stopped {
    std::string message;
};

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string file;          // the replay watched
std::stringstream output;  // the game's standard output

// The longest wait GLUT's timer takes without going round (as the game arms it).
const unsigned long long kLongestTimer = 2147483647ull;
// Timers fired for one input at most: a replay of days between its events takes 466
// timers an event at x1, four times as many at x1/4.
const int kMostFired = 200000;

struct Due {
    unsigned long long at;
    fakegl::PendingTimer timer;
};

}  // namespace

// The game's fatal check, sent here by the linker (--wrap): it stops the input.
extern "C" void __wrap__Z6AssertiPKc(int ok, const char* message)
{
    if (!ok)
        throw Stopped{message ? message : ""};
}

// A cell's constructor that fails its check ("Piece doesn't fit on board") ends the
// game, which frees nothing; here it ends the input, and what that cell had taken is
// left behind. A whole piece or board left behind is still a leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Hyper::Hyper\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(output.rdbuf());
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vierfall-fuzz-watch.XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    Check(mkdtemp(dir.data()) != nullptr);
    // Nothing the game might write lands in the player's folders.
    setenv("HOME", dir.data(), 1);
    setenv("XDG_DATA_HOME", dir.data(), 1);
    setenv("XDG_CONFIG_HOME", dir.data(), 1);
    file = std::string(dir.data()) + "/watched.replay";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplayRead read = ParseReplay(text);
    if (!read.ok)
        return 0;
    long long cells = 1;
    for (int d : read.replay.dims)
        cells *= d > 64 ? 65 : d;
    if (cells > 4096)
        return 0;  // a board to build, not to fuzz
    for (const std::string& o : read.replay.options)
        if (o == "-PLAY" || o == "-HUD" || o == "-HINT")
            return 0;  // the game-over screens and the computer's search: other tests'
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        Check(static_cast<bool>(out.flush()));
    }
    // The speed from the input's length: x1/4 (two "-") up to x8.
    const double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
    int speed = static_cast<int>(size % 6);
    output.str("");
    fakegl::Reset();
    srandom(1);
    CommandLine line({"-REPLAY", file});
    unsigned long long now = 0;
    unsigned long long endAt = 0;  // when the end was told, 0 before
    bool ended = false;
    int fired = 0;
    bool stopped = false;
    try {
        VierfallMain(line.Argc(), line.Argv());
        Keyboard('-', 0, 0);
        Keyboard('-', 0, 0);
        for (int i = 0; i < speed; i++)
            Keyboard('+', 0, 0);
        std::vector<Due> due;
        for (; fired < kMostFired; fired++) {
            for (const fakegl::PendingTimer& t : fakegl::Timers()) {
                Check(t.ms <= kLongestTimer);
                due.push_back({now + t.ms, t});
            }
            fakegl::Timers().clear();
            fakegl::ClearCalls();
            if (due.empty())
                break;
            size_t first = 0;
            for (size_t i = 1; i < due.size(); i++)
                if (due[i].at < due[first].at)
                    first = i;
            Due d = due[first];
            due.erase(due.begin() + static_cast<long>(first));
            now = d.at;
            std::streampos told = output.tellp();
            d.timer.fn(d.timer.value);
            if (!ended && output.tellp() != told &&
                output.str().find("The replay has come to its end") != std::string::npos) {
                ended = true;
                endAt = now;
            }
        }
        Display();
    } catch (const Stopped&) {
        stopped = true;
    }
    // Played to its end: the timer's events came at their times, not before, and the
    // end not much after the file's last time (a millisecond rounded up an event, a
    // few lost to each step of a long wait). The first deal comes at once; the others,
    // and a lost game's end, with the landing of the line before them, so the time
    // between that line and theirs is not waited for.
    if (!stopped && ended) {
        const std::vector<ReplayEvent>& events = read.replay.events;
        long long waited = 0;  // the file's time the timer waits for
        for (size_t i = 1; i < events.size(); i++)
            if (events[i].kind != EventKind::kDeal && !(events[i].kind == EventKind::kEnd && events[i].lost))
                waited += events[i].ms - events[i - 1].ms;
        double at = static_cast<double>(endAt);
        double start = static_cast<double>(events.front().ms);
        Check(at + 1 >= static_cast<double>(waited) / kSpeeds[speed]);
        Check(at <= (static_cast<double>(events.back().ms) - start) / kSpeeds[speed] + 4.0 * fired + 1);
    }
    FreeGlobals();
    return 0;
}
