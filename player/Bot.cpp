// vierfall-bot: whole games played by the autoplayer on the game's own model, with no
// window. Every action of a plan goes through the real GenPiece and Board calls;
// after every action the piece must be where the plan says, and after every landing
// the board's grid must equal the autoplayer's copy (a mismatch ends with status 1).
//
//   vierfall-bot --games G --first-seed S --cap P [--dim d0 d1 d2 d3]
//                [--pieces k1,k2,...] [--lookahead 0|1] [--player search|plain]
//                [--record DIR]
//
// One line per game, "seed S pieces P layers L capped yes|no", then
// "median layers M, min layers m, placements per second R, ms per piece T".
// With --record, each game is also written as a replay, DIR/seed-S.replay, that
// vierfall -REPLAY plays: the game's options (-NOFALL -HUD, the board and the kinds),
// an action every 100 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Autoplayer.h"
#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "ReplayFile.h"
#include "ReplayText.h"

namespace {

// Reads the command line into settings, plays one game per seed and prints a line for each, then
// figures for the whole run. In a game, the player's plan is carried out step by step on the
// globals dude, board and gameon, and each landing goes into both the board and the player's own
// grid, which must stay equal for the next choice to hold. Since the games share those globals,
// they run strictly one after another, each setting up its board and releasing it. A failed check
// ends the whole process, later games included.
struct Settings {
    int games = 1;
    long firstSeed = 1;
    long cap = 1000;
    int dim[4] = {4, 4, 4, 10};
    std::vector<int> kinds = std::vector<int>(kDefaultKinds, kDefaultKinds + kDefaultKindCount);
    int lookahead = 1;
    int plain = 0;
    std::string record;  // the folder of the replays, "" for none
};

// One game's outcome. A piece counts once it has come to rest, so the one that loses the game is
// included in pieces.
struct Result {
    long pieces = 0;
    long layers = 0;
    bool capped = false;
};

// Sums over all games. The seconds cover only the calls of Choose, not the moves, the checks or
// the recording.
struct Totals {
    long pieces = 0;
    long scored = 0;
    double seconds = 0;
};

[[noreturn]] void Usage(const char* why)
{
    std::fprintf(stderr,
                 "vierfall-bot: %s\n"
                 "usage: vierfall-bot --games G --first-seed S --cap P [--dim d0 d1 d2 d3]\n"
                 "                    [--pieces k1,k2,...] [--lookahead 0|1] [--player search|plain]\n"
                 "                    [--record DIR]\n",
                 why);
    std::exit(2);
}

// The whole text must be one number: empty text is refused by its first character, and "12x"
// because strtol stops at the x. Out of range is refused too. Usage does not return, so a caller
// always gets a value from low to high.
long Number(const char* text, long low, long high, const char* what)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        Usage(what);
    return v;
}

Settings Read(int argc, char** argv)
{
    Settings s;
    bool games = false, seed = false, cap = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // The arguments still to come after this one. An option with too few of them matches no
        // branch and ends in the last else as incomplete.
        int left = argc - 1 - i;
        if (a == "--games" && left >= 1) {
            s.games = static_cast<int>(Number(argv[++i], 1, 1000000, "--games needs a count of 1 or more"));
            games = true;
        } else if (a == "--first-seed" && left >= 1) {
            s.firstSeed = Number(argv[++i], 0, 4294967295L, "--first-seed needs a seed from 0 to 4294967295");
            seed = true;
        } else if (a == "--cap" && left >= 1) {
            s.cap = Number(argv[++i], 1, 1000000000L, "--cap needs a count of 1 or more");
            cap = true;
        } else if (a == "--dim" && left >= 4) {
            for (int k = 0; k < 4; k++)
                s.dim[k] = static_cast<int>(Number(argv[++i], 1, 1000, "--dim needs four sizes from 1 to 1000"));
        } else if (a == "--pieces" && left >= 1) {
            // The list replaces the default kinds rather than adding to them. A kind given twice
            // stays twice, so 1,1,2 deals kind 1 two times in three on average.
            s.kinds.clear();
            std::string list = argv[++i];
            size_t at = 0;
            // The bound includes the size so that a trailing comma is caught: for "3," the second
            // round starts at 2, the end, takes an empty piece of text, and Number refuses it.
            while (at <= list.size()) {
                size_t comma = list.find(',', at);
                std::string one = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                s.kinds.push_back(static_cast<int>(Number(one.c_str(), 1, 12, "--pieces needs kinds from 1 to 12")));
                if (comma == std::string::npos)
                    break;
                at = comma + 1;
            }
        } else if (a == "--lookahead" && left >= 1) {
            s.lookahead = static_cast<int>(Number(argv[++i], 0, 1, "--lookahead needs 0 or 1"));
        } else if (a == "--record" && left >= 1) {
            s.record = argv[++i];
            // An empty name would otherwise pass for no recording at all.
            if (s.record.empty())
                Usage("--record needs a folder");
        } else if (a == "--player" && left >= 1) {
            std::string p = argv[++i];
            if (p != "search" && p != "plain")
                Usage("--player needs search or plain");
            s.plain = p == "plain";
        } else {
            Usage(("unknown or incomplete argument " + a).c_str());
        }
    }
    if (!games || !seed || !cap)
        Usage("--games, --first-seed and --cap are needed");
    return s;
}

