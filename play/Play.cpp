#include "Play.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "Board.h"
#include "Camera.h"
#include "Deck.h"
#include "EndSignals.h"
#include "Gather.h"
#include "GenPiece.h"
#include "Hud.h"
#include "Keys.h"
#include "Kicks.h"
#include "LayerMap.h"
#include "Main.h"
#include "PlayFrame.h"
#include "Practice.h"
#include "Recorder.h"
#include "Refusals.h"
#include "ReplayFile.h"
#include "ScoreFile.h"
#include "ScoreKeeper.h"
#include "Screens.h"
#include "Settings.h"
#include "State.h"
#include "Stats.h"
#include "Watch.h"
#include "WindowInfo.h"

namespace {

// ---- state of the player's game

// What a new game goes back to: the settings as the command line left them.
int startFallsec = 4;
int startFallusec = 0;
int startAutofall = 1;

// Paused, over, behind a screen: the one state (State.h).
int overAt = 0;           // GLUT_ELAPSED_TIME when it came up
bool ended = false;       // this game's end has been told
bool checkPending = false;  // a landing or "p" left idle work to do
bool inHooks = false;     // the game's end is being told
bool hintWatch = false;   // a look for the worker's answer is armed

// A new game asked for while the game's end was told, started from a timer.
bool newGameWaiting = false;
std::array<int, 4> newGameDims = {0, 0, 0, 0};
bool newGameHasDims = false;
int newGameKind = 0;
bool newGameQuietly = false;

// The drag in progress: its quadrant (-1: none), spin or turn, and the last pointer.
int dragQuad = -1;
bool dragSpin = false;
int lastX = 0;
int lastY = 0;

void (*watchBack)() = nullptr;  // a replay watched from a screen: the way back there
PlayState watchFrom = PlayState::kTitle;  // that screen
std::string watchWhere;         // its name

int Now()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

void ScheduleIdleWork();

// ---- pause

// gameon follows the state and the chart: -1 while the game is held or the chart
// shown, 1 otherwise.
void FollowPause()
{
    bool want = HeldState(CurrentState()) || HelpShown();
    if ((want && gameon == 1) || (!want && gameon == -1)) {
        TogglePause();
        // Back in play: the idle work that the pause held back (a speed-up that "p"
        // made due while paused) is done now.
        if (gameon == 1)
            ScheduleIdleWork();
        glutPostRedisplay();
    }
}

// ---- idle work and timers

// Main's idle call under -PLAY: the idle work of the plain game (layer removal,
// speed-up, the autoplayer's step and a frame) follows, run once when there is work
// for it, or on every idle call for -AUTOPLAY 0; none once the game is over.
bool PlayIdle()
{
    bool check = checkPending;
    checkPending = false;
    if (AUTOPLAY != 0)
        IdleOn(false);
    if (gameon == 0)
        return true;
    if (check && gameon == 1)
        NoteGoingLayers();
    return false;
}

void ScheduleIdleWork()
{
    checkPending = true;
    IdleOn(true);
}

void ClockTimer(int);

// The clock's next frame: just after the playing time shown turns over to the next second.
void ArmClock()
{
    long into = PlayedMillis() % 1000;
    glutTimerFunc(static_cast<unsigned int>(1000 - into + 2), ClockTimer, 0);
}

void ClockTimer(int)
{
    TickClock();
    if (gameon == 1)
        glutPostRedisplay();
    ArmClock();
}

// -AUTOPLAY ms: an action (and a frame) every ms while the game runs.
void AutoplayTimer(int)
{
    if (gameon == 1) {
        AutoplayStep();
        glutPostRedisplay();
    }
    glutTimerFunc(static_cast<unsigned int>(AUTOPLAY), AutoplayTimer, 0);
}

// The worker thread answers between frames. While an answer is awaited, look every
// few milliseconds, and draw a frame once it is there, so that it is taken up and
// shown (-HINT, or an -AUTOPLAY with a long period) with no frame in the meantime.
void WatchAnswer(int)
{
    hintWatch = false;
    if (!AutoplayPending())
        return;
    if (AutoplayBusy()) {
        hintWatch = true;
        glutTimerFunc(5, WatchAnswer, 0);
    } else {
        glutPostRedisplay();
    }
}

void NewGameTimer(int)
{
    if (!newGameWaiting)
        return;
    newGameWaiting = false;
    NewGame(newGameHasDims ? newGameDims.data() : nullptr, newGameKind, newGameQuietly);
}

// ---- the replays

// How many replays of games that are not in the table of the best games are kept.
const size_t kOtherReplays = 20;

// A game's end: its replay is named after it (as its entry in the table, when it has
// one), and the folder keeps the table's games and the last few others.
void KeepReplay(const GameFigures& figures)
{
    ScoreEntry e;
    if (!LastEntered(&e)) {
        e.when = static_cast<long long>(std::time(nullptr));
        e.layers = figures.layers;
        e.pieces = figures.pieces;
        e.millis = figures.millis;
    }
    std::string kept = KeepFolderRecording(KeptReplayName(e.when, e.layers, e.pieces, e.millis));
    if (kept.empty())
        return;
    std::vector<std::string> table;
    std::string scores = ScorePath();
    if (!scores.empty())
        for (const ScoreEntry& t : ReadScoreFile(scores).parsed.entries)
            table.push_back(KeptReplayName(t.when, t.layers, t.pieces, t.millis));
    PruneReplays(kept.substr(0, kept.rfind('/')), table, kOtherReplays);
}

// Leaves the replay watched from a screen for that screen: its closing lines with the
// file's playing time, then the watching ends.
void LeaveWatched()
{
    void (*back)() = watchBack;
    WatchEndTime();
    LeaveGame(watchFrom);
    LeaveWatching();
    watchBack = nullptr;
    back();
}

// A watched game is not a game of the table's, and its replay is the file watched.
void EnterGameAndReplay(const GameFigures& figures)
{
    if (Watching())
        return;
    watchBack = nullptr;  // a replay taken over has become a game of the player's
    EnterGame(figures);
    KeepReplay(figures);
}

// A game over can be watched again from its replay, unless the computer plays: its
// timer would go on playing while the file does.
bool CanWatchLastGame()
{
    const std::string& text = RecordedText();
    return std::count(text.begin(), text.end(), '\n') > 2 && AUTOPLAY < 0;  // events beyond the header
}

// The game-over screen's "R": the game just over, played again from its replay.
void WatchLastGame()
{
    std::string error;
    if (!CanWatchLastGame() || !WatchNext(RecordedText(), &error))
        return;
    NewGame();
}

// ---- the game-over screen

void OverKey(unsigned char key, int, int)
{
    if (Now() - overAt < 1000)
        return;
    // The game-over screen's keys, whatever the modifiers.
    Action action = FindAction(kPlayGame, key, false, 0, kOnGameOver);
    if (WatchedFromScreen()) {
        if (action.act == Act::kQuit || action.act == Act::kNewGame)
            LeaveWatched();
        return;
    }
    if (action.act == Act::kWatchAgain) {
        WatchLastGame();
    } else if (action.act == Act::kNewGame || action.act == Act::kStartAgain) {
        NewGame();
    } else if (action.act == Act::kQuit) {
        EndGame(0);
    }
}

// The game's end, once: into the table and the folder of replays, then told.
void RunEndHooks()
{
    if (ended)
        return;
    ended = true;
    GameFigures figures = CurrentFigures();
    // The summary line shows these same figures, however long the telling takes.
    StopClock();
    inHooks = true;
    EnterGameAndReplay(figures);
    Post({Event::kGameEnded});
    inHooks = false;
}

// ---- keys

// The piece just dealt has the pile within two layers below it, under one of its cells.
bool PileNearPiece()
{
    if (!dude || !board)
        return false;
    int lowest = DIM[3];
    for (int i = 0; i < dude->CellCount(); i++) {
        int cell[4];
        dude->CellPos(i, cell);
        lowest = std::min(lowest, cell[3]);
    }
    for (int i = 0; i < dude->CellCount(); i++) {
        int pos[4];
        dude->CellPos(i, pos);
        for (pos[3] = lowest - 1; pos[3] >= lowest - 2; pos[3]--)
            if (pos[3] >= 0 && pos[3] < DIM[3] && !board->GoodSpot(pos))
                return true;
    }
    return false;
}

void ToggleChart()
{
    ToggleHelp();
    FollowPause();
    glutPostRedisplay();
}

// Does what the table of keys binds to a key: the pause, the views and the chart at
// any time, falling on and off and the end of the game too; the piece's moves, turns
// and drop only while the game runs. Every key is taken.
bool Perform(const Action& action)
{
    switch (action.act) {
    case Act::kPause:
        Enter(HeldState(CurrentState()) ? RunningState() : PlayState::kPaused);
        FollowPause();
        return true;
    case Act::kViews:
        ResetCameras();
        glutPostRedisplay();
        return true;
    case Act::kChart:
        ToggleChart();
        return true;
    case Act::kNothing:
        return true;
    case Act::kFullscreen:
        ToggleFullscreen();
        return true;
    case Act::kLayerMap:
        ToggleLayerMap();
        return true;
    case Act::kMute:
        Settings().sound = !Settings().sound;
        UseSoundSettings();
        SaveSettings();
        return true;
    case Act::kQuit:
        EndGame(0);
    case Act::kStartAgain:
        NewGame();
        return true;
    case Act::kFalling:
        if (Practising()) {
            RefuseFalling();
            return true;
        }
        ScheduleIdleWork();  // the speed-up may be due once falling is on again
        SwitchFalling();
        glutPostRedisplay();
        return true;
    default:
        break;
    }
    if (gameon != 1)
        return true;  // paused: nothing moves, turns or drops the piece
    switch (action.act) {
    case Act::kMove:
        WatchPiece();
        MovePiece(action.a, action.sign);
        break;
    case Act::kTurn:
        WatchPiece();
        TurnPiece(action.a, action.b, action.sign);
        break;
    case Act::kDrop:
        DropPiece();
        break;
    case Act::kUndo:
        TakeBackPiece();
        break;
    default:
        break;
    }
    glutPostRedisplay();
    return true;
}

// "a or b", or the one that is not empty.
std::string Either(const std::string& a, const std::string& b)
{
    return a.empty() || b.empty() ? a + b : a + " or " + b;
}

// -PLAY's game-over screen: the figures, the lines of the units that add them, the keys.
void PlayGameOverScreen(const HudFont& font, int w, int h)
{
    std::vector<std::vector<std::string>> rows = {
        {"Game over"},
        {"Layers: " + std::to_string(LayersRemoved()) + "    Level: " + std::to_string(Level())},
        {"Pieces: " + std::to_string(PiecesLaid()) + "    Time: " + ClockText(PlayedMillis())},
    };
    std::vector<bool> bright = {true, false, false};
    if (WatchedFromScreen()) {
        rows.push_back({Either(FirstKeyText(kPlayGame, Act::kNewGame, kOnGameOver),
                               FirstKeyText(kPlayGame, Act::kQuit, kOnGameOver)) +
                        ": back to " + watchWhere});
        bright.push_back(true);
        HudTable(font, w, h, rows, bright);
        return;
    }
    std::vector<std::string> lines = ScoreScreenLines();
    TellOverLines(lines);
    for (std::string line : lines) {
        bool b = !line.empty() && line[0] == '*';
        if (b)
            line.erase(0, 1);
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
        bright.push_back(b);
    }
    if (CanWatchLastGame()) {
        rows.push_back({KeysText(kPlayGame, Act::kWatchAgain) + ": watch this game"});
        bright.push_back(false);
    }
    std::string keys = KeysText(kPlayGame, Act::kNewGame, kOnGameOver) + ": new game, ";
    if (MenusBehindGame())
        keys += KeysText(kPlayGame, Act::kMenu, kOnGameOver) + ": menu, ";
    rows.push_back({keys + KeysText(kPlayGame, Act::kQuit, kOnGameOver) + ": quit"});
    bright.push_back(true);
    HudTable(font, w, h, rows, bright);
}

// The end of a replay watched from a screen that was not lost: its way back, at the
// foot of the window where the watching keys were.
void DrawWatchedEnd()
{
    if (!WatchedFromScreen() || gameon == 0 || !WatchLine().empty())
        return;
    DrawInWindowPixels([](int w, int h) {
        HudFootLine(w, h, "The replay is over. " + FirstKeyText(CurrentGame(), Act::kBack, kOnWatch) + ": back to " + watchWhere);
    });
}

}  // namespace

