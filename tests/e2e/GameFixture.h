#pragma once

// A test of one run of the real game in the test run's X server.

#include <gtest/gtest.h>

#include <X11/X.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XDriver.h"

inline void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The game-over screens of -PLAY and -HUD take no key in their first second. Called
// once the screen is known to be up (its picture or its table entry seen, both of
// which come after the second starts), it waits that second out, so that a key sent
// next is taken; what the key does is then waited for as ever.
inline void WaitOutGameOversFirstSecond()
{
    Pause(1001);
}

// The whole of a file, as its bytes; empty when there is none.
inline std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last n lines of text.
inline std::string LastLines(const std::string& text, int n)
{
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        at--;
    while (n-- > 0 && at != std::string::npos && at > 0)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

// Starts game with args and waits until its window shows a frame.
inline void StartGame(e2e::Game& game, const std::vector<std::string>& args)
{
    std::string error;
    ASSERT_TRUE(game.Launch(args, &error)) << error;
    ASSERT_TRUE(game.WaitWindow()) << "no window; stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_FALSE(game.X().WaitDrawn(game.Win(), e2e::Millis(15000)).Empty())
        << "nothing drawn; stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
}

// Connects x to display and waits until the window of game, started there, shows a
// frame; *w is that window.
inline void WaitGameOn(e2e::XDriver& x, const std::string& display, const e2e::Process& game, Window* w)
{
    std::string error;
    ASSERT_TRUE(x.Open(&error, display.c_str())) << error;
    *w = x.FindWindow(e2e::kGameTitle, e2e::Millis(15000));
    ASSERT_NE(*w, 0u) << "no window; stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_FALSE(x.WaitDrawn(*w, e2e::Millis(15000)).Empty());
}

class GameTest : public testing::Test {
protected:
    // Starts the game and waits until its window shows a frame.
    void Start(const std::vector<std::string>& args) { StartGame(game_, args); }

    // Waits for the end of the game and expects the normal end: status 0, nothing on
    // standard error.
    void ExpectCleanExit()
    {
        ASSERT_TRUE(game_.WaitExit()) << "the game did not end; " << Output();
        EXPECT_TRUE(game_.Exit().exited && game_.Exit().code == 0) << game_.Exit().Describe();
        EXPECT_EQ(game_.Stderr(), "");
    }

    // What the game has printed so far, for failure messages.
    std::string Output() const { return "stdout:\n" + game_.Stdout() + "\nstderr:\n" + game_.Stderr(); }

    e2e::Image Capture() { return game_.X().Capture(game_.Win()); }

    // The picture of a frame the game drew after taking in everything sent to it so far.
    e2e::Image Drawn() { return game_.X().Redrawn(game_.Win()); }

    // The same once the game has run ms more: the end of a look at what it does by
    // itself meanwhile (a fall, a clock, an end), in a frame drawn after the look.
    e2e::Image Later(int ms)
    {
        game_.X().Sync();
        Pause(ms);
        return Drawn();
    }

    // One key, pressed and let go, and on its way to the game.
    void Key(KeySym k)
    {
        game_.X().Key(k);
        game_.X().Sync();
    }

    e2e::Game game_;
};
