#pragma once

// A test of one run of the real game in the test run's X server.

#include <gtest/gtest.h>

#include <X11/X.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "XDriver.h"

inline void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class GameTest : public testing::Test {
protected:
    // Starts the game and waits until its window shows a frame.
    void Start(const std::vector<std::string>& args)
    {
        std::string error;
        ASSERT_TRUE(game_.Launch(args, &error)) << error;
        ASSERT_TRUE(game_.WaitWindow()) << "no window; " << Output();
        ASSERT_FALSE(game_.X().WaitDrawn(game_.Win(), e2e::Millis(15000)).Empty()) << "nothing drawn; " << Output();
    }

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

    // The window's picture ms milliseconds after everything sent to it so far.
    e2e::Image After(int ms)
    {
        game_.X().Sync();
        Pause(ms);
        return Capture();
    }

    // One key, pressed and let go, and on its way to the game.
    void Key(KeySym k)
    {
        game_.X().Key(k);
        game_.X().Sync();
    }

    e2e::Game game_;
};
