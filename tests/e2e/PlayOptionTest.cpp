// -PLAY in the real window: the picture still with the pointer parked anywhere, a drag
// turning its own quadrant only, the entering piece seen in all four quadrants, the
// real pause, the game-over screen that outlasts a burst of space bars and starts a
// new game on Enter with one pair of closing lines per game, the idle CPU, and what
// the desktop reads from the window.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

using e2e::Rect;
const int kSize = e2e::kWindowSize;

const Rect kQuadrants[4] = {{"top left", 0, 0, 491, 491},
                            {"top right", 493, 0, 984, 491},
                            {"bottom left", 0, 493, 491, 984},
                            {"bottom right", 493, 493, 984, 984}};
// The HUD's corners and the next piece's picture, which change with the game and the clock.
const Rect kHud[] = {{"top left", 0, 0, 200, 60},
                     {"bottom left", 0, 925, 200, 984},
                     {"bottom right", 740, 925, 984, 984},
                     {"top right", 680, 0, 984, 175}};
const Rect kCentre = {"centre", 342, 392, 642, 592};

bool InHud(int x, int y)
{
    for (const Rect& r : kHud)
        if (r.Holds(x, y))
            return true;
    return false;
}

// Pixels of r that differ between a and b, the HUD's corners left out.
// The pixels of r that differ, the HUD's left out.
long OffHud(const e2e::Image& a, const e2e::Image& b, const Rect& r)
{
    return e2e::Differing(a, b, r, InHud);
}

const Rect kWhole = {"window", 0, 0, kSize - 1, kSize - 1};

// The StraightPiece's cyan (its colour word 0xFFFF00: no red, full green and blue).
long Cyan(const e2e::Image& img, const Rect& r)
{
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++) {
            e2e::Rgb c = img.At(x, y);
            n += !InHud(x, y) && c.r < 90 && c.g > 120 && c.b > 120 && c.g - c.b < 30 && c.b - c.g < 30;
        }
    return n;
}

class PlayOptionTest : public GameTest {
protected:
    void Keep(const e2e::Image& img, const std::string& name)
    {
        if (HasFailure())
            img.SavePng(name + ".png");
    }

    void Drag(int x0, int y0, int x1, int y1, int button = 1)
    {
        e2e::XDriver& x = game_.X();
        x.MoveTo(game_.Win(), x0, y0);
        x.ButtonDown(button);
        for (int i = 1; i <= 10; i++)
            x.MoveTo(game_.Win(), x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
        x.ButtonUp(button);
        x.Sync();
    }

    // The game's processor time so far, in clock ticks.
    long CpuTicks()
    {
        std::ifstream in("/proc/" + std::to_string(game_.Proc().Pid()) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; i++) {
            if (i == 14)
                utime = std::stol(f);
            if (i == 15)
                stime = std::stol(f);
        }
        return utime + stime;
    }
};

// The pointer off centre, then outside the window: nothing turns, nothing changes
// but the clock.
TEST_F(PlayOptionTest, ThePictureStaysWithThePointerParkedAnywhere)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY", "-NOFALL"}));
    game_.X().MoveTo(game_.Win(), 900, 80);
    e2e::Image first = Drawn();
    e2e::Image later = Later(3000);
    EXPECT_EQ(OffHud(first, later, kWhole), 0) << "the views turned with the pointer inside";
    game_.X().MoveTo(game_.Win(), 1250, 1150);  // below and to the right of the window
    e2e::Image outside = Later(3000);
    EXPECT_EQ(OffHud(first, outside, kWhole), 0) << "the views turned with the pointer outside";
    Key(XK_Escape);
    ExpectCleanExit();
    Keep(later, "play_parked");
}

TEST_F(PlayOptionTest, ADragTurnsItsQuadrantOnlyAndVPutsItBack)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY", "-NOFALL", "-MYPIECES", "1", "2"}));
    e2e::Image before = Drawn();
    Drag(200, 700, 280, 640);
    e2e::Image turned = Drawn();
    for (int q = 0; q < 4; q++) {
        long n = OffHud(before, turned, kQuadrants[q]);
        if (q == 2)
            EXPECT_GT(n, 500) << "the dragged view did not turn";
        else
            EXPECT_EQ(n, 0) << kQuadrants[q].name << " changed";
    }
    Key(XK_v);
    e2e::Image back = Drawn();
    EXPECT_LT(OffHud(before, back, kWhole), 40) << "v did not put the view back";
    Key(XK_Escape);
    ExpectCleanExit();
    Keep(turned, "play_dragged");
}