// ---- start

void PlayReady()
{
    if (!Watching())
        UsePlayersKicks(Settings().kicks);
}

void StartPlay()
{
    startFallsec = fallsec;
    startFallusec = fallusec;
    startAutofall = AUTOFALL;
    IdleOn(AUTOPLAY == 0);
    ArmClock();
    if (AUTOPLAY > 0)
        glutTimerFunc(static_cast<unsigned int>(AUTOPLAY), AutoplayTimer, 0);
    // A game from the command line: a lesson, a replay watched, or the player's.
    if (!OnScreen(CurrentState()))
        Enter(RunningState());
    SetWindowInfo();
    // The table's configuration is the command line's, taken before the lessons
    // change the board.
    KeepScores();
    CatchEndingSignals();
    SetGameOverScreen(PlayGameOverScreen);
    AddFrameOverlay(DrawWatchLine);
    AddFrameOverlay(DrawWatchedEnd);
    AddFrameOverlay(DrawRefusal);
    glutPostRedisplay();
}

// ---- the callbacks' handlers

// The game-over screen takes every key, click and motion: its own keys act.
bool PlayKey(unsigned char key, int x, int y)
{
    if (OverState(CurrentState())) {
        OverKey(key, x, y);
        return true;
    }
    if (gameon == 0)
        return true;
    return Perform(FindAction(CurrentGame(), key, false, glutGetModifiers()));
}

