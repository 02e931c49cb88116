// -HUD and -GHOST in the real window: the HUD's pixels in its corners and nowhere
// else, its counters and "Paused" changing with the game, the game-over screen that
// waits, the summary line, and the landing place's outline.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

using e2e::Differing;
using e2e::Rect;
const int kSize = e2e::kWindowSize;

// Where the HUD draws in the 985-pixel window: its four corners and "Paused".
const Rect kTopLeft = {"top left", 0, 0, 200, 60};
const Rect kBottomLeft = {"bottom left", 0, 925, 150, 984};
const Rect kBottomRight = {"bottom right", 785, 925, 984, 984};
const Rect kTopRight = {"top right", 700, 0, 984, 175};
const Rect kPaused = {"paused", 392, 0, 592, 40};
const Rect kHudAreas[] = {kTopLeft, kBottomLeft, kBottomRight, kTopRight, kPaused};
const Rect kCentre = {"centre", 392, 442, 592, 542};


long NonBlack(const e2e::Image& img, const Rect& r)
{
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++)
            n += img.At(x, y) != e2e::Rgb();
    return n;
}

class HudTest : public GameTest {
protected:
    void Keep(const e2e::Image& img, const std::string& name)
    {
        if (HasFailure())
            img.SavePng(name + ".png");
    }
};

// The same game with and without -HUD: the pictures differ only where the HUD draws,
// and there they differ; without -HUD the corners are black.
TEST_F(HudTest, PixelsInTheCornersOnlyAndNoneWithoutHud)
{
    const std::vector<std::string> args = {"-NOFALL", "-MYPIECES", "1", "5"};
    ASSERT_NO_FATAL_FAILURE(Start(args));
    e2e::Image plain = Drawn();
    Key(XK_Escape);
    ExpectCleanExit();
    EXPECT_EQ(game_.Stdout().find("Layers removed"), std::string::npos);

    e2e::Game hudGame;
    std::vector<std::string> hudArgs = args;
    hudArgs.push_back("-HUD");
    ASSERT_NO_FATAL_FAILURE(StartGame(hudGame, hudArgs));
    e2e::Image hud = hudGame.X().Redrawn(hudGame.Win());
    ASSERT_EQ(hud.width, kSize);
    ASSERT_EQ(plain.width, kSize);

    long outside = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            bool inHud = false;
            for (const Rect& r : kHudAreas)
                inHud = inHud || r.Holds(x, y);
            if (!inHud && hud.At(x, y) != plain.At(x, y))
                outside++;
        }
    EXPECT_EQ(outside, 0) << "the HUD drew over the views";
    for (const Rect& r : {kTopLeft, kBottomLeft, kBottomRight, kTopRight}) {
        EXPECT_EQ(NonBlack(plain, r), 0) << r.name << " without -HUD";
        EXPECT_GT(Differing(plain, hud, r), 100) << r.name;
    }
    EXPECT_EQ(Differing(plain, hud, kPaused), 0) << "Paused while the game runs";
    hudGame.X().Key(XK_Escape);
    ASSERT_TRUE(hudGame.WaitExit());
    if (HasFailure()) {
        plain.SavePng("hud_plain.png");
        hud.SavePng("hud_with.png");
    }
}

// On a board of one cell a layer each drop removes a layer: the layer counter's
// corner changes with it and holds still without it; the summary counts it.
TEST_F(HudTest, LayerCounterChangesWhenALayerGoesAndTheSummaryIsExact)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-HUD", "-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "12"}));
    e2e::Image before = Drawn();
    e2e::Image still = Later(1200);
    EXPECT_EQ(Differing(before, still, kTopLeft), 0) << "the counters changed by themselves";
    Key(XK_space);
    e2e::Image after = Drawn();
    EXPECT_GT(Differing(before, after, kTopLeft), 20) << "the layers shown did not change";
    Key(XK_Escape);
    ExpectCleanExit();
    std::string out = game_.Stdout();
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\nThanks for playing\nLayers removed: 1, level: 0, pieces: 1, time: 0:0[0-9]\n$")))
        << out;
    Keep(after, "hud_layers");
}

