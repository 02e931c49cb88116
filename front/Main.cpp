#include "Main.h"

#include <GL/freeglut.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Asserts.h"
#include "Board.h"
#include "CornerPiece.h"
#include "CubePiece.h"
#include "GenPiece.h"
#include "LPiece.h"
#include "Rotor.h"
#include "SPiece.h"
#include "Shared.h"
#include "SimplePiece.h"
#include "StraightPiece.h"
#include "TPiece.h"
#include "ThreeLinePiece.h"
#include "TriPiece.h"
#include "TwistyPiece.h"
#include "TwoPiece.h"
#include "ZPiece.h"

int* DIM = nullptr;
float* LEN = nullptr;
// Current board, built by InitBoard from DIM, LEN and botcorner's set-up and replaced by
// ReleaseBoard followed by InitBoard.
Board* board = nullptr;
float* botcorner = nullptr;
int SHADEUNDER = 0;
// 1 while the game runs, -1 while it is paused, 0 once it is lost. TogglePause relies on this by
// negating it, and DonePiece's result is stored straight into it.
int gameon = 0;
// Four view rotors, indexed by MyQuad: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
// Display's view table uses the same numbers, so both must change together.
Rotor** quadrant = nullptr;
int AUTOFALL = 0;
// The sizes asked for, from the defaults or -DIM. InitBoard copies them into DIM, so they outlive
// ReleaseBoard and a new board can be built from them.
int* dims = nullptr;
int ONE_TURN_AT_A_TIME = 0;
int fallsec = 0;
int fallusec = 0;
// Length of mypieces. It must be at least 1, since NewPiece takes a remainder by it.
int numpieces = 0;
int* mypieces = nullptr;
// Layers removed since the last speed-up; Idle adds to it and sets it back to 0 when it shortens
// the period.
int numremoved = 0;
// The falling piece, owned here. Each landing deletes it and puts a new one in its place.
GenPiece* dude = nullptr;

int HUD = 0;
int GHOST = 0;
int STATS = 0;
int DEALAHEAD = 0;
int AUTOPLAY = -1;
int HINT = 0;
int SEEDED = 0;
unsigned int SEED = 0;
int PLAY = 0;
int LEARN = 0;
int RECORD = 0;
int REPLAY = 0;
int KICKS = 0;

// The capabilities, each defined in its room: the sound, the screens before a game, the replay's
// watching, the lessons, the player's game, the turns that forgive, the HUD's parts, the computer player's,
// the table of the best games, the recorder.
extern const Capability doorCapability;
extern const Capability watchCapability;
extern const Capability learnCapability;
extern const Capability playCapability;
extern const Capability kicksCapability;
extern const Capability practiceCapability;
extern const Capability layerMapCapability;
extern const Capability hudCapability;
extern const Capability statsCapability;
extern const Capability deckCapability;
extern const Capability ghostCapability;
extern const Capability hintCapability;
extern const Capability autoplayCapability;
extern const Capability seedCapability;
extern const Capability scoresCapability;
extern const Capability recordCapability;
extern const Capability onlineCapability;
extern const Capability soundCapability;
#ifdef VIERFALL_TESTS_CAPABILITY
extern const Capability testsCapability;  // the unit tests' own, in their build only
#endif