[[noreturn]] void Mismatch(long seed, long piece, const char* what)
{
    std::fprintf(stderr, "vierfall-bot: seed %ld, piece %ld: %s\n", seed, piece, what);
    std::exit(1);
}

// The board's grid against the autoplayer's copy, spot by spot.
bool SameGrid(const Autoplayer& player)
{
    // GoodSpot tells whether a spot is free and Taken whether it is filled, so equal answers mark
    // a spot where the two grids disagree.
    int p[4];
    for (p[0] = 0; p[0] < DIM[0]; p[0]++)
        for (p[1] = 0; p[1] < DIM[1]; p[1]++)
            for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                    if (board->GoodSpot(p) == player.Taken(p))
                        return false;
    return true;
}

// Takes exactly one random number per deal, so the order of kinds depends only on the seed and the
// list.
int Deal(const Settings& s)
{
    return s.kinds[static_cast<size_t>(random() % static_cast<long>(s.kinds.size()))];
}

// A game written as a replay, an action every 100 ms of playing time.
class Recording {
public:
    Recording(const Settings& s, long seed)
    {
        if (s.record.empty())
            return;
        // The sizes follow -DIM, and -MYPIECES takes the number of kinds before the kinds: for
        // kinds 3 and 5 it reads -MYPIECES 2 3 5.
        std::vector<std::string> options = {"-NOFALL", "-HUD", "-DIM"};
        for (int d : s.dim)
            options.push_back(std::to_string(d));
        options.push_back("-MYPIECES");
        options.push_back(std::to_string(s.kinds.size()));
        for (int k : s.kinds)
            options.push_back(std::to_string(k));
        std::string path = s.record + "/seed-" + std::to_string(seed) + ".replay";
        std::string problem = writer_.Open(path);
        // The header is written only if the file opened, and it must come before any event.
        if (problem.empty() && !writer_.Append(HeaderText(options)))
            problem = "cannot be written";
        if (!problem.empty()) {
            std::fprintf(stderr, "vierfall-bot: %s: %s\n", path.c_str(), problem.c_str());
            std::exit(1);
        }
    }
    // Does nothing when no folder was given, so Play calls it without asking. With step false the
    // event shares the time of the one before: a drop at 300 is followed by its deal and landing
    // at 300 too.
    void Event(EventKind kind, int a = 0, int b = 0, int sign = 0, bool step = true)
    {
        if (!writer_.IsOpen())
            return;
        if (step)
            ms_ += 100;
        ReplayEvent e;
        e.ms = ms_;
        e.kind = kind;
        e.a = a;
        e.b = b;
        e.sign = sign;
        e.lost = kind == EventKind::kEnd && a != 0;
        if (!writer_.Append(EventText(e))) {
            std::fprintf(stderr, "vierfall-bot: %s: cannot be written\n", writer_.Path().c_str());
            std::exit(1);
        }
    }

private:
    ReplayWriter writer_;
    // One step before zero, so that the first event, the opening deal, falls at 0.
    long long ms_ = -100;
};