TEST_F(HudTest, PausedAppearsAndGoesWithTheMiddleButton)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-HUD", "-MYPIECES", "1", "5"}));
    int c = kSize / 2;
    EXPECT_EQ(NonBlack(Drawn(), kPaused), 0);
    game_.X().Click(game_.Win(), c, c, 2);
    e2e::Image paused = Drawn();
    EXPECT_GT(NonBlack(paused, kPaused), 50) << "no Paused";
    game_.X().Click(game_.Win(), c, c, 2);
    EXPECT_EQ(NonBlack(Drawn(), kPaused), 0) << "Paused stayed";
    Key(XK_Escape);
    ExpectCleanExit();
    Keep(paused, "hud_paused");
}

// The ways out of the game-over screen: a key, a click, closing the window.
enum class Leave { kKey, kClick, kClose };

class GameOverWait : public HudTest, public testing::WithParamInterface<Leave> {};

// A column of four on a board of one layer rests above the top at once.
TEST_P(GameOverWait, TheLastPictureWaitsThenTheGameEndsAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-HUD", "-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "1", "4"}));
    e2e::Image playing = Drawn();
    Key(XK_space);
    e2e::Image over = Later(1500);
    ASSERT_TRUE(game_.Proc().Running()) << "the game ended without waiting; " << Output();
    EXPECT_EQ(game_.Stdout().find("Game Over"), std::string::npos);
    EXPECT_GT(Differing(playing, over, kCentre), 2000) << "no game-over screen";
    EXPECT_EQ(Differing(over, Later(500), kCentre), 0) << "the picture does not stay";
    switch (GetParam()) {
    case Leave::kKey: Key(XK_x); break;
    case Leave::kClick: game_.X().Click(game_.Win(), 100, 100, 1); break;
    case Leave::kClose: game_.X().CloseWindow(game_.Win()); break;
    }
    ExpectCleanExit();
    std::string out = game_.Stdout();
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\nGame Over, Man!\nLayers removed: 0, level: 0, pieces: 1, time: 0:0[0-9]\n$")))
        << out;
    Keep(over, "hud_game_over");
}

INSTANTIATE_TEST_SUITE_P(Ways, GameOverWait, testing::Values(Leave::kKey, Leave::kClick, Leave::kClose),
                         [](const testing::TestParamInfo<Leave>& info) {
                             return std::string(info.param == Leave::kKey     ? "key"
                                                : info.param == Leave::kClick ? "click"
                                                                              : "close");
                         });

// Near white: the ghost's edges (alpha 0.85 white) over the dark floor or black.
bool White(e2e::Rgb c)
{
    return c.r >= 180 && c.g >= 180 && c.b >= 180;
}

long CountWhite(const e2e::Image& img, const Rect& r)
{
    long n = 0;
    for (int y = r.y0; y <= r.y1; y++)
        for (int x = r.x0; x <= r.x1; x++)
            n += White(img.At(x, y));
    return n;
}

double PixelX(double units) { return (units + 5.01) / 10.02 * kSize; }
double PixelY(double units) { return (5.01 - units) / 10.02 * kSize; }

Rect Around(const char* name, double x0, double y0, double x1, double y1)
{
    const int slack = 3;
    return {name, static_cast<int>(PixelX(x0)) - slack, static_cast<int>(PixelY(y1)) - slack,
            static_cast<int>(PixelX(x1)) + slack, static_cast<int>(PixelY(y0)) + slack};
}

