// -PLAY on the recording stand-in: what the option turns on, the frames it asks for
// and the ones it does not, the pause and the keys it holds back, the game-over
// screen's keys, a new game equal to a fresh start and dealing on from the same
// stream, the hooks of the units that build on it, and the feedback in the frame.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <iostream>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "Board.h"
#include "Camera.h"
#include "ControlFixture.h"
#include "Deck.h"
#include "DrawCalls.h"
#include "EventLog.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "GlibcRandom.h"
#include "Ghost.h"
#include "Hud.h"
#include "Keys.h"
#include "Main.h"
#include "Play.h"
#include "Settings.h"
#include "Stats.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using PlayTest = ControlTest;

size_t Redraws()
{
    return fakegl::Only({"glutPostRedisplay"}).size();
}

// The latest timer armed with fn, fired as GLUT would fire it.
bool FireLatest(void (*fn)(int))
{
    auto& timers = fakegl::Timers();
    for (size_t i = timers.size(); i-- > 0;)
        if (timers[i].fn == fn) {
            fakegl::PendingTimer t = timers[i];
            t.fn(t.value);
            return true;
        }
    return false;
}

// The latest timer armed with a period of ms, other than the fall timer.
bool FireLatestOf(unsigned int ms)
{
    auto& timers = fakegl::Timers();
    for (size_t i = timers.size(); i-- > 0;)
        if (timers[i].ms == ms && timers[i].fn != &Timer) {
            fakegl::PendingTimer t = timers[i];
            t.fn(t.value);
            return true;
        }
    return false;
}

// The idle callback, when one is registered: -PLAY registers it once for a landing's work.
bool RunIdle()
{
    void (*idle)() = fakegl::Registered().idle;
    if (!idle)
        return false;
    idle();
    return true;
}

std::vector<std::string> FrameTexts()
{
    fakegl::ClearCalls();
    Display();
    std::vector<std::string> texts = fakegl::Texts();
    fakegl::ClearCalls();
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& t)
{
    for (const std::string& s : texts)
        if (s == t)
            return true;
    return false;
}

bool BoardEmpty()
{
    int p[4];
    for (p[0] = 0; p[0] < DIM[0]; p[0]++)
        for (p[1] = 0; p[1] < DIM[1]; p[1]++)
            for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                    if (!board->GoodSpot(p))
                        return false;
    return true;
}

TEST_F(PlayTest, TheOptionTurnsOnHudAndGhostAndNoIdleRuns)
{
    std::string out = StartUp({"-PLAY"});
    EXPECT_EQ(out.find("isn't recognized"), std::string::npos);
    EXPECT_EQ(PLAY, 1);
    EXPECT_EQ(HUD, 1);
    EXPECT_EQ(GHOST, 1);
    EXPECT_EQ(STATS, 1);
    EXPECT_EQ(DEALAHEAD, 1);
    EXPECT_EQ(fakegl::Registered().idle, nullptr);
    EXPECT_EQ(fakegl::Registrations().back(), "idle") << "the idle callback is taken off last";

    // -AUTOPLAY keeps its pace: a timer for ms > 0, the idle callback for 0.
    StartUp({"-PLAY", "-AUTOPLAY", "50"});
    EXPECT_EQ(fakegl::Registered().idle, nullptr);
    fakegl::ClearCalls();
    EXPECT_TRUE(FireLatestOf(50));
    EXPECT_EQ(Redraws(), 1u);
    EXPECT_EQ(fakegl::Timers().back().ms, 50u);
    StartUp({"-PLAY", "-AUTOPLAY", "0"});
    EXPECT_NE(fakegl::Registered().idle, nullptr);

    StartUp({"-play"});
    EXPECT_EQ(PLAY, 0);
}

