#pragma once

// A test of the real game with data and settings directories of its own (dir_/data and
// dir_/config), driven by keys and watched by its window's pictures.

#include <gtest/gtest.h>

#include <X11/X.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

class HomeGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-e2e-home.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    // The game started with args and the test's directories (and env, NAME=value words,
    // added to its environment), its window drawn and focused. program, when given, is
    // the command that starts it in place of the program under test (another user's
    // copy, say).
    void Launch(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::vector<std::string>& program = {})
    {
        std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + dir_ + "/data",
                                          "XDG_CONFIG_HOME=" + dir_ + "/config"};
        argv.insert(argv.end(), env.begin(), env.end());
        if (program.empty())
            argv.push_back(e2e::VierfallBinary());
        argv.insert(argv.end(), program.begin(), program.end());
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        game_ = e2e::Process::Spawn(argv, &error);
        ASSERT_TRUE(game_) << error;
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display);
        ASSERT_NO_FATAL_FAILURE(WaitGameOn(x_, display, *game_, &win_));
        x_.Focus(win_);
    }

    void Key(KeySym k)
    {
        x_.Key(k);
        x_.Sync();
    }

    // The window once two captures a little apart agree.
    e2e::Image Settled()
    {
        e2e::Image last = x_.Capture(win_);
        for (int i = 0; i < 100; i++) {
            Pause(50);
            e2e::Image now = x_.Capture(win_);
            if (!now.Empty() && now.CountDifferent(last) == 0)
                return now;
            last = now;
        }
        ADD_FAILURE() << "the picture never settled";
        return last;
    }

    // The window once it differs from before by more than a few pixels, settled.
    e2e::Image Changed(const e2e::Image& before)
    {
        bool met = false;
        x_.WaitPicture(
            win_, [&](const e2e::Image& now) { return now.CountDifferent(before) > 40; }, e2e::Millis(15000), &met);
        if (met)
            return Settled();
        ADD_FAILURE() << "the picture did not change";
        return before;
    }

    std::string dir_;
    std::unique_ptr<e2e::Process> game_;
    e2e::XDriver x_;
    Window win_ = 0;
};
