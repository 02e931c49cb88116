// The computer player's search on a thread of its own, in the real program: on boards
// where one choice takes seconds, every ending is answered at once while a search
// runs, the window keeps drawing, and the thread is gone when the process ends.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const char* const kThanks = "Thanks for playing\n";

struct EndingCase {
    const char* name;
    std::vector<std::string> args;
    bool close;  // the window manager's close, else Escape
};

std::ostream& operator<<(std::ostream& os, const EndingCase& c)
{
    return os << c.name;
}

class WorkerEndingTest : public GameTest, public testing::WithParamInterface<EndingCase> {};

// 30 30 30 30 takes about half a minute a choice without the cap, 24 24 24 24 several
// seconds: the search is at work when the ending comes.
TEST_P(WorkerEndingTest, AnEndingWhileASearchRunsIsAnsweredAtOnce)
{
    const EndingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.args));
    // The window still draws: a move is seen while the search runs (which takes
    // seconds here; the frames come at once).
    e2e::Image before = Drawn();
    Key(XK_Right);
    Key(XK_Up);
    e2e::Image after = game_.X().WaitPicture(
        game_.Win(), [&](const e2e::Image& now) { return now.CountDifferent(before) > 0; }, Millis(3000));
    EXPECT_FALSE(after.Empty());
    EXPECT_GT(before.CountDifferent(after), 0) << "no frame after two moves";

    auto start = std::chrono::steady_clock::now();
    if (c.close)
        game_.X().CloseWindow(game_.Win());
    else
        Key(XK_Escape);
    ASSERT_TRUE(game_.WaitExit(Millis(10000))) << "the ending was not answered; " << Output();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(secs, 3.0) << "the ending waited for the search";
    EXPECT_TRUE(game_.Exit().exited && game_.Exit().code == 0) << game_.Exit().Describe();
    EXPECT_EQ(game_.Stderr(), "");
    const std::string out = game_.Stdout();
    ASSERT_GE(out.size(), std::string(kThanks).size());
    EXPECT_NE(out.find(kThanks), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, WorkerEndingTest,
    testing::Values(EndingCase{"HintEscape", {"-HINT", "-NOFALL", "-DIM", "30", "30", "30", "30"}, false},
                    EndingCase{"HintClose", {"-HINT", "-HUD", "-GHOST", "-NOFALL", "-DIM", "30", "30", "30", "30"}, true},
                    EndingCase{"AutoplayEscape", {"-AUTOPLAY", "0", "-DIM", "24", "24", "24", "24"}, false},
                    EndingCase{"AutoplayClose", {"-AUTOPLAY", "0", "-HUD", "-DIM", "24", "24", "24", "24"}, true}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