// A frame after an input event, a fall step, a landing, a drag, a resize and the
// clock's second; none for the pointer alone, a button alone or the clock while paused.
TEST_F(PlayTest, FramesOnlyWhenSomethingChanges)
{
    StartUp({"-PLAY", "-MYPIECES", "1", "12"});
    struct Event {
        const char* name;
        void (*run)();
        bool frame;
    };
    const Event events[] = {
        {"pointer moved", [] { MouseMotion(900, 30); }, false},
        {"pointer outside the window", [] { MouseMotion(-200, 1500); }, false},
        {"left button down", [] { Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100); }, false},
        {"drag", [] { MouseMotion(130, 90); }, true},
        {"left button up", [] { Mouse(GLUT_LEFT_BUTTON, GLUT_UP, 130, 90); }, false},
        {"fall step", [] { ASSERT_TRUE(FireLatest(&Timer)); }, true},
        {"key", [] { Keyboard('4', 0, 0); }, true},
        {"special key", [] { SpecialKeyboard(GLUT_KEY_UP, 0, 0); }, true},
        {"resize", [] { Reshape(800, 600); }, true},
        {"clock second", [] { ASSERT_TRUE(FireLatestOf(1002)); }, true},
        {"landing and its idle work", [] { Keyboard(' ', 0, 0); RunIdle(); }, true},
        {"no idle left", [] { EXPECT_FALSE(RunIdle()); }, false},
        {"pause", [] { Keyboard('b', 0, 0); }, true},
        {"clock while paused", [] { ASSERT_TRUE(FireLatestOf(1002)); }, false},
        {"fall step while paused", [] { FireLatest(&Timer); }, false},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.name);
        fakegl::ClearCalls();
        e.run();
        if (e.frame)
            EXPECT_GE(Redraws(), 1u);
        else
            EXPECT_EQ(Redraws(), 0u);
    }
}

// The keys of the roomy board of the keyboard tests: each moves or turns the piece
// while the game runs.
const std::vector<std::string> kRoomy = {"-PLAY", "-DIM", "9", "9", "9", "30", "-MYPIECES", "1", "7", "-NOFALL"};

struct Press {
    const char* name;
    bool special;
    int key;
    int modifiers;
};

const Press kPieceKeys[] = {
    {"4", false, '4', 0}, {"6", false, '6', 0}, {"8", false, '8', 0}, {"2", false, '2', 0},
    {"9", false, '9', 0}, {"1", false, '1', 0}, {"7", false, '7', 0}, {"3", false, '3', 0},
    {"q", false, 'q', 0}, {"w", false, 'w', 0}, {"e", false, 'e', 0}, {"r", false, 'r', 0},
    {"t", false, 't', 0}, {"y", false, 'y', 0}, {"a", false, 'a', 0}, {"s", false, 's', 0},
    {"d", false, 'd', 0}, {"f", false, 'f', 0}, {"g", false, 'g', 0}, {"h", false, 'h', 0},
    {"Alt 0", false, '0', GLUT_ACTIVE_ALT}, {"Alt 6", false, '6', GLUT_ACTIVE_ALT},
    {"space", false, ' ', 0},
    {"Left", true, GLUT_KEY_LEFT, 0}, {"Right", true, GLUT_KEY_RIGHT, 0}, {"Up", true, GLUT_KEY_UP, 0},
    {"Down", true, GLUT_KEY_DOWN, 0}, {"Page Up", true, GLUT_KEY_PAGE_UP, 0}, {"End", true, GLUT_KEY_END, 0},
    {"Home", true, GLUT_KEY_HOME, 0}, {"Page Down", true, GLUT_KEY_PAGE_DOWN, 0},
    {"Alt Left", true, GLUT_KEY_LEFT, GLUT_ACTIVE_ALT}, {"Alt Home", true, GLUT_KEY_HOME, GLUT_ACTIVE_ALT},
};

void Send(const Press& p)
{
    fakegl::modifiers = p.modifiers;
    if (p.special)
        SpecialKeyboard(p.key, 0, 0);
    else
        Keyboard(static_cast<unsigned char>(p.key), 0, 0);
    fakegl::modifiers = 0;
}

void Lower()
{
    for (int i = 0; i < 14; i++)
        ASSERT_TRUE(dude->Translate(3, -1));
}

// Paused with "b", the middle button or the chart, no key moves, turns, drops or
// swaps the piece; the same keys act once the game runs again.
TEST_F(PlayTest, ThePauseHoldsBackEveryKeyOfThePiece)
{
    struct Way {
        const char* name;
        void (*pause)();
    };
    const Way ways[] = {
        {"b", [] { Keyboard('b', 0, 0); }},
        {"middle button", [] { Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10); }},
        {"?", [] { Keyboard('?', 0, 0); }},
        {"F1", [] { SpecialKeyboard(GLUT_KEY_F1, 0, 0); }},
    };
    for (const Way& way : ways)
        for (const Press& p : kPieceKeys) {
            SCOPED_TRACE(std::string(way.name) + ", key " + p.name);
            StartUp(kRoomy);
            Lower();
            GenPiece* piece = dude;
            Cells before = CellsOf(dude);
            way.pause();
            ASSERT_EQ(gameon, -1);
            Send(p);
            EXPECT_EQ(dude, piece);
            EXPECT_EQ(CellsOf(dude), before);
            EXPECT_EQ(PiecesLaid(), 0);
            way.pause();  // again: resumes
            ASSERT_EQ(gameon, 1);
            Send(p);
            EXPECT_TRUE(dude != piece || CellsOf(dude) != before) << "the key does nothing while the game runs";
        }
}

