/*
 * Keeps the outcomes the rules post to the capabilities, so that a test can look at them
 * afterwards or compare them as text. Hear stores an event and then hands it on, and HeardSince
 * walks the store from the first event it has not yet put into words. ListenToEvents sets the
 * switch, empties the store and drops both callbacks, so a test calls it first and sets its
 * callbacks after it.
 */
#include "EventLog.h"

namespace {

bool listening = false;
std::vector<GameEvent> heard;
size_t told = 0;  // heard[0 .. told - 1] went out through HeardSince
void (*hearWith)(const GameEvent& e) = nullptr;
std::vector<std::string> (*overLines)() = nullptr;

void Hear(const GameEvent& e)
{
    // Stored before the callback runs: a callback that reads HeardEvents already finds this event
    // as the last one.
    heard.push_back(e);
    if (hearWith)
        hearWith(e);
}

void OverLines(std::vector<std::string>& lines)
{
    if (!overLines)
        return;
    std::vector<std::string> more = overLines();
    lines.insert(lines.end(), more.begin(), more.end());
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "tests";
    // The switch is read at each call, so turning it needs no new Capability.
    c.on = [] { return listening; };
    c.event = Hear;
    c.overLines = OverLines;
    return c;
}

const char* Why(Refusal why)
{
    switch (why) {
    case Refusal::kNone: return "for no reason";
    case Refusal::kWall: return "wall";
    case Refusal::kCell: return "cell";
    case Refusal::kFloor: return "floor";
    }
    return "?";
}

std::string Way(int axis, int sign)
{
    return std::to_string(axis) + (sign > 0 ? "+" : sign < 0 ? "-" : "0");
}

}  // namespace

// A const at namespace scope is private to its source file unless it is declared extern, and the
// table of capabilities could not name it.
extern const Capability testsCapability = MakeCapability();

void ListenToEvents(bool listen)
{
    listening = listen;
    hearWith = nullptr;
    overLines = nullptr;
    ForgetHeardEvents();
}

void HearWith(void (*then)(const GameEvent& e))
{
    hearWith = then;
}

void AddOverLines(std::vector<std::string> (*lines)())
{
    overLines = lines;
}

const std::vector<GameEvent>& HeardEvents()
{
    return heard;
}

void ForgetHeardEvents()
{
    heard.clear();
    // Goes back together with the list: with told left at 5 and two new events, HeardSince would
    // return nothing.
    told = 0;
}

std::string EventWords(const GameEvent& e)
{
    // Axis 3, other 0 and sign -1 give "30-".
    std::string plane = std::to_string(e.axis) + Way(e.other, e.sign);
    switch (e.what) {
    case Event::kMoved: return "moved " + Way(e.axis, e.sign);
    case Event::kMoveRefused: return "move refused " + Way(e.axis, e.sign) + " " + Why(e.why);
    case Event::kTurned: return "turned " + plane;
    case Event::kTurnRefused: return "turn refused " + plane + " " + Why(e.why);
    case Event::kSteppedDown: return "stepped down";
    case Event::kDropped: return "dropped " + std::to_string(e.count);
    case Event::kLanded: return "landed";
    case Event::kLayersRemoved: return "layers removed " + std::to_string(e.count);
    case Event::kLevel: return "level " + std::to_string(e.count);
    case Event::kGameLost: return "game lost";
    case Event::kNewBest: return "new best " + std::to_string(e.count);
    case Event::kPaused: return "paused";
    case Event::kResumed: return "resumed";
    case Event::kGameEnded: return "game ended";
    default: break;  // kinds added later are named by number
    }
    return "event " + std::to_string(static_cast<int>(e.what));
}

std::string HeardSince()
{
    std::string text;
    for (; told < heard.size(); told++)
        text += EventWords(heard[told]) + "\n";
    return text;
}