bool PlaySpecialKey(int key, int, int)
{
    if (gameon == 0)
        return true;
    return Perform(FindAction(CurrentGame(), key, true, glutGetModifiers()));
}

namespace {

// A button under -PLAY: the drags' start and end, the views' choice, the pause.
void Button(int button, int state, int x, int y)
{
    if (gameon == 0)
        return;
    if (state == GLUT_UP) {
        if (button == GLUT_LEFT_BUTTON || button == GLUT_RIGHT_BUTTON)
            dragQuad = -1;
        return;
    }
    int mods = glutGetModifiers();
    if (mods == GLUT_ACTIVE_CTRL) {
        if (button == GLUT_LEFT_BUTTON) {
            if (ONE_TURN_AT_A_TIME)
                for (int q = 0; q < 4; q++)
                    SetCameraActive(q, false);
            SetCameraActive(ViewQuadAt(x, y), true);
        } else if (button == GLUT_RIGHT_BUTTON) {
            for (int q = 0; q < 4; q++)
                SetCameraActive(q, false);
        } else if (button == GLUT_MIDDLE_BUTTON) {
            for (int q = 0; q < 4; q++)
                SetCameraActive(q, true);
        }
        return;
    }
    if (button == GLUT_MIDDLE_BUTTON) {
        Action action = FindPointerAction(CurrentGame(), button, mods, kInGame);
        if (action.act == Act::kPause)
            Perform(action);
        return;
    }
    if (button == GLUT_LEFT_BUTTON || button == GLUT_RIGHT_BUTTON) {
        dragQuad = ViewQuadAt(x, y);
        dragSpin = button == GLUT_RIGHT_BUTTON || (mods & GLUT_ACTIVE_SHIFT) != 0;
        lastX = x;
        lastY = y;
    }
}

// The pointer's motion: a drag turns its view.
void Drag(int x, int y)
{
    if (dragQuad < 0 || gameon == 0)
        return;
    int dx = x - lastX;
    int dy = y - lastY;
    lastX = x;
    lastY = y;
    if ((dx == 0 && dy == 0) || !CameraActive(dragQuad))
        return;
    if (dragSpin)
        CameraSpin(dragQuad, dx);
    else
        CameraDrag(dragQuad, dx, dy);
    glutPostRedisplay();
}

}  // namespace