TEST_F(PlayTest, FunctionKeysSwapNothingAndF1ShowsTheChart)
{
    StartUp(kRoomy);
    GenPiece* piece = dude;
    for (int key = GLUT_KEY_F2; key <= GLUT_KEY_F12; key++)
        SpecialKeyboard(key, 0, 0);
    EXPECT_EQ(dude, piece);
    EXPECT_EQ(PiecesLaid(), 0);
    SpecialKeyboard(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(HelpShown());
    EXPECT_TRUE(PlayPaused());
    std::vector<std::string> texts = FrameTexts();
    for (const char* t : {"b", "pause, resume", "v", "every view back to its start", "? or F1", "Enter or n",
                          "left drag", "Ctrl + left", "Ctrl + right", "Ctrl + middle", "Alt + Right Left",
                          "Alt + Page Up, Page Down, Home"})
        EXPECT_TRUE(Has(texts, t)) << t;
    EXPECT_FALSE(Has(texts, "pointer off centre"));
    Keyboard('?', 0, 0);
    EXPECT_FALSE(HelpShown());
    EXPECT_FALSE(PlayPaused());
}

// While paused the clock stands and the fall stops; "p", "v" and the views still work.
TEST_F(PlayTest, ThePauseStopsTheClockAndTheFall)
{
    StartUp({"-PLAY", "-MYPIECES", "1", "12"});
    fakegl::elapsedMs = 2000;
    TickClock();
    Keyboard('b', 0, 0);
    Cells cells = CellsOf(dude);
    fakegl::elapsedMs = 60000;
    FireLatest(&Timer);
    EXPECT_EQ(CellsOf(dude), cells);
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 0);
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 1);
    CameraDrag(0, 30, 0);
    Keyboard('v', 0, 0);
    EXPECT_EQ(CameraMatrix(0)[0], 1.0f);
    EXPECT_TRUE(Has(FrameTexts(), "Time: 0:02"));
    Keyboard('b', 0, 0);
    EXPECT_EQ(gameon, 1);
    fakegl::elapsedMs = 63000;
    EXPECT_TRUE(Has(FrameTexts(), "Time: 0:05"));
    size_t armed = fakegl::Timers().size();
    FireLatest(&Timer);
    EXPECT_NE(CellsOf(dude), cells);
    EXPECT_GT(fakegl::Timers().size(), armed);
}

// Plays on: drops and their idle work.
void Drops(int n)
{
    for (int i = 0; i < n; i++) {
        Keyboard(' ', 0, 0);
        RunIdle();
    }
}