// A column of four enters above the board: from the first frame it shows in every
// quadrant under -PLAY; the plain game shows it only in the view without the fall axis.
TEST_F(PlayOptionTest, TheEnteringPieceShowsInAllFourQuadrants)
{
    for (bool play : {true, false}) {
        SCOPED_TRACE(play ? "-PLAY" : "without -PLAY");
        std::vector<std::string> args = {"-NOFALL", "-MYPIECES", "1", "4"};
        if (play)
            args.push_back("-PLAY");
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        e2e::Image first = g.X().Capture(g.Win());
        for (int q = 0; q < 4; q++) {
            long n = Cyan(first, kQuadrants[q]);
            if (play || q == 1)
                EXPECT_GT(n, 300) << kQuadrants[q].name;
            else
                EXPECT_EQ(n, 0) << kQuadrants[q].name;
        }
        if (HasFailure())
            first.SavePng(play ? "play_first.png" : "plain_first.png");
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
    }
}

TEST_F(PlayOptionTest, ThePauseHoldsThePieceAndShowsPausedLarge)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY", "-NOFALL", "-MYPIECES", "1", "2"}));
    e2e::Image running = Drawn();
    Key(XK_b);
    e2e::Image paused = Drawn();
    EXPECT_GT(OffHud(running, paused, kCentre), 1500) << "no large Paused";
    Key(XK_KP_Left);
    Key(XK_space);
    Key(XK_q);
    EXPECT_EQ(OffHud(paused, Drawn(), kWhole), 0) << "a key acted while paused";
    Key(XK_b);
    e2e::Image resumed = Drawn();
    EXPECT_LT(OffHud(running, resumed, kWhole), 40);
    Key(XK_Left);
    EXPECT_GT(OffHud(resumed, Drawn(), kWhole), 500) << "the key did nothing after the pause";
    Key(XK_Escape);
    ExpectCleanExit();
    Keep(paused, "play_paused");
}

// A column of four on a board of one layer rests above the top at once.
TEST_F(PlayOptionTest, TheGameOverScreenOutlastsSpaceBarsAndEnterStartsANewGame)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "1", "4"}));
    e2e::Image playing = Drawn();
    Key(XK_space);
    e2e::Image over = Drawn();
    EXPECT_GT(OffHud(playing, over, kCentre), 2000) << "no game-over screen";
    // A space bar still pressed, before and after the first second.
    for (int i = 0; i < 8; i++)
        Key(XK_space);
    WaitOutGameOversFirstSecond();
    for (int i = 0; i < 8; i++)
        Key(XK_space);
    e2e::Image stays = Drawn();
    ASSERT_TRUE(game_.Proc().Running()) << Output();
    EXPECT_EQ(OffHud(over, stays, kWhole), 0) << "a space bar acted on the game-over screen";
    EXPECT_EQ(game_.Stdout().find("Game Over"), std::string::npos);
    Key(XK_Return);
    e2e::Image again = Drawn();
    EXPECT_LT(OffHud(playing, again, kCentre), 40) << "no new game";
    ASSERT_TRUE(game_.Proc().WaitForStdout("Game Over, Man!\nLayers removed: ", Millis(2000))) << Output();
    Key(XK_space);
    ASSERT_FALSE(Drawn().Empty());  // lost again, its screen up
    WaitOutGameOversFirstSecond();
    Key(XK_Escape);
    ExpectCleanExit();
    std::string out = game_.Stdout();
    const std::string pair = "Game Over, Man!\nLayers removed: 0, level: 0, pieces: 1, time: 0:0[0-9]\n";
    EXPECT_TRUE(std::regex_search(out, std::regex("\n\n" + pair + pair + "$"))) << out;
    Keep(over, "play_game_over");
}

// Nothing happening: well below a tenth of a core (the benchmark measures the figure).
TEST_F(PlayOptionTest, IdleTakesLittleProcessorTime)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY"}));
    ASSERT_FALSE(Drawn().Empty());  // the start's work done
    long before = CpuTicks();
    Pause(3000);  // the length of the measure
    long used = CpuTicks() - before;
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    EXPECT_LT(used, ticksPerSecond * 3 / 10) << used << " ticks in 3 s";
    Key(XK_Escape);
    ExpectCleanExit();
}

// -AUTOPLAY keeps its pace under -PLAY, where no idle callback runs: a timer for an
// interval, the idle callback for 0. The autoplayer lays pieces and removes layers.
TEST_F(PlayOptionTest, TheAutoplayerPlaysAtItsPace)
{
    for (const char* ms : {"30", "0"}) {
        SCOPED_TRACE(std::string("-AUTOPLAY ") + ms);
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, {"-PLAY", "-HINT", "-AUTOPLAY", ms, "-DIM", "2", "2", "2", "30",
                                              "-MYPIECES", "2", "12", "11", "-FALLTIME", "60", "0"}));
        Pause(4000);  // the length of the look at the pace
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
        std::smatch m;
        std::string out = g.Stdout();
        ASSERT_TRUE(std::regex_search(out, m, std::regex("Thanks for playing\nLayers removed: ([0-9]+), level: "
                                                         "[0-9]+, pieces: ([0-9]+), time: 0:0[0-9]\n$")))
            << out;
        EXPECT_GE(std::stoi(m[2]), 8) << "too few pieces laid";
        EXPECT_GE(std::stoi(m[1]), 1) << "no layer removed";
    }
}