namespace {

// The sound takes no key and starts last, once the screens have held the game or not;
// the replay's watching comes next (it takes the keys and the deal from the others);
// the recorder last but one (its end follows the summary line), and the online table
// after it (it sends the replay the recorder has ended).
const Capability* const kCapabilities[] = {
    &soundCapability,    &doorCapability,     &watchCapability, &learnCapability,  &playCapability,  &kicksCapability,
    &practiceCapability, &layerMapCapability, &hudCapability,      &statsCapability,   &deckCapability,  &ghostCapability,
    &hintCapability,     &autoplayCapability,
    &seedCapability,     &scoresCapability, &recordCapability, &onlineCapability,
#ifdef VIERFALL_TESTS_CAPABILITY
    &testsCapability,
#endif
};
const int kCapabilityCount = sizeof kCapabilities / sizeof *kCapabilities;

// A capability is on while the settings it follows say so: none for the plain game.
bool On(const Capability* c)
{
    return c->on && c->on();
}

// Hands an event to every capability that is on and has a handler for it.
template <typename... Args, typename... Given>
void Tell(void (*Capability::*handler)(Args...), Given... args)
{
    for (const Capability* c : kCapabilities)
        if (c->*handler && On(c))
            (c->*handler)(args...);
}

// Hands an event to the capabilities in turn until one takes it; true when one did.
template <typename... Args, typename... Given>
bool Taken(bool (*Capability::*handler)(Args...), Given... args)
{
    for (const Capability* c : kCapabilities)
        if (c->*handler && On(c) && (c->*handler)(args...))
            return true;
    return false;
}

// The longest fall period in milliseconds (about 24.8 days): the largest 32-bit int.
const int64_t kMaxPeriod = 2147483647;

// Every fall timer is armed with a fresh value and only the latest one acts, so a
// pause and resume within one period never leaves two chains stepping the piece.
int fallchain = 0;

// The speed-ups of the fall since the board was made: the game's level.
int level = 0;

// Some capability that is on takes the rules' outcomes: only then is the reason for a
// refusal worked out.
bool Heard()
{
    for (const Capability* c : kCapabilities)
        if (c->event && On(c))
            return true;
    return false;
}

void PostCount(Event what, int count = 0)
{
    GameEvent e;
    e.what = what;
    e.count = count;
    Post(e);
}

// Why the board refused to move the piece one cell along axis: a cell would go past
// the board's edge (the floor below layer 0, a wall elsewhere), or onto a cell of the
// pile. Asked as Translate asks; it changes nothing.
Refusal MoveRefusal(int axis, int sign)
{
    int edge = sign == 1 ? DIM[axis] : -1;
    Refusal why = Refusal::kNone;
    for (int i = 0; i < dude->CellCount(); i++) {
        int pos[4];
        dude->CellPos(i, pos);
        pos[axis] += sign;
        if (pos[axis] == edge)
            return axis == 3 && sign < 0 ? Refusal::kFloor : Refusal::kWall;
        if (!board->GoodSpotShort(pos))
            why = Refusal::kCell;
    }
    return why;
}

// Why the board refused the quarter turn: a cell would leave the board across the
// fall axis (a wall), go below layer 0 (the floor) or onto a cell of the pile, in that
// order when the turned cells meet more than one.
Refusal TurnRefusal(int a, int b, int sign)
{
    Refusal why = Refusal::kNone;
    for (int i = 0; i < dude->CellCount(); i++) {
        int pos[4];
        dude->TurnedPos(a, b, sign, i, pos);
        for (int axis = 0; axis < 3; axis++)
            if (pos[axis] < 0 || pos[axis] >= DIM[axis])
                return Refusal::kWall;
        if (pos[3] < 0)
            why = Refusal::kFloor;
        else if (why == Refusal::kNone && !board->GoodSpot(pos))
            why = Refusal::kCell;
    }
    return why;
}

// The board's answer to a piece laid down: gameon takes it (a drop while paused plays
// on), and the outcomes are told, the next piece dealt first.
void TellLaid(int before)
{
    PostCount(Event::kLanded);
    if (before == -1 && gameon == 1)
        PostCount(Event::kResumed);
    Tell(&Capability::laid);
    if (gameon != 1)
        PostCount(Event::kGameLost);
}

// The piece has come to rest: lay it down, deal the next one, end a lost game.
void LandPiece()
{
    if (Taken(&Capability::landing))
        return;  // the piece stays where it rests
    int before = gameon;
    gameon = dude->DonePiece();
    delete dude;
    dude = nullptr;  // a failed check while the next piece is built must find no piece
    dude = NewPiece(numpieces, mypieces);
    TellLaid(before);
    if (gameon != 1 && !Taken(&Capability::gameOver))
        EndGame(0);
}

// Set once the process is ending, whatever ends it: EndGame, a failed check or a lost
// display. GLUT's own clean-up at exit destroys the window and calls the close
// callback, which ends the game only when the player closes the window.
bool ending = false;

void MarkEnding()
{
    ending = true;
}

void CloseWindow()
{
    // Without this test, GLUT's clean-up during std::exit would come back through here and start
    // EndGame a second time.
    if (!ending)
        EndGame(0);
}

// A write to a connection whose other end has gone raises SIGPIPE in the writer: the
// X library's to a lost display, which it reports itself before it ends the game with
// status 1, or standard output's into a pipe nobody reads any more. Such a SIGPIPE
// the kernel sends on the game's own behalf, with the game's own process id; it is let
// go, and the write fails with EPIPE. One from another process ends the game as
// SIGPIPE does.
extern "C" void OnSigpipe(int sig, siginfo_t* info, void*)
{
    if (info && info->si_code == SI_USER && (info->si_pid == getpid() || info->si_pid == 0))
        return;
    signal(sig, SIG_DFL);
    raise(sig);  // delivered as the handler returns
}

void CatchOwnSigpipe()
{
    struct sigaction before {};
    if (sigaction(SIGPIPE, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
        return;  // ignored when the game started (nohup and the like): it stays so
    struct sigaction action {};
    action.sa_sigaction = OnSigpipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

void PrintBanner()
{
    std::cout << "\n\n"
                 "Vierfall\n"
                 "A falling-block puzzle in four dimensions, by the Vierfall developers.\n"
                 "Move:  keypad 4 6 (axis 0), 2 8 (axis 1), 1 9 (axis 2), 3 7 (down, up),\n"
                 "       or Left Right, Down Up, End Page Up, Page Down Home.\n"
                 "Turn:  q w e r t y (+1) and a s d f g h (-1) in the planes 01 02 03 12 13 23;\n"
                 "       Alt with 0 2 4 6 8 1 or with Left Right Page Up Page Down Home.\n"
                 "Drop:  space.  Falling on/off: p.  Piece of kind n: Fn.  Quit: Escape.\n"
                 "Views: the pointer off centre turns them, a button spins them; Control-click\n"
                 "       picks the view that turns; the middle button pauses.\n"
                 "Options and the rest: see the README file.\n"
                 "\n";
    std::cout.flush();
}

}  // namespace

void ArmTimer()
{
    // The step goes through unsigned arithmetic because signed overflow is undefined, and the
    // number grows with every fall step.
    fallchain = static_cast<int>(static_cast<unsigned int>(fallchain) + 1u);
    // The period is worked out afresh for each arming, so a speed-up in Idle takes effect from the
    // next step, while a timer already armed keeps its old delay.
    glutTimerFunc(FallPeriod(), Timer, fallchain);
}

void Post(const GameEvent& e)
{
    Tell(&Capability::event, e);
}

void TellView(int axes)
{
    Tell(&Capability::view, axes);
}

void TellChosen()
{
    Tell(&Capability::chosen);
}

void TellOverLines(std::vector<std::string>& lines)
{
    for (const Capability* c : kCapabilities)
        if (c->overLines && On(c))
            c->overLines(lines);
}

void TogglePause()
{
    gameon = -gameon;
    Tell(&Capability::paused);
    if (gameon != 0)
        PostCount(gameon == -1 ? Event::kPaused : Event::kResumed);
    if (gameon != 0 && AUTOFALL)
        ArmTimer();
}

void DropPiece()
{
    Tell(&Capability::dropped);
    int fall = Heard() ? dude->DropDistance() : 0;
    dude->Drop();
    PostCount(Event::kDropped, fall);
    LandPiece();
}

int MovePiece(int axis, int sign)
{
    Tell(&Capability::moved, axis, sign);
    int moved = dude->Translate(axis, sign);
    if (!Heard())
        return moved;
    GameEvent e;
    e.what = moved ? Event::kMoved : Event::kMoveRefused;
    if (moved && axis == 3 && sign == -1)
        e.what = Event::kSteppedDown;  // the soft drop
    e.axis = axis;
    e.sign = sign;
    if (!moved)
        e.why = MoveRefusal(axis, sign);
    Post(e);
    return moved;
}

void TurnPiece(int a, int b, int sign)
{
    Tell(&Capability::turned, a, b, sign);
    int turned = dude->Rotate(a, b, sign);
    if (!turned && Taken(&Capability::kick, a, b, sign))
        turned = 1;
    if (!Heard())
        return;
    GameEvent e;
    e.what = turned ? Event::kTurned : Event::kTurnRefused;
    e.axis = a;
    e.other = b;
    e.sign = sign;
    if (!turned)
        e.why = TurnRefusal(a, b, sign);
    Post(e);
}

void FallStep()
{
    if (dude->Translate(3, -1)) {
        GameEvent e;
        e.what = Event::kSteppedDown;
        e.axis = 3;
        e.sign = -1;
        Post(e);
    } else {
        LandPiece();
    }
}

void ReplacePiece(int kind)
{
    Tell(&Capability::replaced, kind);
    int fall = Heard() ? dude->DropDistance() : 0;
    dude->Drop();
    PostCount(Event::kDropped, fall);
    int before = gameon;
    gameon = dude->DonePiece();
    delete dude;
    dude = nullptr;
    dude = MakePiece(kind);
    TellLaid(before);
    if (gameon == 0 && !Taken(&Capability::gameOver))
        EndGame(0);
}

void SwitchFalling()
{
    if (AUTOFALL) {
        AUTOFALL = 0;
    } else {
        AUTOFALL = 1;
        ArmTimer();
    }
    Tell(&Capability::falling);
}

// Fall period in milliseconds, from whole seconds plus microseconds. fallusec may exceed a million
// after speed-ups: 2 s and 1062500 us give 2000 + 1062 = 3062 ms.
unsigned int FallPeriod()
{
    // Worked in 64 bits, where no pair of ints overflows: a period past the largest
    // that 32 bits hold is held there instead of wrapping round to a short one.
    int64_t ms = static_cast<int64_t>(fallsec) * 1000 + fallusec / 1000;
    if (ms > kMaxPeriod)
        return static_cast<unsigned int>(kMaxPeriod);
    // Periods under a millisecond and negative option values become 0 rather than wrapping to a
    // huge unsigned delay.
    return ms < 1 ? 0u : static_cast<unsigned int>(ms);
}

// Reads decimal digits from left to right: "37" gives 3, then 3 * 10 + 7 = 37. No character is
// refused and there is no sign handling: "-5" starts with 45 - 48 = -3 and gives -30 + 5 = -25,
// and an empty string gives -48. Callers therefore check the range themselves. Unsigned arithmetic
// makes long inputs wrap instead of overflowing a signed int.
int StrToInt(char* changeme)
{
    uint32_t value = static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(changeme[0])) - 48);
    if (changeme[0] != '\0') {
        for (const char* c = changeme + 1; *c != '\0'; c++)
            value = value * 10u + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(*c)) - 48);
    }
    return static_cast<int>(value);
}

