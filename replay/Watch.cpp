#include "Watch.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Asserts.h"
#include "Deck.h"
#include "Hud.h"
#include "Keys.h"
#include "Main.h"
#include "Recorder.h"
#include "ReplayFile.h"
#include "ReplayText.h"
#include "Stats.h"

namespace {

const double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
const char* const kSpeedNames[] = {"x1/4", "x1/2", "x1", "x2", "x4", "x8"};
const int kNormalSpeed = 2;
const int kSpeedCount = sizeof kSpeeds / sizeof *kSpeeds;

std::string path;     // -REPLAY's file
Replay watched;
bool active = false;  // the replay drives the game
bool pending = false; // WatchNext: the next new game is the replay
size_t next = 0;      // the next event to come
long long at = 0;     // the replay's playing time reached
int speed = kNormalSpeed;
bool held = false;    // paused by the watcher
bool over = false;    // no more events, or the end reached
int chain = 0;        // only the latest timer acts
bool landPending = false;  // a landing whose layers the file's next land line removes
int removedNow = 0;  // the layers the idle work of a land line removed
void (*escape)() = nullptr;  // Escape's way back, null: the end

[[noreturn]] void Differs(int line, const std::string& expected, const std::string& happened)
{
    std::string text = "the replay differs at line " + std::to_string(line) + ": " + expected + ", " + happened;
    Assert(0, text.c_str());
    std::exit(1);
}

// What the file has at the next event, for a difference.
int NextLine()
{
    return next < watched.events.size() ? watched.events[next].line : watched.events.empty() ? 3
                                                                      : watched.events.back().line + 1;
}

std::string NextExpected()
{
    return next < watched.events.size() ? EventWords(watched.events[next]) + " expected"
                                        : "the end of the file expected";
}

bool FileHasEnd()
{
    return !watched.events.empty() && watched.events.back().kind == EventKind::kEnd;
}

void Finish()
{
    if (over)
        return;
    over = true;
    std::cout << "The replay has come to its end (line " << (NextLine() - 1)
              << "): " << FirstKeyText(CurrentGame(), Act::kBack, kOnWatch) << (escape ? " goes back" : " quits")
              << std::endl;
    glutPostRedisplay();
}

void Schedule();

// A replay with a seed deals from it, as its game did; one without deals as its deal
// lines say (and a game taken over from it deals from random(), as it did then).
void SeedTheDeal()
{
    if (watched.version >= 2)
        DealFromSeed(watched.seed);
    else
        DealFromRandom();
}

void Apply(const ReplayEvent& e)
{
    SetClock(static_cast<long>(e.ms), true);
    switch (e.kind) {
    case EventKind::kDeal: Differs(e.line, EventWords(e) + " expected", "no piece was dealt");
    case EventKind::kMove: MovePiece(e.a, e.sign); break;
    case EventKind::kTurn: TurnPiece(e.a, e.b, e.sign); break;
    case EventKind::kDrop: DropPiece(); break;
    case EventKind::kFall: FallStep(); break;
    case EventKind::kReplace: ReplacePiece(e.a); break;
    case EventKind::kPause:
    case EventKind::kResume:
        if (gameon != (e.kind == EventKind::kPause ? 1 : -1))
            Differs(e.line, EventWords(e) + " expected", gameon == 0 ? "the game is over" : "the game is not so");
        TogglePause();
        // Back in play, the idle work the pause held back (a speed-up "p" made due).
        if (gameon == 1 && !landPending)
            IdleWork();
        break;
    case EventKind::kFalling:
        if (AUTOFALL != e.a)
            SwitchFalling();
        // The plain game's idle work follows at once: a speed-up that falling makes due.
        if (AUTOFALL && gameon == 1 && !landPending)
            IdleWork();
        break;
    case EventKind::kLand:
        if (gameon != 1)
            Differs(e.line, EventWords(e) + " expected", "the game is paused");
        landPending = false;
        removedNow = 0;
        IdleWork();
        if (removedNow != e.a)
            Differs(e.line, EventWords(e) + " expected",
                    std::to_string(removedNow) + (removedNow == 1 ? " layer was" : " layers were") + " removed");
        break;
    case EventKind::kEnd:
        if (e.lost)
            Differs(e.line, EventWords(e) + " expected", "the game goes on");
        break;
    }
}

void WatchTimer(int c)
{
    if (c != chain || !active || held || over)
        return;
    if (next >= watched.events.size()) {
        Finish();
        return;
    }
    const ReplayEvent& e = watched.events[next++];
    if (e.ms > at)
        at = e.ms;
    Apply(e);
    if (PLAY)
        IdleOn(false);  // the idle work comes with the file's land lines
    glutPostRedisplay();
    if (e.kind == EventKind::kEnd || (next >= watched.events.size() && active))
        Finish();
    Schedule();
}

// The longest wait one timer is armed for, in milliseconds (about 24.8 days, as the
// fall timer's): a longer wait between two events is a chain of them.
const unsigned int kLongestWait = 2147483647u;

// One timer of a long wait gone by: the replay's time reached moves on by as much.
void WaitOn(int c)
{
    if (c != chain || !active || held || over)
        return;
    at += static_cast<long long>(kLongestWait * kSpeeds[speed]);
    Schedule();
}

void Schedule()
{
    chain++;
    if (!active || held || over)
        return;
    if (next >= watched.events.size()) {
        Finish();
        return;
    }
    double wait = static_cast<double>(watched.events[next].ms - at) / kSpeeds[speed];
    if (wait > kLongestWait)
        glutTimerFunc(kLongestWait, WaitOn, chain);
    else
        glutTimerFunc(static_cast<unsigned int>(std::ceil(wait < 0 ? 0 : wait)), WatchTimer, chain);
}

// The watcher's hold, told to the capabilities (the sound keeps its tune quiet while
// the watch is held).
void SetHeld(bool now)
{
    if (now == held)
        return;
    held = now;
    GameEvent e{Event::kWatchHeld};
    e.count = held ? 1 : 0;
    Post(e);
}

void Step()
{
    SetHeld(true);
    chain++;
    if (over || next >= watched.events.size())
        return;
    const ReplayEvent& e = watched.events[next++];
    if (e.ms > at)
        at = e.ms;
    Apply(e);
    if (PLAY)
        IdleOn(false);
    if (e.kind == EventKind::kEnd || next >= watched.events.size())
        Finish();
    glutPostRedisplay();
}

std::string Header()
{
    std::string text = HeaderText(watched);
    for (size_t i = 0; i < next && i < watched.events.size(); i++)
        text += EventText(watched.events[i]);
    return text;
}

// Under -PLAY: the keys play from here; the game so far starts a new replay.
void TakeOver()
{
    if (over && gameon == 0)
        return;
    active = false;
    over = true;
    chain++;
    escape = nullptr;  // the game is the player's now: Escape is its own
    SetHeld(false);    // and it runs
    Post({Event::kTakenOver});
    SetClock(static_cast<long>(at), false);
    std::string folder = ReplayFolder();
    if (!folder.empty() && MakeFolder(folder).empty()) {
        std::string problem = RecordOnFrom(NewReplayPath(folder), Header(), landPending);
        if (!problem.empty())
            Warn(0, ("this game is not kept as a replay: " + problem).c_str());
    }
    if (landPending && gameon == 1)
        IdleWork();
    if (AUTOFALL && gameon == 1)
        ArmTimer();
    std::cout << "Taken over at line " << (next + 2) << ": the keys play" << std::endl;
    glutPostRedisplay();
}

void Faster(int by)
{
    speed = std::max(0, std::min(kSpeedCount - 1, speed + by));
    Schedule();
    glutPostRedisplay();
}

void Hold()
{
    SetHeld(!held);
    Schedule();
    glutPostRedisplay();
}

// ---- the handlers

bool On()
{
    return active;
}

const char* Early(int argc, char** argv)
{
    static std::string error;
    const char* file = nullptr;
    bool learning = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-REPLAY") == 0) {
            if (i + 1 >= argc)
                return "-REPLAY needs a file: -REPLAY file";
            file = argv[++i];
        } else if (std::strcmp(argv[i], "-LEARN") == 0) {
            learning = true;
        }
    }
    if (!file)
        return nullptr;
    // The lessons would start in place of the replay.
    if (learning)
        return "-REPLAY and -LEARN do not go together (the lessons of -LEARN are not replays)";
    ReplayFileText f = ReadReplayFile(file);
    if (!f.ok) {
        error = std::string(file) + ": " + f.error;
        return error.c_str();
    }
    ReplayRead r = ParseReplay(f.text);
    if (!r.ok) {
        error = std::string(file) + ": " + r.error;
        return error.c_str();
    }
    path = file;
    watched = r.replay;
    active = true;
    return nullptr;
}

