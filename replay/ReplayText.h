#pragma once

#include <string>
#include <vector>

// A replay: a game kept as the text of its events, one a line. The first line is
// "vierfall-replay 1", the second "option" and the command line's options as given
// (each a word; a byte that is not printable ASCII, a space or '%' written as %HH).
// A game of -PLAY, which deals from a seed of its own, is "vierfall-replay 2" with a
// third line "seed <n>" (0 to 4294967295). Then one event a line, "<ms> <event> [values]", ms the game's playing time (pauses
// left out) when it happened, never going back:
//   deal <kind> [<next>]   a piece of kind 1 to 12 dealt; next: the kind shown as the
//                          one after it, when the game shows it (-HUD, -HINT)
//   move <axis> <+|->      a move along axis 0 to 3
//   turn <a> <b> <+|->     a quarter turn in the plane of axes a < b
//   drop                   the piece dropped
//   fall                   a fall step
//   replace <kind>         the piece laid down and one of kind 1 to 12 in its place
//   pause, resume          the game paused and resumed
//   falling <on|off>       automatic falling switched
//   land <layers>          the layers removed after the landings since the last one
//   end <closing line>     "Game Over, Man!" or "Thanks for playing"; nothing after it

enum class EventKind { kDeal, kMove, kTurn, kDrop, kFall, kReplace, kPause, kResume, kFalling, kLand, kEnd };

struct ReplayEvent {
    long long ms = 0;
    EventKind kind = EventKind::kDrop;
    int a = 0;     // deal, replace: the kind; move: the axis; turn: the first axis;
                   // falling: 1 on, 0 off; land: the layers
    int b = 0;     // turn: the second axis; deal: the next kind shown, 0 for none
    int sign = 0;  // move, turn: +1 or -1
    bool lost = false;  // end: the game was lost ("Game Over, Man!")
    int line = 0;  // its line in the file, from 1
};

// The largest playing time a line may give (about 31 years) and the largest file read.
const long long kMaxReplayMs = 999999999999LL;
const long kMaxReplayBytes = 64L * 1024 * 1024;

struct Replay {
    int version = 1;
    unsigned int seed = 0;             // version 2: the seed every deal follows from
    std::vector<std::string> options;  // the words of the option line, decoded
    std::vector<ReplayEvent> events;
    // What those options make of the board and the kinds (the game's defaults where
    // they say nothing).
    int dims[4] = {4, 4, 4, 10};
    std::vector<int> kinds;
};

struct ReplayRead {
    bool ok = false;
    Replay replay;
    std::string error;  // "line N: what is wrong" when not ok
};

// Reads a whole replay strictly: every line must be one of the above, a deal's kind
// one the options deal, a board the options give one the game allows. A last event
// line without its newline that does not read is where the file was cut (a full
// disk, a crash): the replay is the events before it.
ReplayRead ParseReplay(const std::string& text);

// The lines of a replay, each with its newline: the header of version 1, and of
// version 2 with its seed.
std::string HeaderText(const std::vector<std::string>& options);
std::string HeaderText(const std::vector<std::string>& options, unsigned int seed);
// The header a replay has (its version's).
std::string HeaderText(const Replay& replay);
std::string EventText(const ReplayEvent& event);
// An event's line as the file has it, without its time and newline ("deal 3").
std::string EventWords(const ReplayEvent& event);

// Whether every piece the replay is dealt is its seed's: the kinds the seed draws,
// each deal drawing the piece after it as well (the first deal draws both), and no
// piece put in by hand. "" when so, else the first difference in the words of
// -REPLAY ("the replay differs at line N: deal 3 5 expected, the seed deals 3 7"), or
// why the replay cannot be checked (it has no seed). Needs no window: a server can
// call it on a replay it is sent.
std::string SeedDealDifference(const Replay& replay);
// What the seed deals at a deal line, in that line's words ("deal 3 7"): for the
// watching, which deals the same way.
std::string SeedDealWords(int kind, int next);
// An option's value as the game's decimal reader takes it: every byte counts its code
// minus 48, wrapping as the game's does (so a replay's header reads as the game read it).
int OptionValue(const std::string& s);