bool PlayMouse(int button, int state, int x, int y)
{
    if (OverState(CurrentState()))
        return true;
    Button(button, state, x, y);
    return true;
}

bool PlayMotion(int x, int y)
{
    if (OverState(CurrentState()))
        return true;
    Drag(x, y);
    return true;
}

bool PlayDisplay()
{
    DrawPlayFrame();
    if (!hintWatch && AutoplayPending()) {
        hintWatch = true;
        glutTimerFunc(5, WatchAnswer, 0);
    }
    return true;
}

void PlayFallStep()
{
    glutPostRedisplay();
}

// A drop sent right after another (a double tap, key repeat) must find the layer that
// the first one filled already gone, so the removal is not left to the idle call: the
// one-shot idle work after a landing has only the autoplayer's step and the frame left.
void PlayLanded()
{
    if (gameon == 1) {
        NoteGoingLayers();
        RemoveFullLayers();
        if (PileNearPiece())
            Post({Event::kNearTop});
    }
    IdleOn(true);
}

bool PlayGameOver()
{
    TickClock();
    Enter(PlayState::kGameOver);
    overAt = Now();
    dragQuad = -1;
    ClearFeedback();
    RunEndHooks();
    IdleOn(false);
    glutPostRedisplay();
    return true;
}

void PlayEnding()
{
    RunEndHooks();
}