// Two layers removed with falling off: the speed-up waits for "p", and for the end of
// a pause when "p" comes during it, as it waits for the plain game's idle work.
TEST_F(PlayTest, TheSpeedUpComesAtTheFirstIdleWorkAfterFallingIsOnAgain)
{
    StartUp({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12"});
    Drops(2);
    ASSERT_EQ(LayersRemoved(), 2);
    EXPECT_EQ(Level(), 0);
    Keyboard('b', 0, 0);
    Keyboard('p', 0, 0);
    RunIdle();
    EXPECT_EQ(Level(), 0) << "sped up while paused";
    Keyboard('b', 0, 0);
    EXPECT_TRUE(RunIdle());
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(fallsec, 3);
    EXPECT_EQ(fallusec, 500000);
}

// A board of one layer: the second single cell cannot enter.
const std::vector<std::string> kOneLayer = {"-PLAY", "-NOFALL", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"};

void LoseTheGame()
{
    Keyboard(' ', 0, 0);
    Keyboard(' ', 0, 0);
    ASSERT_EQ(gameon, 0);
}

TEST_F(PlayTest, TheGameOverScreenWaitsASecondThenTakesOnlyItsKeys)
{
    StartUp(kOneLayer);
    fakegl::elapsedMs = 5000;
    LoseTheGame();
    EXPECT_TRUE(PlayGameIsOver());
    EXPECT_EQ(fakegl::Registered().idle, nullptr);
    std::vector<std::string> texts = FrameTexts();
    for (const char* t : {"Game over", "Enter or N: new game, Escape: quit"})
        EXPECT_TRUE(Has(texts, t)) << t;
    EXPECT_FALSE(Has(texts, "press any key"));

    fakegl::Callbacks cb = fakegl::Registered();
    testing::internal::CaptureStdout();
    fakegl::elapsedMs = 5900;  // the first second: nothing acts
    for (unsigned char key : {'\r', 'n', 'N', '\x1b', ' '})
        cb.keyboard(key, 0, 0);
    fakegl::elapsedMs = 6100;
    for (unsigned char key : {' ', 'x', 'p', '?', 'b'})
        cb.keyboard(key, 0, 0);
    cb.special(GLUT_KEY_F1, 0, 0);
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);
    cb.mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 100, 100);
    cb.motion(300, 300);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(PlayGameIsOver());
    EXPECT_EQ(gameon, 0);

    const std::string closing = "^Game Over, Man!\nLayers removed: 0, level: 0, pieces: 2, time: 0:05\n$";
    EXPECT_EXIT((SendStdoutToStderr(), cb.keyboard(27, 0, 0)), testing::ExitedWithCode(0), closing);
    EXPECT_EXIT((SendStdoutToStderr(), cb.close()), testing::ExitedWithCode(0), closing);

    for (unsigned char key : {'\r', 'n', 'N'}) {
        SCOPED_TRACE(static_cast<int>(key));
        testing::internal::CaptureStdout();
        fakegl::Registered().keyboard(key, 0, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 16), "Game Over, Man!\n");
        EXPECT_EQ(gameon, 1);
        EXPECT_FALSE(PlayGameIsOver());
        EXPECT_EQ(fakegl::Registered().keyboard, &Keyboard);
        EXPECT_EQ(fakegl::Registered().special, &SpecialKeyboard);
        EXPECT_EQ(fakegl::Registered().mouse, &Mouse);
        EXPECT_EQ(fakegl::Registered().motion, &MouseMotion);
        EXPECT_EQ(fakegl::Registered().passive, &MouseMotion);
        fakegl::elapsedMs += 2000;
        LoseTheGame();
        fakegl::elapsedMs += 2000;
    }
}

// The game-over screen names its keys as the table binds them: with the new game's
// key rebound to z it says so, Enter and N start no game, and z does.
TEST_F(PlayTest, TheGameOverScreenNamesItsKeysAsBound)
{
    StartUp(kOneLayer);
    ASSERT_EQ(SetActionKeys("new-game", {"z"}), "");
    ASSERT_EQ(SetActionKeys("quit", {"Escape", "x"}), "");
    fakegl::elapsedMs = 5000;
    fakegl::Registrations().clear();
    LoseTheGame();
    // Main's callbacks stay registered (only the idle one goes off): the screen's keys
    // come through the table of capabilities.
    for (const std::string& r : fakegl::Registrations())
        EXPECT_EQ(r, "idle");
    EXPECT_EQ(fakegl::Registered().keyboard, &Keyboard);
    EXPECT_EQ(fakegl::Registered().special, &SpecialKeyboard);
    EXPECT_EQ(fakegl::Registered().mouse, &Mouse);
    EXPECT_EQ(fakegl::Registered().motion, &MouseMotion);
    std::vector<std::string> texts = FrameTexts();
    EXPECT_TRUE(Has(texts, "Z: new game, Escape or X: quit"));
    EXPECT_FALSE(Has(texts, "Enter or N: new game, Escape: quit"));
    fakegl::elapsedMs = 7000;
    for (unsigned char key : {'\r', 'n', 'N'})
        fakegl::Registered().keyboard(key, 0, 0);
    EXPECT_TRUE(PlayGameIsOver());
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard('z', 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 16), "Game Over, Man!\n");
    EXPECT_FALSE(PlayGameIsOver());
    EXPECT_EQ(gameon, 1);
}