// Must run before ReadOptions, which writes into dims and overrides these defaults. A null
// mypieces tells main that no -MYPIECES was given.
void InitGlobals()
{
    gameon = 1;
    quadrant = new Rotor*[4];
    for (int q = 0; q < 4; q++)
        quadrant[q] = new Rotor;
    AUTOFALL = 1;
    dims = new int[4]{4, 4, 4, 10};
    ONE_TURN_AT_A_TIME = 1;
    fallsec = 4;
    fallusec = 0;
    mypieces = nullptr;
    SHADEUNDER = 0;
    numremoved = 0;
}

void InitBoard()
{
    DIM = new int[4];
    for (int a = 0; a < 4; a++)
        DIM[a] = dims[a];
    LEN = new float[4];
    for (int a = 0; a < 4; a++)
        LEN[a] = static_cast<float>(4.5 / DIM[3]);
    botcorner = new float[4];
    for (int a = 0; a < 4; a++) {
        float extent = static_cast<float>(DIM[a]) * LEN[a];
        botcorner[a] = static_cast<float>((4.0 - static_cast<double>(extent)) * 0.5 - 2.0);
    }
    board = new Board;
    level = 0;
}

// Undoes InitBoard and drops the piece, but keeps dims, mypieces and the rotors for the next
// board. Pointers are set to null, so a second call deletes nothing twice.
void ReleaseBoard()
{
    delete dude;
    dude = nullptr;
    delete board;
    board = nullptr;
    delete[] DIM;
    DIM = nullptr;
    delete[] LEN;
    LEN = nullptr;
    delete[] botcorner;
    botcorner = nullptr;
}