// ---- for units that build on -PLAY

void NewGame(const int* newDims, int firstKind, bool quietly)
{
    if (inHooks) {
        // The game's end is still using the piece, the board and the counters: start
        // the new game once it is over.
        newGameWaiting = true;
        newGameHasDims = newDims != nullptr;
        if (newDims)
            std::copy(newDims, newDims + 4, newGameDims.begin());
        newGameKind = firstKind;
        newGameQuietly = quietly;
        glutTimerFunc(0, NewGameTimer, 0);
        return;
    }
    if (!quietly) {
        RunEndHooks();
        PrintClosingLines();
    }

    ReleaseBoard();
    if (newDims)
        std::copy(newDims, newDims + 4, dims);
    InitBoard();
    ForgetKept();  // what the frame kept of the pile is of the board before

    fallsec = startFallsec;
    fallusec = startFallusec;
    AUTOFALL = startAutofall;
    numremoved = 0;
    gameon = 1;
    RestartStats();
    ClearHud();
    ClearAutoplay();
    ClearDeck();
    // Each game deals from a seed of its own, which its replay names (a replay watched
    // deals from its file's); the lessons are no games kept and deal from random().
    if (LEARN)
        DealFromRandom();
    else
        DealFromSeed(NewGameSeed());
    UsePlayersKicks(Settings().kicks);  // the replay asked for plays by its own
    // Recorded from its first deal, or the replay asked for.
    ReplayNewGame(LEARN ? "" : NextFolderPath());
    if (firstKind >= 1 && firstKind <= 12) {
        dude = MakePiece(firstKind);
        if (DEALAHEAD)
            DrawAhead(numpieces, mypieces);
    } else {
        dude = NewPiece(numpieces, mypieces);
    }

    Enter(RunningState());
    ended = false;
    checkPending = false;
    dragQuad = -1;
    ClearFeedback();

    IdleOn(AUTOPLAY == 0);
    if (AUTOFALL)
        ArmTimer();
    glutPostRedisplay();
    Post({Event::kGameStarted});
}