// "Paused" says how to go on with the pause key as the table binds it, and, after the
// pause that the window's hiding made, why the game paused; the player's own pause
// then says no more than the key.
TEST_F(PlayTest, PausedSaysHowToGoOnWithTheKeyAsBound)
{
    StartUp(kRoomy);
    ASSERT_NE(fakegl::Registered().windowStatus, nullptr);
    Settings().pauseWhenAway = true;  // the tests' settings file has it off
    const std::string hidden = "The window was hidden";
    const struct {
        const char* bound;  // the pause key, "" as it comes
        unsigned char key;
        const char* words;
    } cases[] = {{"", 'b', "B: go on"}, {"x", 'x', "X: go on"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        if (*c.bound) {
            ASSERT_EQ(SetActionKeys("pause", {c.bound}), "");
        }
        EXPECT_FALSE(Has(FrameTexts(), c.words)) << "said while the game runs";
        Keyboard(c.key, 0, 0);
        ASSERT_EQ(gameon, -1);
        std::vector<std::string> texts = FrameTexts();
        EXPECT_TRUE(Has(texts, c.words));
        EXPECT_FALSE(Has(texts, hidden));
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.find("go on") != std::string::npos; }),
                  1);
        Keyboard(c.key, 0, 0);
        ASSERT_EQ(gameon, 1);
        fakegl::Registered().windowStatus(GLUT_HIDDEN);
        ASSERT_EQ(gameon, -1);
        texts = FrameTexts();
        EXPECT_TRUE(Has(texts, hidden));
        EXPECT_TRUE(Has(texts, c.words));
        Keyboard(c.key, 0, 0);
        ASSERT_EQ(gameon, 1);
        EXPECT_FALSE(Has(FrameTexts(), hidden)) << "the reason outlived its pause";
    }
    // A pause of the player's over the hidden window's: it was not the window's.
    Keyboard('x', 0, 0);
    fakegl::Registered().windowStatus(GLUT_HIDDEN);
    EXPECT_FALSE(Has(FrameTexts(), hidden));
}

// Several kinds on the default board, falling every 2 s.
const std::vector<std::string> kMixed = {"-PLAY", "-FALLTIME", "2",  "0",  "-DIM", "4", "4", "4",
                                         "40",    "-MYPIECES", "4", "12", "11",   "9", "10"};

TEST_F(PlayTest, ANewGameIsAFreshStartDealingFromASeedOfItsOwn)
{
    // A board of one column, where every single cell removes a layer: the speed-up comes.
    StartUp({"-PLAY", "-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12", "-FALLTIME", "2", "0"});
    fakegl::elapsedMs = 1000;
    Drops(3);
    Keyboard('p', 0, 0);  // falling off
    ASSERT_EQ(LayersRemoved(), 3);
    ASSERT_EQ(Level(), 1);
    ASSERT_NE(fallsec * 1000000 + fallusec, 2000000);
    testing::internal::CaptureStdout();
    NewGame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Thanks for playing\nLayers removed: 3, level: 1, pieces: 3, time: 0:01\n");
    EXPECT_TRUE(BoardEmpty());
    EXPECT_EQ(LayersRemoved(), 0);
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(PiecesLaid(), 0);
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(fallsec, 2);
    EXPECT_EQ(fallusec, 0);
    EXPECT_EQ(AUTOFALL, 1);
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(fakegl::Timers().back().fn, &Timer);
    EXPECT_EQ(fakegl::Timers().back().ms, 2000u);
    fakegl::elapsedMs = 4000;
    EXPECT_EQ(PlayedMillis(), 0);
    EXPECT_TRUE(Has(FrameTexts(), "Time: 0:03")) << "the clock starts with the new game";

    // The deals: each game draws from a generator of its own, seeded with the game's
    // seed, whatever random() is asked meanwhile; with -SEED every game has that seed.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "-SEED 77" : "a seed chosen");
        std::vector<std::string> line = kMixed;
        if (given)
            line.insert(line.end(), {"-SEED", "77"});
        StartUp(line);
        unsigned int first = DealSeed();
        Drops(5);
        testing::internal::CaptureStdout();
        NewGame();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(DealsFromSeed());
        unsigned int seed = DealSeed();
        if (given)
            EXPECT_EQ(seed, 77u);
        else
            EXPECT_NE(seed, first) << "a seed chosen for each game";
        std::vector<int> dealt;
        for (int i = 0; i < 6; i++) {
            dealt.push_back(KindOf(dude));
            random();  // moves nothing of the deal
            Drops(1);
        }
        GlibcRandom own;
        own.Seed(seed);
        std::vector<int> want;
        for (int i = 0; i < 6; i++)
            want.push_back(mypieces[own.Next() % numpieces]);
        EXPECT_EQ(dealt, want);
    }
}

