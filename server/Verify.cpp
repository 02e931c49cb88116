/*
 * Decides whether a replay's text is a game that could have happened, by playing its events again
 * on the game's model. VerifyReplay parses the text, turns away what the tables do not keep,
 * checks the deal against the seed, and then lets a Game run the events one by one. Game keeps the
 * state between them: paused or running, the fall timer, and whether a landing still awaits its
 * land line. The first event that does not fit ends the run with a reason, and an empty reason
 * means a true game. The figures in the verdict come from the model, except the duration, which is
 * the end event's time.
 */
#include "Verify.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <vector>

#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "ReplayText.h"
#include "VerifyPieces.h"

namespace {

// What the options say beyond the board and the kinds (which the reader works out).
struct Settings {
    bool play = false;
    bool assisted = false;
    int fallsec = 4;
    int fallusec = 0;
    bool falling = true;
    bool kicks = false;  // -KICKS: a turn that does not fit tries the piece shifted
};

// Walks the options and steps over the arguments of each, so that an argument is not taken for an
// option. left counts the words after the current one: in "-FALLTIME 4 0" it is 2 at the first
// word, just enough. A later option overrides an earlier one.
Settings ReadSettings(const std::vector<std::string>& o)
{
    Settings s;
    for (size_t i = 0; i < o.size(); i++) {
        size_t left = o.size() - 1 - i;
        if (o[i] == "-PLAY") {
            s.play = true;
        } else if (o[i] == "-NOFALL") {
            s.falling = false;
        } else if (o[i] == "-KICKS") {
            s.kicks = true;
        } else if (o[i] == "-HINT") {
            s.assisted = true;
        } else if (o[i] == "-AUTOPLAY") {
            s.assisted = true;
            i += 1;
        } else if (o[i] == "-FALLTIME" && left >= 2) {
            s.fallsec = OptionValue(o[i + 1]);
            s.fallusec = OptionValue(o[i + 2]);
            i += 2;
        } else if (o[i] == "-DIM") {
            i += 4;
        } else if (o[i] == "-MYPIECES" && left >= 1) {
            // Skips the count and that many words after it: a count of 3 skips 4. A negative count
            // is taken as 0, because cast to size_t it would become a huge step.
            i += 1 + static_cast<size_t>(std::max(0, OptionValue(o[i + 1])));
        } else if (o[i] == "-SEED" || o[i] == "-RECORD" || o[i] == "-REPLAY") {
            i += 1;
        }
    }
    return s;
}

// The fall period in milliseconds as the game arms its timer.
long long Period(int sec, int usec)
{
    // 4 s and 500000 us give 4500 ms; a fraction of a millisecond is dropped. The sum is made in
    // long long and then held between 0 and the largest 32-bit int.
    long long ms = static_cast<long long>(sec) * 1000 + usec / 1000;
    return std::min(std::max(ms, 0LL), 2147483647LL);
}

// One game on the model: the globals set up as the game's start-up sets them, and
// released whatever happens.
class Game {
public:
    Game(const Replay& r, const Settings& s)
        : replay(r), fallsec(s.fallsec), fallusec(s.fallusec), autofall(s.falling), kicks(s.kicks)
    {
        DIM = new int[4];
        LEN = new float[4];
        botcorner = new float[4];
        for (int a = 0; a < 4; a++)
            DIM[a] = r.dims[a];
        // Cells have the same size along each axis, set by the fourth, and the board is centred on
        // 0. With DIM[3] = 18 a cell is 0.25; an axis of 4 cells spans 1 and starts at (4 - 1) *
        // 0.5 - 2 = -0.5.
        for (int a = 0; a < 4; a++) {
            LEN[a] = static_cast<float>(4.5 / DIM[3]);
            float extent = static_cast<float>(DIM[a]) * LEN[a];
            botcorner[a] = static_cast<float>((4.0 - static_cast<double>(extent)) * 0.5 - 2.0);
        }
        board = new Board;
    }
    ~Game()
    {
        delete piece;
        delete board;
        board = nullptr;
        delete[] DIM;
        DIM = nullptr;
        delete[] LEN;
        LEN = nullptr;
        delete[] botcorner;
        botcorner = nullptr;
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // "" when the whole replay plays to what it says, else the first difference.
    std::string Play(Verdict& v);

private:
    std::string Differs(const ReplayEvent& e, const std::string& happened) const
    {
        return Differs(e.line, EventWords(e) + " expected", happened);
    }
    std::string Differs(int line, const std::string& expected, const std::string& happened) const
    {
        return "the replay differs at line " + std::to_string(line) + ": " + expected + ", " + happened;
    }
    // Starts the fall timer at ms, or disarms it when falling is off or the game is not running.
    // The period is fixed here, so a speed-up counts from the next arming and not for a fall
    // already under way.
    void Arm(long long ms)
    {
        armed = autofall && running == 1;
        armedAt = ms;
        armedPeriod = Period(fallsec, fallusec);
    }
    // The removal of full layers and the speed-up: the game's idle work.
    int RemoveFullLayers()
    {
        int removed = board->CheckBoard();
        numremoved += removed;
        layers += removed;
        // Two or more layers since the last speed-up cut the period to 7/8. From 4 s and 0 us: r =
        // 28 % 8 = 4, the carry is 500000 us, and 3.5 is cut to 3, which makes 3.5 s. The next
        // gives 2 s and 1062500 us; the microseconds may pass a million, as Period adds both. Four
        // layers at once are still one level, since the count restarts at 0.
        if (autofall && numremoved > 1) {
            int r = ((fallsec % 8) * 7) % 8;
            int carry = r * 125000;
            fallsec = static_cast<int>(static_cast<double>(static_cast<float>(fallsec)) * 7.0 * 0.125);
            fallusec = static_cast<int>(static_cast<double>(static_cast<float>(fallusec)) * 7.0 * 0.125) + carry;
            numremoved = 0;
            level++;
        }
        return removed;
    }
    // The piece laid down: the board's answer, and the deal of the next that follows
    // at once (a replacement's kind is the key's, not dealt).
    std::string Land(size_t& i, int replacement);

    const Replay& replay;
    GenPiece* piece = nullptr;
    int running = 1;  // gameon: 1 running, -1 paused, 0 over
    int fallsec;
    int fallusec;
    bool autofall;
    bool kicks;
    int numremoved = 0;
    bool landPending = false;
    bool armed = false;
    long long armedAt = 0;
    long long armedPeriod = 0;

public:
    int layers = 0;
    int level = 0;
    int pieces = 0;
    bool fellAlways = true;  // falling was never switched off: the falling game's table
};

// i is the caller's index and moves past the deal used up here, so Play does not see that event. A
// replacement of 0 means the next kind is dealt.
std::string Game::Land(size_t& i, int replacement)
{
    const std::vector<ReplayEvent>& ev = replay.events;
    // Kept because DonePiece may change the state, and the timer rule at the end depends on both
    // the old and the new one.
    int before = running;
    running = piece->DonePiece();
    delete piece;
    piece = nullptr;
    pieces++;
    landPending = true;
    int kind = replacement;
    // The deal must be the very next event, even after a landing that loses the game. When the
    // replay stops here, the line named is the one after its last event.
    if (!kind) {
        if (i + 1 >= ev.size() || ev[i + 1].kind != EventKind::kDeal) {
            int line = i + 1 < ev.size() ? ev[i + 1].line : ev[i].line + 1;
            std::string expected = i + 1 < ev.size() ? EventWords(ev[i + 1]) + " expected" : "the end of the file expected";
            return Differs(line, expected, "a piece was dealt");
        }
        kind = ev[++i].a;
        if (!PieceFits(kind))
            return Differs(ev[i].line, "deal " + std::to_string(kind) + " expected",
                           "a piece of that kind does not fit on the board");
    }
    piece = MakePiece(kind);
    // The player's game removes the full layers at the landing itself; the land line
    // that follows tells what the removal after it finds.
    if (running == 1)
        RemoveFullLayers();
    // A drop in a pause plays on: the timer the pause armed steps it again.
    if (before == -1 && running == 1)
        Arm(ev[i].ms);
    return "";
}

// Succeeds only through an end event that matches the model's state. Running out of events is a
// difference as well.
std::string Game::Play(Verdict& v)
{
    const std::vector<ReplayEvent>& ev = replay.events;
    auto start = std::chrono::steady_clock::now();
    if (ev.empty())
        return "the replay has no game: no piece was dealt";
    if (!PieceFits(ev[0].a))
        return Differs(ev[0].line, EventWords(ev[0]) + " expected", "a piece of that kind does not fit on the board");
    piece = MakePiece(ev[0].a);
    Arm(ev[0].ms);
    for (size_t i = 1; i < ev.size(); i++) {
        const ReplayEvent& e = ev[i];
        // The clock is read at every 256th event to keep its cost small, so a run may pass the
        // limit by up to 255 events before it is stopped.
        if ((i & 255) == 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kMaxVerifyMillis))
            return "the replay takes longer to play again than a game may (" + std::to_string(kMaxVerifyMillis) +
                   " ms, at line " + std::to_string(e.line) + ")";
        v.events++;
        if (running == 0 && e.kind != EventKind::kEnd)
            return Differs(e.line, EventWords(e) + " expected", "the game was lost");
        // The fall timer steps the piece once its period is over, whatever comes.
        if (armed && running == 1 && e.ms > armedAt + armedPeriod + kFallSlackMillis)
            return Differs(e.line, EventWords(e) + " at " + std::to_string(e.ms) + " ms expected",
                           "the piece falls at " + std::to_string(armedAt + armedPeriod) +
                               " ms (an impossible time)");
        std::string problem;
        switch (e.kind) {
        // Land uses up the deal that belongs to a landing, so one met here follows no landing.
        case EventKind::kDeal: return Differs(e, "no piece was dealt");
        case EventKind::kMove: piece->Translate(e.a, e.sign); break;
        case EventKind::kTurn:
            // The shifted turn is tried only after the plain one has failed. A move or turn that
            // does not fit is no difference: the piece just stays as it is.
            if (!piece->Rotate(e.a, e.b, e.sign) && kicks)
                piece->RotateKicked(e.a, e.b, e.sign);
            break;
        case EventKind::kDrop:
            piece->Drop();
            problem = Land(i, 0);
            break;
        case EventKind::kReplace:
            if (replay.options.end() != std::find(replay.options.begin(), replay.options.end(), "-PLAY"))
                return Differs(e, "the player's game lays no piece down for one of another kind");
            // Checked before the drop because Land checks dealt kinds only and takes a replacement
            // as given.
            if (!PieceFits(e.a))
                return Differs(e, "a piece of that kind does not fit on the board");
            piece->Drop();
            problem = Land(i, e.a);
            break;
        case EventKind::kFall:
            if (!autofall || running != 1)
                return Differs(e, running == 1 ? "automatic falling is off" : "the game is paused");
            if (e.ms + kFallSlackMillis < armedAt + armedPeriod)
                return Differs(e, "the piece falls at " + std::to_string(armedAt + armedPeriod) +
                                      " ms (an impossible time)");
            // One step down the fourth axis. If the piece cannot take it, it has come to rest and
            // is laid down.
            if (!piece->Translate(3, -1))
                problem = Land(i, 0);
            // Armed after Land, so that a speed-up from the layers just removed counts for this
            // period. e is still the fall event even when Land has moved i on to the deal.
            Arm(e.ms);
            break;
        case EventKind::kPause:
        case EventKind::kResume:
            // A pause needs a running game and a resume a paused one. The sign flip below then
            // turns 1 into -1 and back.
            if (running != (e.kind == EventKind::kPause ? 1 : -1))
                return Differs(e, "the game is not so");
            running = -running;
            Arm(e.ms);
            // While a landing awaits its land line the removal is left to that line, whose count
            // would otherwise come out too low.
            if (running == 1 && !landPending)
                RemoveFullLayers();
            break;
        case EventKind::kFalling:
            autofall = e.a != 0;
            // Once falling has been off this stays false, even if it is switched on again.
            fellAlways = fellAlways && autofall;
            Arm(e.ms);
            if (autofall && running == 1 && !landPending)
                RemoveFullLayers();
            break;
        case EventKind::kLand: {
            if (running != 1)
                return Differs(e, "the game is paused");
            if (!landPending)
                return Differs(e, "no piece was laid down");
            landPending = false;
            // Land has removed the layers the piece filled already, so this counts what is full
            // after that, and the replay must state the same number.
            int removed = RemoveFullLayers();
            if (removed != e.a)
                return Differs(e, std::to_string(removed) + (removed == 1 ? " layer was" : " layers were") +
                                      " removed");
            break;
        }
        case EventKind::kEnd:
            if (e.lost && running != 0)
                return Differs(e, "the game goes on");
            if (!e.lost && running == 0)
                return Differs(e, "the game was lost");
            v.entry.millis = e.ms;
            return "";
        }
        if (!problem.empty())
            return problem;
    }
    int line = ev.back().line + 1;
    return Differs(line, running == 0 ? "end Game Over, Man! expected" : "the game's end expected",
                   "the file ends (a game cut short is not a game of the table's)");
}

}  // namespace