// A single cell above the middle of the empty board lands at (2, 2, 2, 0): its
// outline shows at that place in the views with the fall axis and nowhere else in
// them; without -GHOST nothing there is white.
TEST_F(HudTest, GhostOutlinesTheLandingPlace)
{
    // Cell 2 of 4 spans 0 to 0.45 units on axes 0 to 2; layer 0 spans -2.25 to -1.8.
    const Rect places[] = {
        Around("top left (axes 3, 0)", -2.5 - 2.25, 2.5 + 0.0, -2.5 - 1.8, 2.5 + 0.45),
        Around("bottom left (axes 2, 3)", -2.5 + 0.0, -2.5 - 2.25, -2.5 + 0.45, -2.5 - 1.8),
        Around("bottom right (axes 1, 2)", 2.5 + 0.0, -2.5 + 0.0, 2.5 + 0.45, -2.5 + 0.45),
    };
    const Rect quadrants[] = {{"q0", 0, 0, 491, 491}, {"q2", 0, 493, 491, 984}, {"q3", 493, 493, 984, 984}};
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "-GHOST" : "without -GHOST");
        std::vector<std::string> args = {"-NOFALL", "-MYPIECES", "1", "12"};
        if (ghost)
            args.push_back("-GHOST");
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        e2e::Image img = g.X().Redrawn(g.Win());
        for (int i = 0; i < 3; i++) {
            long at = CountWhite(img, places[i]);
            if (ghost) {
                EXPECT_GT(at, 40) << places[i].name;
                EXPECT_EQ(CountWhite(img, quadrants[i]), at) << "white outside the landing place, " << places[i].name;
            } else {
                EXPECT_EQ(CountWhite(img, quadrants[i]), 0) << places[i].name;
            }
        }
        if (HasFailure())
            img.SavePng(ghost ? "ghost_with.png" : "ghost_without.png");
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
        EXPECT_TRUE(g.Exit().exited && g.Exit().code == 0);
    }
}

// The summary follows only a closing line: a failed check during play prints neither.
TEST_F(HudTest, AFailedCheckPrintsNoSummary)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-HUD", "-NOFALL", "-DIM", "2", "2", "1", "6", "-MYPIECES", "2", "12", "11"}));
    Key(XK_space);
    ASSERT_FALSE(Drawn().Empty());  // the drop taken in before the kind is chosen
    Key(XK_F8);  // the five-cell Z does not fit two cells across
    ASSERT_TRUE(game_.WaitExit()) << "the game did not end; " << Output();
    EXPECT_TRUE(game_.Exit().exited && game_.Exit().code == 1) << game_.Exit().Describe();
    EXPECT_EQ(game_.Stderr(), "***Error: Piece doesn't fit on board\n");
    EXPECT_EQ(game_.Stdout().find("Layers removed"), std::string::npos) << Output();
    EXPECT_EQ(game_.Stdout().find("Thanks for playing"), std::string::npos) << Output();
}

// The display lost under a game that waits on its game-over screen: no closing line
// and no summary.
TEST(HudLostDisplayTest, ADisplayLostDuringTheWaitPrintsNoSummary)
{
    std::string error;
    e2e::Xvfb server;
    ASSERT_TRUE(server.Start(1600, 1200, &error, false)) << error;
    std::unique_ptr<e2e::Process> game = e2e::Process::SpawnOn(
        server.DisplayName(),
        {e2e::VierfallBinary(), "-HUD", "-GHOST", "-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "1", "4"}, &error);
    ASSERT_TRUE(game) << error;
    {
        e2e::XDriver x;
        Window w = 0;
        ASSERT_NO_FATAL_FAILURE(WaitGameOn(x, server.DisplayName(), *game, &w));
        x.Focus(w);
        x.Key(XK_space);  // the column of four rests above the one layer
        x.Sync();
        Pause(1000);  // a look: a game that did not wait would have ended by now
        ASSERT_FALSE(x.Redrawn(w).Empty()) << "the game drew nothing after the look";
        ASSERT_TRUE(game->Running()) << "the game did not wait; stdout:\n" << game->Stdout();
    }
    server.Stop();
    ASSERT_TRUE(game->WaitExit(Millis(20000))) << "the game went on without its display";
    EXPECT_TRUE(game->Exit().exited && game->Exit().code != 0) << game->Exit().Describe();
    EXPECT_EQ(game->Stdout().find("Game Over"), std::string::npos) << game->Stdout();
    EXPECT_EQ(game->Stdout().find("Layers removed"), std::string::npos) << game->Stdout();
}

}  // namespace