TEST_F(PlayTest, ANewGameTakesABoardSizeAndAFirstKind)
{
    StartUp(kMixed);
    const int dims4[4] = {3, 3, 2, 6};
    testing::internal::CaptureStdout();
    NewGame(dims4, 4);
    testing::internal::GetCapturedStdout();
    for (int a = 0; a < 4; a++)
        EXPECT_EQ(DIM[a], dims4[a]);
    EXPECT_FLOAT_EQ(LEN[0], 0.75f);
    EXPECT_TRUE(BoardEmpty());
    EXPECT_EQ(KindOf(dude), 4);
    EXPECT_NE(NextKind(), 0) << "the next kind is shown";
    int next = NextKind();
    Drops(1);
    EXPECT_EQ(KindOf(dude), next);
}

std::vector<GameFigures> ends;
std::string printedAtEnd;

// The tests' own capability hears the events for as long as a test runs.
struct Listening {
    Listening() { ListenToEvents(true); }
    ~Listening() { ListenToEvents(false); }
};

void NoteEnd(const GameEvent& e)
{
    if (e.what != Event::kGameEnded)
        return;
    ends.push_back(CurrentFigures());
    std::cerr << "end told\n";
}

TEST_F(PlayTest, TheGameEndIsToldOncePerGameBeforeItsClosingLines)
{
    ends.clear();
    StartUp(kOneLayer);
    Listening listening;
    HearWith(NoteEnd);
    fakegl::elapsedMs = 3000;
    testing::internal::CaptureStdout();
    LoseTheGame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the closing lines come when the screen is left";
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].lost);
    EXPECT_EQ(ends[0].pieces, 2);
    EXPECT_EQ(ends[0].millis, 3000);
    Display();
    fakegl::elapsedMs = 5000;
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard(13, 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ends.size(), 1u) << "leaving the screen ends no second game";
    Keyboard(' ', 0, 0);
    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[1].lost);
    EXPECT_EQ(ends[1].pieces, 1);
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0),
                "^end told\nThanks for playing\nLayers removed: 0, level: 0, pieces: 0, time: 0:00\n$");
    EXPECT_EXIT((SendStdoutToStderr(), fakegl::Registered().close()), testing::ExitedWithCode(0),
                "^end told\nThanks for playing\n");
    LoseTheGame();
    EXPECT_EXIT((SendStdoutToStderr(), fakegl::Registered().close()), testing::ExitedWithCode(0),
                "^Game Over, Man!\n") << "a lost game's end was told already";
}

TEST_F(PlayTest, TheGameOverScreenShowsTheCapabilitiesLinesInColumns)
{
    StartUp(kOneLayer);
    Listening listening;
    AddOverLines([] { return std::vector<std::string>{"*High scores", "1.\tAnna\t12", "10.\tBo\t3"}; });
    LoseTheGame();
    fakegl::ClearCalls();
    Display();
    std::vector<fakegl::Call> calls = fakegl::Calls();
    std::vector<std::string> texts = fakegl::Texts();
    for (const char* t : {"Game over", "High scores", "1.", "Anna", "12", "10.", "Bo", "3",
                          "Enter or N: new game, Escape: quit"})
        EXPECT_TRUE(Has(texts, t)) << t;
    EXPECT_FALSE(Has(texts, "*High scores"));
    // Columns line up: "Anna" and "Bo" start at one x, "1." and "10." too.
    auto xOf = [&](const std::string& t) {
        for (const fakegl::Call& c : calls)
            if (c.name == "glutBitmapString:" + t)
                return c.args[0];
        return -1.0;
    };
    EXPECT_EQ(xOf("Anna"), xOf("Bo"));
    EXPECT_EQ(xOf("1."), xOf("10."));
    EXPECT_LT(xOf("1."), xOf("Anna"));
}