namespace {

const char* ReadDim(char** values, int left, int& used)
{
    if (left < 4)
        return "-DIM needs four values: -DIM d0 d1 d2 d3";
    for (int a = 0; a < 4; a++) {
        int d = StrToInt(values[a]);
        if (d < 1 || d > kMaxDim)
            return "-DIM values must be from 1 to " VIERFALL_MAX_DIM_TEXT;
        dims[a] = d;
    }
    used = 4;
    return nullptr;
}

const char* ReadFallTime(char** values, int left, int& used)
{
    if (left < 2)
        return "-FALLTIME needs two values: -FALLTIME seconds microseconds";
    fallsec = StrToInt(values[0]);
    fallusec = StrToInt(values[1]);
    used = 2;
    return nullptr;
}

const char* ReadMyPieces(char** values, int left, int& used)
{
    if (left < 1)
        return "-MYPIECES needs a count and that many kinds: -MYPIECES n k1 ... kn";
    int n = StrToInt(values[0]);
    if (n < 1)
        return "-MYPIECES needs a count of at least 1";
    if (n > left - 1)
        return "-MYPIECES needs a count and that many kinds: -MYPIECES n k1 ... kn";
    int* kinds = new int[n];
    for (int j = 0; j < n; j++) {
        kinds[j] = StrToInt(values[1 + j]);
        if (kinds[j] < 1 || kinds[j] > 12) {
            delete[] kinds;
            return "-MYPIECES kinds must be from 1 to 12";
        }
    }
    delete[] mypieces;
    mypieces = kinds;
    numpieces = n;
    used = 1 + n;
    return nullptr;
}

int PrintHelp(int argc, char** argv);

const Option kPlainOptions[] = {
    {"-NOFALL", "", "pieces fall only by the keys", {{&AUTOFALL, 0}}, nullptr, "", nullptr},
    {"-DIM", "d0 d1 d2 d3", "the board: d0 by d1 by d2 cells in d3 layers, each 1 to " VIERFALL_MAX_DIM_TEXT, {}, ReadDim, "",
     nullptr},
    {"-MULTITURN", "", "a Control-click adds its view to the views that turn", {{&ONE_TURN_AT_A_TIME, 0}},
     nullptr, "", nullptr},
    {"-FALLTIME", "seconds microseconds", "the fall period", {}, ReadFallTime, "", nullptr},
    {"-MYPIECES", "n k1 ... kn", "deal only the kinds k1 to kn, each 1 to 12", {}, ReadMyPieces, "", nullptr},
    {"-SHADEUNDER", "", "a second, deeper floor shadow under the piece", {{&SHADEUNDER, 1}}, nullptr, "",
     nullptr},
    {"-HELP", "", "prints these lines: every option with its values and what it does", {}, nullptr, "", PrintHelp},
    {"--help", "", "the same as -HELP", {}, nullptr, "", PrintHelp},
    {"-h", "", "the same as -HELP", {}, nullptr, "", PrintHelp},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

const Option* FindIn(const Option* table, const char* name)
{
    for (const Option* o = table; o && o->name; o++)
        if (std::strcmp(o->name, name) == 0)
            return o;
    return nullptr;
}

// The option at argv[i] with its values, leaving i on its last value; null, or the
// text of the error.
const char* TakeOption(const Option& option, int argc, char** argv, int& i)
{
    if (option.read) {
        int used = 0;
        if (const char* error = option.read(argv + i + 1, argc - 1 - i, used))
            return error;
        i += used;
    }
    for (const Option::Set& set : option.sets)
        if (set.flag)
            *set.flag = set.value;
    // The options it brings take no values.
    const char* from = option.brings;
    while (from && *from) {
        const char* space = std::strchr(from, ' ');
        std::string name(from, space ? static_cast<size_t>(space - from) : std::strlen(from));
        from = space ? space + 1 : nullptr;
        const Option* brought = FindOption(name.c_str());
        Assert(brought != nullptr && brought->read == nullptr, "an option brings an option without values");
        int at = 0;
        TakeOption(*brought, 0, nullptr, at);
    }
    return nullptr;
}

// -HELP: one line for each row of the tables of options, the plain game's first, then
// each capability's in the order of the table: the option with its values, its line
// of help, and the options it brings.
int PrintHelp(int, char**)
{
    std::vector<const Option*> rows;
    for (const Option* o = kPlainOptions; o->name; o++)
        rows.push_back(o);
    for (const Capability* c : kCapabilities)
        for (const Option* o = c->options; o && o->name; o++)
            rows.push_back(o);
    auto usage = [](const Option* o) { return std::string(o->name) + (*o->values ? " " : "") + o->values; };
    size_t width = 0;
    for (const Option* o : rows)
        width = std::max(width, usage(o).size());
    std::cout << "Usage: vierfall [option ...]\n";
    for (const Option* o : rows) {
        std::string line = "  " + usage(o);
        line.resize(width + 4, ' ');
        line += o->help;
        if (*o->brings)
            line += std::string(" (with ") + o->brings + ")";
        std::cout << line << "\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

const Capability* const* Capabilities(int* count)
{
    *count = kCapabilityCount;
    return kCapabilities;
}

const Option* PlainOptions()
{
    return kPlainOptions;
}

const Option* FindOption(const char* name)
{
    if (const Option* o = FindIn(kPlainOptions, name))
        return o;
    for (const Capability* c : kCapabilities)
        if (const Option* o = FindIn(c->options, name))
            return o;
    return nullptr;
}

const char* ReadOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const Option* option = FindOption(argv[i]);
        if (!option) {
            std::cout << "\n"
                      << "The command line argument " << argv[i] << " isn't recognized.\n"
                      << "Please see the README file for acceptable arguments.\n"
                      << "Thank you.  Have a nice day!" << std::endl;
            continue;
        }
        if (const char* error = TakeOption(*option, argc, argv, i))
            return error;
    }
    return nullptr;
}

void PrintClosingLines()
{
    std::cout << (gameon == 0 ? "Game Over, Man!" : "Thanks for playing") << std::endl;
    Tell(&Capability::closing);
}

void EndGame(int endState)
{
    Tell(&Capability::ending);
    PrintClosingLines();
    delete[] LEN;
    LEN = nullptr;
    delete board;
    board = nullptr;
    delete[] botcorner;
    botcorner = nullptr;
    if (quadrant) {
        for (int q = 0; q < 4; q++) {
            delete quadrant[q];
            quadrant[q] = nullptr;
        }
    }
    delete[] quadrant;
    quadrant = nullptr;
    delete[] dims;
    dims = nullptr;
    delete[] mypieces;
    mypieces = nullptr;
    delete dude;
    dude = nullptr;
    ending = true;
    std::exit(endState);
}

// Builds a piece of kind 1 to 12, owned by the caller. Other numbers give null, which the callers
// here do not test for, so kinds are checked beforehand.
GenPiece* MakePiece(int kind)
{
    switch (kind) {
    case 1: return new CubePiece;
    case 2: return new LPiece;
    case 3: return new SPiece;
    case 4: return new StraightPiece;
    case 5: return new TPiece;
    case 6: return new CornerPiece;
    case 7: return new TwistyPiece;
    case 8: return new ZPiece;
    case 9: return new ThreeLinePiece;
    case 10: return new TriPiece;
    case 11: return new TwoPiece;
    case 12: return new SimplePiece;
    default: return nullptr;
    }
}

GenPiece* NewPiece(int numpieces, int* mypieces)
{
    int kind = 0;
    for (const Capability* c : kCapabilities)
        if (c->deal && On(c) && (kind = c->deal(numpieces, mypieces)) != 0)
            break;
    if (kind == 0) {
        long index = random() % numpieces;
        kind = mypieces[index];
    }
    Tell(&Capability::dealt, kind);
    return MakePiece(kind);
}

void Timer(int callValue)
{
    if (callValue != fallchain)
        return;  // an older chain, superseded by a pause and resume
    if (!AUTOFALL || gameon != 1)
        return;
    if (Taken(&Capability::fall))
        return;
    FallStep();
    ArmTimer();
    Tell(&Capability::fallStep);
}

void RemoveFullLayers()
{
    int removed = board->CheckBoard();
    numremoved += removed;
    if (removed > 0)
        PostCount(Event::kLayersRemoved, removed);
    if (AUTOFALL && numremoved > 1) {
        int r = ((fallsec % 8) * 7) % 8;  // eighths of a second left over by 7/8 of fallsec
        int carry = r * 125000;
        fallsec = static_cast<int>(static_cast<double>(static_cast<float>(fallsec)) * 7.0 * 0.125);
        fallusec = static_cast<int>(static_cast<double>(static_cast<float>(fallusec)) * 7.0 * 0.125) + carry;
        numremoved = 0;
        PostCount(Event::kLevel, ++level);
    }
}

void IdleOn(bool on)
{
    glutIdleFunc(on ? Idle : nullptr);
}

void Idle()
{
    if (Taken(&Capability::idleCall))
        return;
    IdleWork();
}

void IdleWork()
{
    if (gameon == 1) {
        RemoveFullLayers();
        Tell(&Capability::idle);
    } else if (gameon == 0) {
        EndGame(0);
    }
    glutPostRedisplay();
}

void Keyboard(unsigned char key, int x, int y)
{
    if (Taken(&Capability::key, key, x, y))
        return;
    if (gameon != 0) {
        if (key == 'p') {
            SwitchFalling();
        } else if (glutGetModifiers() == GLUT_ACTIVE_ALT) {
            switch (key) {
            case '0': TurnPiece(0, 1, 1); break;
            case '2': TurnPiece(0, 1, -1); break;
            case '4': TurnPiece(0, 3, -1); break;
            case '6': TurnPiece(0, 3, 1); break;
            case '8': TurnPiece(1, 2, 1); break;
            case '1': TurnPiece(2, 3, 1); break;
            default: break;
            }
        } else {
            switch (key) {
            case 27: EndGame(0);
            case ' ': DropPiece(); break;
            case '6': MovePiece(0, 1); break;
            case '4': MovePiece(0, -1); break;
            case '8': MovePiece(1, 1); break;
            case '2': MovePiece(1, -1); break;
            case '9': MovePiece(2, 1); break;
            case '1': MovePiece(2, -1); break;
            case '7': MovePiece(3, 1); break;
            case '3': MovePiece(3, -1); break;
            // One letter for each of the twelve quarter turns.
            case 'q': TurnPiece(0, 1, 1); break;
            case 'w': TurnPiece(0, 2, 1); break;
            case 'e': TurnPiece(0, 3, 1); break;
            case 'r': TurnPiece(1, 2, 1); break;
            case 't': TurnPiece(1, 3, 1); break;
            case 'y': TurnPiece(2, 3, 1); break;
            case 'a': TurnPiece(0, 1, -1); break;
            case 's': TurnPiece(0, 2, -1); break;
            case 'd': TurnPiece(0, 3, -1); break;
            case 'f': TurnPiece(1, 2, -1); break;
            case 'g': TurnPiece(1, 3, -1); break;
            case 'h': TurnPiece(2, 3, -1); break;
            default: break;
            }
        }
    }
    glutPostRedisplay();
}

void SpecialKeyboard(int key, int x, int y)
{
    if (Taken(&Capability::specialKey, key, x, y))
        return;
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
        ReplacePiece(key);  // a lost game has ended or waits
        glutPostRedisplay();
        return;
    }
    if (glutGetModifiers() == GLUT_ACTIVE_ALT) {
        switch (key) {
        case GLUT_KEY_LEFT: TurnPiece(0, 1, -1); break;
        case GLUT_KEY_RIGHT: TurnPiece(0, 1, 1); break;
        case GLUT_KEY_PAGE_UP: TurnPiece(2, 3, 1); break;
        case GLUT_KEY_PAGE_DOWN: TurnPiece(2, 3, 1); break;
        case GLUT_KEY_HOME: TurnPiece(2, 3, -1); break;
        case 96: TurnPiece(0, 2, 1); break;
        case 97: TurnPiece(1, 2, -1); break;
        case 98: TurnPiece(0, 2, -1); break;
        case 99: TurnPiece(1, 2, 1); break;
        default: break;
        }
    } else {
        switch (key) {
        case GLUT_KEY_LEFT: MovePiece(0, -1); break;
        case GLUT_KEY_RIGHT: MovePiece(0, 1); break;
        case GLUT_KEY_UP: MovePiece(1, 1); break;
        case GLUT_KEY_DOWN: MovePiece(1, -1); break;
        case GLUT_KEY_PAGE_UP: MovePiece(2, 1); break;
        case GLUT_KEY_END: MovePiece(2, -1); break;
        case GLUT_KEY_HOME: MovePiece(3, 1); break;
        case GLUT_KEY_PAGE_DOWN: MovePiece(3, -1); break;
        default: break;
        }
    }
    if (gameon == 0 && !Taken(&Capability::gameOver))
        EndGame(0);
    glutPostRedisplay();
}

// Pointer y counts down from the top of the window, so a larger y means the lower half and adds 2.
// In a window 985 wide the middle is 492: x = 492 counts as left, x = 493 as right.
int MyQuad(int getx, int gety)
{
    int width = glutGet(GLUT_WINDOW_WIDTH);
    int height = glutGet(GLUT_WINDOW_HEIGHT);
    return (getx > width / 2 ? 1 : 0) + (gety > height / 2 ? 2 : 0);
}

void Mouse(int button, int state, int x, int y)
{
    if (Taken(&Capability::mouse, button, state, x, y))
        return;
    for (int q = 0; q < 4; q++)
        quadrant[q]->CurrentMousePosition(x, y);
    int mods = glutGetModifiers();
    if (state == GLUT_UP) {
        for (int q = 0; q < 4; q++) {
            if (button == GLUT_LEFT_BUTTON) {
                quadrant[q]->ShiftUp();
                quadrant[q]->MouseLeftUp();
            } else if (button == GLUT_RIGHT_BUTTON) {
                quadrant[q]->ShiftUp();
                quadrant[q]->MouseRightUp();
            }
        }
    } else if (mods == GLUT_ACTIVE_CTRL) {
        if (button == GLUT_LEFT_BUTTON) {
            if (ONE_TURN_AT_A_TIME)
                for (int q = 0; q < 4; q++)
                    quadrant[q]->Deactivate();
            quadrant[MyQuad(x, y)]->Activate();
        } else if (button == GLUT_RIGHT_BUTTON) {
            for (int q = 0; q < 4; q++)
                quadrant[q]->Deactivate();
        } else if (button == GLUT_MIDDLE_BUTTON) {
            for (int q = 0; q < 4; q++)
                quadrant[q]->Activate();
        }
    } else if (mods == GLUT_ACTIVE_SHIFT) {
        if (button == GLUT_LEFT_BUTTON) {
            quadrant[MyQuad(x, y)]->MouseLeftDown();
            quadrant[MyQuad(x, y)]->ShiftDown();
        } else if (button == GLUT_RIGHT_BUTTON) {
            quadrant[MyQuad(x, y)]->MouseRightDown();
            quadrant[MyQuad(x, y)]->ShiftDown();
        }
    } else {
        if (button == GLUT_LEFT_BUTTON) {
            quadrant[MyQuad(x, y)]->MouseLeftDown();
        } else if (button == GLUT_RIGHT_BUTTON) {
            quadrant[MyQuad(x, y)]->MouseRightDown();
        } else if (button == GLUT_MIDDLE_BUTTON) {
            TogglePause();
        }
    }
    glutPostRedisplay();
}

void MouseMotion(int x, int y)
{
    if (Taken(&Capability::motion, x, y))
        return;
    for (int q = 0; q < 4; q++)
        quadrant[q]->CurrentMousePosition(x, y);
}

namespace {

void WindowStatus(int state)
{
    Tell(&Capability::windowStatus, state);
}

}  // namespace

void Reshape(int width, int height)
{
    glutPostRedisplay();
    glViewport(0, 0, width, height);
}

void Display()
{
    if (Taken(&Capability::display))
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5.01, 5.01, -5.01, 5.01, -5.01, 5.01);
    cpack(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINE_STRIP);
    glVertex3f(0.4f, 0.4f, 0.0f);
    glVertex3f(0.4f, -0.4f, 0.0f);
    glVertex3f(-0.4f, -0.4f, 0.0f);
    glVertex3f(-0.4f, 0.4f, 0.0f);
    glVertex3f(0.4f, 0.4f, 0.0f);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex3f(-0.4f, 0.0f, 0.0f);
    glVertex3f(0.4f, 0.0f, 0.0f);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex3f(0.0f, -0.4f, 0.0f);
    glVertex3f(0.0f, 0.4f, 0.0f);
    glEnd();
    glPopMatrix();