// The hint's deep pink (1, 0.2, 0.6): its edges, and its faces over the dark board.
long Pink(const e2e::Image& img)
{
    long n = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            e2e::Rgb c = img.At(x, y);
            n += c.r >= 120 && c.g * 3 <= c.r && c.b * 4 >= c.r && c.b + 40 <= c.r;
        }
    return n;
}

// On a board where the hint comes from the search's thread, its answer is drawn when it
// arrives, with no event after it: the space bar deals a new piece, whose search takes
// a good part of a quarter of a second here, and the pause right after it stops the
// clock's frames; the hint must still appear. Without -HINT nothing is pink.
TEST_F(PlayOptionTest, TheWorkersHintIsDrawnWhenItArrives)
{
    for (bool hint : {true, false}) {
        SCOPED_TRACE(hint ? "-HINT" : "without -HINT");
        std::vector<std::string> args = {"-PLAY", "-NOFALL", "-DIM", "10", "10", "10", "24", "-MYPIECES", "1", "4"};
        if (hint)
            args.push_back("-HINT");
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        // The first piece's place drawn, or without -HINT a frame after the start.
        e2e::Image first = hint ? g.X().WaitPicture(
                                      g.Win(), [](const e2e::Image& now) { return Pink(now) > 100; }, Millis(15000))
                                : g.X().Redrawn(g.Win());
        g.X().Key(XK_space);
        g.X().Key(XK_b);
        g.X().Sync();
        // The keys' own frame, Paused large; after it the game is sent nothing more,
        // so the hint must come by itself.
        bool met = false;
        e2e::Image img = g.X().WaitPicture(
            g.Win(), [&](const e2e::Image& now) { return OffHud(first, now, kCentre) > 1500; }, Millis(15000), &met);
        ASSERT_TRUE(met) << "no pause";
        if (hint) {
            img = g.X().WaitPicture(g.Win(), [](const e2e::Image& now) { return Pink(now) > 100; }, Millis(15000));
        } else {
            // A look as long as the hint's search takes several times over, for a hint
            // that should not come, in a frame drawn after it.
            g.X().Sync();
            Pause(1500);
            img = g.X().Redrawn(g.Win());
        }
        if (hint)
            EXPECT_GT(Pink(img), 100);
        else
            EXPECT_EQ(Pink(img), 0);
        if (HasFailure())
            img.SavePng(hint ? "play_worker_hint.png" : "play_worker_nohint.png");
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
    }
}

TEST_F(PlayOptionTest, TheWindowCarriesItsClassIconAndProcess)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-PLAY", "-NOFALL"}));
    Display* dpy = game_.X().Dpy();
    XClassHint hint;
    ASSERT_TRUE(XGetClassHint(dpy, game_.Win(), &hint));
    EXPECT_STREQ(hint.res_name, "vierfall");
    EXPECT_STREQ(hint.res_class, "Vierfall");
    XFree(hint.res_name);
    XFree(hint.res_class);

    auto cardinals = [&](const char* name) {
        std::vector<unsigned long> values;
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, game_.Win(), XInternAtom(dpy, name, False), 0, 1 << 20, False, XA_CARDINAL,
                               &type, &format, &n, &after, &data) == Success &&
            data && format == 32) {
            const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
            values.assign(words, words + n);
        }
        if (data)
            XFree(data);
        return values;
    };
    std::vector<unsigned long> pid = cardinals("_NET_WM_PID");
    ASSERT_EQ(pid.size(), 1u);
    EXPECT_EQ(static_cast<pid_t>(pid[0]), game_.Proc().Pid());
    std::vector<unsigned long> icon = cardinals("_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 48 * 48 + 2u + 64 * 64);
    EXPECT_EQ(icon[0], 48u);
    EXPECT_EQ(icon[1], 48u);
    EXPECT_EQ(icon[2 + 48 * 48], 64u);
    long opaque = 0;
    for (size_t i = 2; i < 2 + 48 * 48; i++)
        opaque += ((icon[i] >> 24) & 0xFF) == 0xFF;
    EXPECT_GT(opaque, 300) << "the icon's pixels are missing";
    Key(XK_Escape);
    ExpectCleanExit();
}

}  // namespace