// "c" starts again at once, in a game (paused too) and after a lost one: the game in
// play ends with its two lines and a new one of the same board begins.
TEST_F(PlayTest, StartAgainEndsTheGameAndStartsANewOne)
{
    const std::vector<std::string> kBig = {"-PLAY", "-NOFALL", "-DIM", "3", "3", "3", "5", "-MYPIECES", "1", "12"};
    for (const char* when : {"playing", "paused", "lost"}) {
        SCOPED_TRACE(when);
        StartUp(std::string(when) == "lost" ? kOneLayer : kBig);
        fakegl::elapsedMs = 1000;
        if (std::string(when) == "lost") {
            LoseTheGame();
            fakegl::elapsedMs += 1500;  // past the game-over screen's first second
        } else {
            Keyboard(' ', 0, 0);
            ASSERT_FALSE(BoardEmpty());
            if (std::string(when) == "paused")
                Keyboard('b', 0, 0);
        }
        testing::internal::CaptureStdout();
        Keyboard('c', 0, 0);
        std::string out = testing::internal::GetCapturedStdout();
        std::string closing = std::string(when) == "lost" ? "Game Over, Man!\n" : "Thanks for playing\n";
        EXPECT_EQ(out.find(closing + "Layers removed: 0, level: 0, pieces: "), 0u) << out;
        EXPECT_EQ(gameon, 1);
        EXPECT_FALSE(PlayGameIsOver());
        EXPECT_TRUE(BoardEmpty());
        EXPECT_EQ(PiecesLaid(), 0);
        EXPECT_EQ(DIM[0], std::string(when) == "lost" ? 4 : 3);
    }
}

// A new game asked for as the game's end is told starts once the lost game's screen is up.
TEST_F(PlayTest, ANewGameAskedForAtTheEndWaitsForTheEnd)
{
    StartUp(kOneLayer);
    Listening listening;
    HearWith([](const GameEvent& e) {
        if (e.what == Event::kGameEnded)
            NewGame();
    });
    testing::internal::CaptureStdout();
    LoseTheGame();
    EXPECT_TRUE(PlayGameIsOver());
    EXPECT_EQ(gameon, 0);
    EXPECT_TRUE(FireLatestOf(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 16), "Game Over, Man!\n");
    EXPECT_FALSE(PlayGameIsOver());
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(fakegl::Registered().keyboard, &Keyboard);
}

bool HasColor(const std::vector<fakegl::Call>& calls, float r, float g, float b)
{
    for (const fakegl::Call& c : calls)
        if (c.name == "glColor4f" && c.args.size() == 4 && std::abs(c.args[0] - r) < 1e-6 &&
            std::abs(c.args[1] - g) < 1e-6 && std::abs(c.args[2] - b) < 1e-6 && c.args[3] > 0)
            return true;
    return false;
}

// A refused move flashes the piece's edges for a moment; a move that is made does not.
TEST_F(PlayTest, ARefusedMoveFlashes)
{
    StartUp({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "12"});
    Keyboard('3', 0, 0);
    EXPECT_FALSE(HasColor(draw::Record(Display), 1.0f, 0.3f, 0.2f));
    Keyboard('6', 0, 0);  // the board is one cell wide
    fakegl::ClearCalls();
    Display();
    EXPECT_TRUE(HasColor(fakegl::Calls(), 1.0f, 0.3f, 0.2f));
    unsigned int ends = fakegl::Timers().back().ms;
    EXPECT_GT(ends, 0u);
    fakegl::elapsedMs += static_cast<int>(ends);
    EXPECT_FALSE(HasColor(draw::Record(Display), 1.0f, 0.3f, 0.2f));
}