    // Top right leaves out the fall axis; the other three each show it.
    static const struct {
        int quad;
        float x, y;
        int mask;
    } kViews[4] = {{1, 2.5f, 2.5f, 7}, {0, -2.5f, 2.5f, 11}, {2, -2.5f, -2.5f, 13}, {3, 2.5f, -2.5f, 14}};
    for (const auto& view : kViews) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(view.x, view.y, 0.0f);
        quadrant[view.quad]->Rotate();
        dude->Drawit(view.mask);
        board->Drawit(view.mask);
        Tell(&Capability::view, view.mask);
        glPopMatrix();
    }
    Tell(&Capability::overlay);
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (const Option* option = FindOption(argv[i]))
            if (option->instead)
                return option->instead(argc, argv);  // no window, no display needed
    for (const Capability* c : kCapabilities)
        if (c->early)
            if (const char* error = c->early(argc, argv))
                Assert(0, error);
    PrintBanner();
    // A lost display is noticed by the X library, which ends the game with status 1;
    // a write to its closed connection must not kill the game with SIGPIPE first.
    CatchOwnSigpipe();
    glutInit(&argc, argv);
    // Exit handlers run last registered first, so this one runs before the clean-up
    // that glutInit has just registered.
    std::atexit(MarkEnding);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(300, 0);
    glutInitWindowSize(985, 985);
    glutCreateWindow("4-D Kubofall");

    InitGlobals();
    const char* error = ReadOptions(argc, argv);
    Assert(error == nullptr, error);
    Tell(&Capability::ready);
    Tell(&Capability::arguments, argc, argv);
    InitBoard();

    if (mypieces == nullptr) {
        numpieces = kDefaultKindCount;
        mypieces = new int[kDefaultKindCount];
        std::copy(kDefaultKinds, kDefaultKinds + kDefaultKindCount, mypieces);
    }
    dude = NewPiece(numpieces, mypieces);
    if (AUTOFALL)
        ArmTimer();

    glutDisplayFunc(Display);
    glutKeyboardFunc(Keyboard);
    glutSpecialFunc(SpecialKeyboard);
    glutMouseFunc(Mouse);
    glutPassiveMotionFunc(MouseMotion);
    glutMotionFunc(MouseMotion);
    glutIdleFunc(Idle);
    glutReshapeFunc(Reshape);
    glutCloseFunc(CloseWindow);
    for (const Capability* c : kCapabilities)
        if (c->windowStatus && On(c)) {
            glutWindowStatusFunc(WindowStatus);
            break;
        }
    for (int i = kCapabilityCount - 1; i >= 0; i--)
        if (kCapabilities[i]->start && On(kCapabilities[i]))
            kCapabilities[i]->start();
    glutMainLoop();
    return 0;
}