const char* ReadReplay(char**, int left, int& used)
{
    if (left < 1)
        return "-REPLAY needs a file: -REPLAY file";
    used = 1;
    return nullptr;
}

// The options read, before the board: the file's options are the game's, as they
// were when it was recorded (the command line's own may only change the views); the
// computer player's moves are in the file.
void Ready()
{
    const int start[4] = {4, 4, 4, 10};
    for (int a = 0; a < 4; a++)
        dims[a] = start[a];
    fallsec = 4;
    fallusec = 0;
    AUTOFALL = 1;
    KICKS = 0;
    delete[] mypieces;
    mypieces = nullptr;
    numpieces = 0;
    std::vector<std::string> words = {"vierfall"};
    const std::vector<std::string>& o = watched.options;
    for (size_t i = 0; i < o.size(); i++) {
        if ((o[i] == "-RECORD" || o[i] == "-REPLAY" || o[i] == "-display" || o[i] == "-geometry") &&
            i + 1 < o.size()) {
            i++;
            continue;
        }
        words.push_back(o[i]);
    }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const char* error = ReadOptions(static_cast<int>(words.size()), argv.data());
    if (error) {
        std::string text = path + ": line 2: " + error;
        Assert(0, text.c_str());
    }
    AUTOPLAY = -1;
    SeedTheDeal();
    std::vector<std::string> given(words.begin() + 1, words.end());
    std::vector<char*> kept = {nullptr};
    for (std::string& w : given)
        kept.push_back(&w[0]);
    SetGivenOptions(static_cast<int>(kept.size()), kept.data());
}