// A layer that goes fades where it was, in frames the fade asks for, for about a
// third of a second; the game has already gone on.
TEST_F(PlayTest, ARemovedLayerFades)
{
    StartUp({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    ASSERT_TRUE(RunIdle());
    EXPECT_EQ(LayersRemoved(), 1);
    EXPECT_TRUE(BoardEmpty());
    EXPECT_TRUE(HasColor(draw::Record(Display), 1.0f, 1.0f, 0.8f));
    fakegl::ClearCalls();
    for (int t = 30; t <= 400; t += 30) {
        fakegl::elapsedMs = t;
        if (!FireLatestOf(30))
            break;
    }
    EXPECT_GE(Redraws(), 10u);
    EXPECT_FALSE(HasColor(draw::Record(Display), 1.0f, 1.0f, 0.8f));
}

// Each quadrant names its axes, each in the colour the board's frame gives it in that
// view (the wall along it, the fall axis' edge), and the axis it leaves out in grey.
TEST_F(PlayTest, EachQuadrantNamesItsAxesInTheFrameColours)
{
    StartUp({"-PLAY", "-NOFALL"});
    std::vector<fakegl::Call> calls = draw::Record(Display);
    struct Part {
        std::string text;
        std::array<double, 3> colour;
    };
    std::vector<Part> parts;
    std::array<double, 3> colour = {0, 0, 0};
    bool labels = false;
    for (const fakegl::Call& c : calls) {
        if (c.name == "glColor3f")
            colour = {c.args[0], c.args[1], c.args[2]};
        if (c.name == "glutBitmapString:axes ")
            labels = true;
        if (labels && c.name.rfind("glutBitmapString:", 0) == 0)
            parts.push_back({c.name.substr(17), colour});
        if (parts.size() == 24)
            break;
    }
    const std::array<double, 3> grey = {0.6f, 0.6f, 0.6f}, light = {0.85f, 0.85f, 0.85f};
    const std::array<double, 3> red = {1.0f, 0.35f, 0.35f}, green = {0.35f, 1.0f, 0.35f}, blue = {0.45f, 0.6f, 1.0f};
    const std::vector<Part> want = {
        {"axes ", grey}, {"0 ", light}, {"1 ", light}, {"2", light}, {", not ", grey}, {"3", grey},
        {"axes ", grey}, {"3 ", blue},  {"0 ", green}, {"1", red},   {", not ", grey}, {"2", grey},
        {"axes ", grey}, {"2 ", red},   {"3 ", green}, {"0", blue},  {", not ", grey}, {"1", grey},
        {"axes ", grey}, {"1 ", blue},  {"2 ", green}, {"3", red},   {", not ", grey}, {"0", grey},
    };
    ASSERT_EQ(parts.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(parts[i].text, want[i].text) << i;
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(parts[i].colour[k], want[i].colour[k], 1e-6) << i << " " << parts[i].text;
    }
}

// The frame under -PLAY leaves the matrices and the attribute stack as it found them.
TEST_F(PlayTest, TheFrameLeavesTheStateBalanced)
{
    StartUp({"-PLAY", "-HINT"});
    for (int i = 0; i < 3; i++) {
        draw::Record(Display);
        EXPECT_EQ(fakegl::ModelviewDepth(), 1u);
        EXPECT_EQ(fakegl::ProjectionDepth(), 1u);
        EXPECT_EQ(fakegl::AttribDepth(), 0u);
        Keyboard('b', 0, 0);
    }
    std::vector<fakegl::Call> calls = draw::Record(Display);
    EXPECT_EQ(calls.back().name, "glutSwapBuffers");
}

// The heap in use, in bytes, once the stand-in has forgotten what it recorded: its
// record grows with every call, the game's own memory must not.
size_t HeapInUse()
{
    fakegl::ClearCalls();
    fakegl::Calls().shrink_to_fit();
    fakegl::Timers().clear();
    fakegl::Timers().shrink_to_fit();
    fakegl::Registrations().clear();
    fakegl::Registrations().shrink_to_fit();
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
#else
    return mallinfo2().uordblks;
#endif
}

// Two hundred games in one process, each lost and left with Enter: the heap holds no
// more after the two hundredth than after the second (under memcheck, nothing leaks).
TEST(PlayGamesTest, TwoHundredGamesTakeNoMoreMemoryThanTwo)
{
    srandom(1);
    StartUp({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "2", "12", "11"});
    testing::internal::CaptureStdout();
    size_t afterTwo = 0;
    for (int game = 1; game <= 200; game++) {
        while (gameon != 0) {
            Keyboard(' ', 0, 0);
            RunIdle();
            Display();
            fakegl::ClearCalls();
        }
        Display();
        fakegl::ClearCalls();
        fakegl::Timers().clear();
        fakegl::Registrations().clear();
        fakegl::elapsedMs += 1500;
        fakegl::Registered().keyboard('\r', 0, 0);
        if (game == 2)
            afterTwo = HeapInUse();
    }
    size_t afterAll = HeapInUse();
    std::string out = testing::internal::GetCapturedStdout();
    // The figure wavers by a kilobyte or so from game to game (the texts' and the streams'
    // buffers); a game that kept as much as one cell would add up to far more.
    EXPECT_LE(afterAll, afterTwo + 8192) << "after 2 games " << afterTwo << " bytes, after 200 " << afterAll;
    size_t pairs = 0;
    for (size_t at = out.find("Game Over, Man!\nLayers removed: "); at != std::string::npos;
         at = out.find("Game Over, Man!\nLayers removed: ", at + 1))
        pairs++;
    EXPECT_EQ(pairs, 200u);
    FreeGlobals();
    fakegl::Reset();
}

}  // namespace