void PlayRedraw()
{
    glutPostRedisplay();
}

bool PlayPaused()
{
    return gameon == -1;
}

bool PlayGameIsOver()
{
    return OverState(CurrentState());
}

bool GameOverKeysReady()
{
    return PlayGameIsOver() && Now() - overAt >= 1000;
}

bool WatchedFromScreen()
{
    return watchBack && Watching();
}

void HoldGame(PlayState screen)
{
    gameon = -1;
    Enter(screen);
    IdleOn(false);
    Post({Event::kGameHeld});
}

void LeaveGame(PlayState screen)
{
    RunEndHooks();
    PrintClosingLines();
    HoldGame(screen);
    dragQuad = -1;
    ClearFeedback();
    glutPostRedisplay();
}

void SetGameStart(int sec, int usec, int autofall)
{
    startFallsec = sec;
    startFallusec = usec;
    startAutofall = autofall;
}

void PauseGame(PlayState as)
{
    PlayState now = CurrentState();
    bool pausable = now == PlayState::kPaused || now == PlayState::kAway || now == RunningState();
    if (!pausable || gameon == 0 || (as == PlayState::kAway && now != RunningState()))
        return;
    Enter(as);
    FollowPause();
}

void ResumeGame()
{
    PlayState now = CurrentState();
    if (now != PlayState::kPaused && now != PlayState::kAway && now != PlayState::kPauseMenu)
        return;
    Enter(RunningState());
    FollowPause();
}

std::string WatchFromScreen(const std::string& text, void (*back)(), PlayState from, const std::string& where)
{
    std::string error;
    if (!WatchInstead(text, &error, LeaveWatched))
        return error;
    watchBack = back;
    watchFrom = from;
    watchWhere = where;
    NewGame(nullptr, 0, true);
    return "";
}

void ClearPlay()
{
    watchBack = nullptr;
    watchFrom = PlayState::kTitle;
    watchWhere.clear();
    ClearState();
    PLAY = 0;
    SetGameOverScreen(nullptr);
    ClearFrameHooks();
    ClearLayerMap();
    ForgetKept();
    startFallsec = 4;
    startFallusec = 0;
    startAutofall = 1;
    overAt = 0;
    ended = false;
    checkPending = false;
    inHooks = false;
    hintWatch = false;
    newGameWaiting = false;
    newGameHasDims = false;
    newGameKind = 0;
    newGameQuietly = false;
    dragQuad = -1;
    dragSpin = false;
    lastX = lastY = 0;
    ClearFeedback();
    ClearRefusal();
    ClearCameras();
}

namespace {

const Option kOptions[] = {
    {"-PLAY", "", "the player's game", {{&PLAY, 1}}, nullptr, "-HUD -GHOST", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

// The rules' outcomes: a refusal said over the piece; a replay taken over is played.
void PlayHeard(const GameEvent& e)
{
    NoteRefusal(e);
    if (e.what == Event::kTakenOver && CurrentState() == PlayState::kWatching)
        Enter(PlayState::kPlaying);
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "play";
    c.on = [] { return PLAY != 0; };
    c.options = kOptions;
    c.ready = PlayReady;
    c.start = StartPlay;
    c.key = PlayKey;
    c.specialKey = PlaySpecialKey;
    c.mouse = PlayMouse;
    c.motion = PlayMotion;
    c.display = PlayDisplay;
    c.fallStep = PlayFallStep;
    c.laid = PlayLanded;
    c.gameOver = PlayGameOver;
    c.ending = PlayEnding;
    c.idleCall = PlayIdle;
    c.event = PlayHeard;
    return c;
}

}  // namespace

extern const Capability playCapability = MakeCapability();