void Start()
{
    if (PLAY)
        IdleOn(false);
    Schedule();
}

// Without -PLAY each idle call only draws a frame: the idle work comes with the file's
// land lines.
bool IdleCall()
{
    if (PLAY)
        return false;
    glutPostRedisplay();
    return true;
}

// The game-over screen of -PLAY, or the HUD's wait, takes the keys of a lost game.
bool OverElsewhere()
{
    return gameon == 0 && (PLAY || HUD);
}

int Deal(int count, int* kinds)
{
    if (next < watched.events.size() && watched.events[next].kind == EventKind::kDeal) {
        const ReplayEvent& e = watched.events[next++];
        SetClock(static_cast<long>(e.ms), true);
        if (e.ms > at)
            at = e.ms;
        if (watched.version >= 2) {
            // The seed deals; the file's line must say what it dealt.
            int kind = DealKind(count, kinds);
            int shown = DEALAHEAD ? NextKind() : 0;
            if (kind != e.a || shown != e.b)
                Differs(e.line, EventWords(e) + " expected", "the seed deals " + SeedDealWords(kind, shown).substr(5));
            return kind;
        }
        if (DEALAHEAD)
            HoldAhead(e.b);
        return e.a;
    }
    if (next >= watched.events.size() && !FileHasEnd())
        return kinds[0];  // a file cut short: the watching is over anyway
    Differs(NextLine(), NextExpected(), "a piece was dealt");
}

bool Fall()
{
    return true;  // the file's fall lines make the steps
}

// A landing holds the idle work until the file's land line, which says how many
// layers that idle work removes.
void Laid()
{
    landPending = true;
}

void Heard(const GameEvent& e)
{
    if (e.what == Event::kLayersRemoved)
        removedNow += e.count;
}

bool GameOver()
{
    if (next < watched.events.size() && watched.events[next].kind == EventKind::kEnd &&
        watched.events[next].lost) {
        next++;
        Finish();
        return !PLAY && !HUD;  // the last picture stays until Escape
    }
    if (next >= watched.events.size() && !FileHasEnd()) {
        Finish();
        return !PLAY && !HUD;
    }
    Differs(NextLine(), NextExpected(), "the game was lost");
}

// What a key does while a replay is watched: the watching's own keys of the table
// (mods 0: they act with any modifiers); true when it is taken.
bool Watched(const Action& action)
{
    switch (action.act) {
    case Act::kBack:
        if (!escape)
            EndGame(0);
        escape();
        return true;
    case Act::kHold: Hold(); return true;
    case Act::kFaster: Faster(1); return true;
    case Act::kSlower: Faster(-1); return true;
    case Act::kStep: Step(); return true;
    case Act::kTakeOver:
        if (PLAY)
            TakeOver();
        return true;
    default: return false;
    }
}