// The cheap refusals come first, so the model is not set up for a replay that could not be kept
// anyway. Every early return leaves v.ok untouched and a reason set.
Verdict VerifyReplay(const std::string& text)
{
    Verdict v;
    ReplayRead read = ParseReplay(text);
    if (!read.ok) {
        v.reason = read.error;
        return v;
    }
    const Replay& r = read.replay;
    Settings s = ReadSettings(r.options);
    if (!s.play) {
        v.reason = "line 2: only games of -PLAY are kept in the tables";
        return v;
    }
    // Multiplied in long long so that large sides do not overflow an int before the limit is
    // compared.
    long long cells = 1;
    for (int a = 0; a < 4; a++)
        cells *= r.dims[a];
    if (cells > kMaxVerifyCells) {
        v.reason = "line 2: a board of more than " + std::to_string(kMaxVerifyCells) + " cells is not kept here";
        return v;
    }
    // A game that names its seed was dealt by it, piece for piece: a deal of its own
    // choosing is no game that happened.
    if (r.version >= 2) {
        v.reason = SeedDealDifference(r);
        if (!v.reason.empty())
            return v;
    }
    ScoreKey& key = v.entry.key;
    key.assisted = s.assisted;
    std::copy(r.dims, r.dims + 4, key.dim);
    key.kinds = r.kinds;
    // Sorted so that the same kinds listed in another order give the same key, and with it the
    // same table.
    std::sort(key.kinds.begin(), key.kinds.end());
    // The speed the game began with, from its options. Game changes its own copies as levels rise,
    // and those must not decide the table.
    key.fallsec = s.fallsec;
    key.fallusec = s.fallusec;
    key.falling = s.falling;

    LearnKinds();
    try {
        // Lives inside the try block, so its destructor frees the globals even when Play throws.
        // The figures are copied out before it goes.
        Game game(r, s);
        v.reason = game.Play(v);
        v.entry.layers = game.layers;
        v.entry.level = game.level;
        v.entry.pieces = game.pieces;
        // A game that had falling switched off at some time is not ranked with the falling ones,
        // whatever its options say.
        key.falling = key.falling && game.fellAlways;
    } catch (const std::exception& e) {
        v.reason = std::string("the game's model refuses the replay: ") + e.what();
    }
    v.ok = v.reason.empty();
    // A replay may be dealt a piece and end at once. That plays without a difference, but there is
    // nothing in it to rank.
    if (v.ok && v.entry.pieces < 1) {
        v.ok = false;
        v.reason = "a game without a piece laid down is not kept";
    }
    return v;
}