Result Play(const Settings& s, long seed, Totals& totals)
{
    Recording rec(s, seed);
    for (int a = 0; a < 4; a++)
        dims[a] = s.dim[a];
    InitBoard();
    // Each kind as it enters, for the look ahead.
    PieceCopy entering[13];
    // Each piece is made only to copy its cells where it enters, then deleted. The kind itself is
    // the index, 1 to 12 from --pieces, which is why the array has 13 places.
    for (int k : s.kinds) {
        GenPiece* p = MakePiece(k);
        entering[k] = CopyPiece(*p);
        delete p;
    }
    Autoplayer player(DIM);
    player.SetLookahead(s.lookahead);
    player.SetPlain(s.plain);

    // Seeded right before the first deal, so nothing done in the setup can shift the draws.
    srandom(static_cast<unsigned int>(seed));
    Result r;
    int first = Deal(s);
    dude = MakePiece(first);
    int next = Deal(s);
    rec.Event(EventKind::kDeal, first, next);
    Plan plan;
    while (r.pieces < s.cap) {
        PieceCopy now = CopyPiece(*dude);
        auto t0 = std::chrono::steady_clock::now();
        long before = player.Scored();
        // The next piece is always passed; whether it is used depends on SetLookahead. No limits
        // are set, so a choice never ends early for lack of time.
        int ok = player.Choose(now, &entering[next], plan);
        totals.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        totals.scored += player.Scored() - before;
        totals.pieces++;
        if (!ok || plan.steps.empty())
            Mismatch(seed, r.pieces, "no resting place found");
        for (size_t i = 0; i < plan.steps.size(); i++) {
            // Compares before every step, so a mismatch is found at the first step that went
            // astray, not only at the landing.
            if (!SamePlace(CopyPiece(*dude), plan.before[i]))
                Mismatch(seed, r.pieces, "the piece is not where the plan has it");
            const PlanStep& step = plan.steps[i];
            if (step.what == PlanStep::kMove) {
                rec.Event(EventKind::kMove, step.dir, 0, step.sign);
                if (!dude->Translate(step.dir, step.sign))
                    Mismatch(seed, r.pieces, "a move of the plan was refused");
            } else if (step.what == PlanStep::kTurn) {
                rec.Event(EventKind::kTurn, step.dir, step.dude, step.sign);
                // The result is not looked at here: a turn that did not happen shows when the
                // piece is compared with the next step or with the resting place.
                dude->Rotate(step.dir, step.dude, step.sign);
            } else {
                rec.Event(EventKind::kDrop);
                dude->Drop();
            }
        }
        // In the game a piece comes to rest by its drop.
        if (plan.steps.back().what != PlanStep::kDrop)
            rec.Event(EventKind::kDrop);
        if (!SamePlace(CopyPiece(*dude), plan.rest))
            Mismatch(seed, r.pieces, "the piece did not come to rest where the plan has it");
        r.pieces++;
        gameon = dude->DonePiece();
        delete dude;
        dude = nullptr;
        // Drawn before the loss is known, so a lost game records this deal too. The piece waiting
        // becomes the current one and the new draw the one after it.
        int after = Deal(s);
        rec.Event(EventKind::kDeal, next, after, 0, false);
        if (gameon != 1) {
            if (!plan.loses)
                Mismatch(seed, r.pieces, "the game was lost on a place the plan had inside");
            rec.Event(EventKind::kEnd, 1);
            break;
        }
        int removed = board->CheckBoard();
        rec.Event(EventKind::kLand, removed, 0, 0, false);
        // Land must run once for each landing, as it also brings the player's grid up to date for
        // the next choice. It gives -1 for a cell above the top, so a game that goes on where the
        // plan had a loss is caught here.
        if (player.Land(plan.rest) != removed || removed != plan.layers)
            Mismatch(seed, r.pieces, "the board removed other layers than the copy");
        if (!SameGrid(player))
            Mismatch(seed, r.pieces, "the board's grid differs from the copy");
        r.layers += removed;
        dude = MakePiece(next);
        next = after;
    }
    r.capped = r.pieces >= s.cap;
    if (r.capped)
        rec.Event(EventKind::kEnd, 0);
    ReleaseBoard();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s = Read(argc, argv);
    InitGlobals();
    std::vector<long> layers;
    Totals totals;
    for (int g = 0; g < s.games; g++) {
        long seed = s.firstSeed + g;
        Result r = Play(s, seed, totals);
        std::printf("seed %ld pieces %ld layers %ld capped %s\n", seed, r.pieces, r.layers, r.capped ? "yes" : "no");
        // Shows each game's line as soon as it ends, even when the output goes to a file or a
        // pipe.
        std::fflush(stdout);
        layers.push_back(r.layers);
    }
    std::sort(layers.begin(), layers.end());
    size_t n = layers.size();
    // With an even count the two middle values are averaged: 3, 5, 9 and 20 layers give 7. There
    // is at least one game, so the list is never empty.
    double median = n % 2 ? static_cast<double>(layers[n / 2]) : 0.5 * static_cast<double>(layers[n / 2 - 1] + layers[n / 2]);
    // The count includes places scored for the next piece in the look ahead, so it is far more
    // than one per piece played.
    double rate = totals.seconds > 0 ? static_cast<double>(totals.scored) / totals.seconds : 0;
    double ms = totals.pieces ? 1000.0 * totals.seconds / static_cast<double>(totals.pieces) : 0;
    std::printf("median layers %g, min layers %ld, placements per second %.0f, ms per piece %.3f\n", median, layers[0],
                rate, ms);
    return 0;
}