bool Key(unsigned char key, int, int)
{
    if (OverElsewhere())
        return false;
    if (Watched(FindAction(CurrentGame(), key, false, 0, kOnWatch)))
        return true;
    // The views' keys of -PLAY still turn them back; nothing else reaches the game.
    return FindAction(CurrentGame(), key, false, glutGetModifiers()).act != Act::kViews;
}

bool SpecialKey(int key, int, int)
{
    if (OverElsewhere())
        return false;
    Watched(FindAction(CurrentGame(), key, true, 0, kOnWatch));
    return true;  // no special key reaches the game
}

// The watching buttons are the key table's (its pointer column): the middle one holds.
bool Mouse(int button, int state, int, int)
{
    if (OverElsewhere())
        return false;
    if (FindPointerAction(CurrentGame(), button, glutGetModifiers(), kOnWatch).act != Act::kHold)
        return false;
    if (state == GLUT_DOWN)
        Hold();
    return true;
}

void Ending()
{
    WatchEndTime();
}

const Option kOptions[] = {
    {"-REPLAY", "file", "plays the game recorded in the file (-RECORD) again; its options are the game's",
     {{&REPLAY, 1}}, ReadReplay, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "watch";
    c.on = On;
    c.early = Early;
    c.options = kOptions;
    c.ready = Ready;
    c.start = Start;
    c.key = Key;
    c.specialKey = SpecialKey;
    c.mouse = Mouse;
    c.deal = Deal;
    c.fall = Fall;
    c.laid = Laid;
    c.event = Heard;
    c.gameOver = GameOver;
    c.idleCall = IdleCall;
    c.ending = Ending;
    c.overlay = DrawWatchLine;
    return c;
}

}  // namespace

extern const Capability watchCapability = MakeCapability();

bool Watching()
{
    return active;
}

bool WatchHeld()
{
    return held;
}

std::string WatchSpeed()
{
    return kSpeedNames[speed];
}

std::string WatchLine()
{
    if (!active || over)
        return "";
    std::string line = "Replay " + WatchSpeed();
    if (held)
        line += ", paused";
    unsigned game = CurrentGame();
    // Under -PLAY the held replay's key says what it does now: go on.
    line += ": " + FirstKeyText(game, Act::kHold, kOnWatch) + (held && PLAY ? " go on, " : " pause, ") + FirstKeyText(game, Act::kFaster, kOnWatch) +
            " " + FirstKeyText(game, Act::kSlower, kOnWatch) + " speed, " + FirstKeyText(game, Act::kStep, kOnWatch) +
            " step";
    if (PLAY)
        line += ", " + FirstKeyText(game, Act::kTakeOver, kOnWatch) + " take over";
    return line;
}

void DrawWatchLine()
{
    if (WatchLine().empty())
        return;
    // Smaller in a narrow window, whole.
    DrawInWindowPixels([](int w, int h) { HudFootLine(w, h, WatchLine()); });
}

void ReplayNewGame(const std::string& folderPath)
{
    if (pending) {
        pending = false;
        active = true;
        SeedTheDeal();
        // The turns as the game played them.
        KICKS = std::find(watched.options.begin(), watched.options.end(), "-KICKS") != watched.options.end();
        next = 0;
        at = 0;
        SetHeld(false);
        over = false;
        landPending = false;
        chain++;
        // Once the new game's first deal has come from the file.
        glutTimerFunc(0, [](int) { Schedule(); }, 0);
        return;  // the recorder keeps the game watched as the last one recorded
    }
    active = false;
    RecordNewGame(folderPath);
}

bool WatchNext(const std::string& text, std::string* error)
{
    ReplayRead r = ParseReplay(text);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    watched = r.replay;
    pending = true;
    return true;
}

void WatchEndTime()
{
    if (FileHasEnd() && over)
        SetClock(static_cast<long>(watched.events.back().ms), true);
}

bool WatchInstead(const std::string& text, std::string* error, void (*leave)())
{
    if (!WatchNext(text, error))
        return false;
    RecordNewGame("");  // the game held behind the screens is recorded no further
    escape = leave;
    return true;
}

void LeaveWatching()
{
    WatchEndTime();
    active = false;
    pending = false;
    over = true;
    chain++;
    escape = nullptr;
}

void ClearWatch()
{
    escape = nullptr;
    path.clear();
    watched = Replay{};
    active = false;
    pending = false;
    next = 0;
    at = 0;
    speed = kNormalSpeed;
    held = false;
    over = false;
    chain = 0;
    landPending = false;
    removedNow = 0;
}
