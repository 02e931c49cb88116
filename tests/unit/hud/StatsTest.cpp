// The counters behind the HUD and the summary line: layers removed over speed-ups,
// the level, pieces laid down every way, playing time without the pauses.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardText.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"
#include "Stats.h"

namespace {

using StatsTest = ControlTest;

struct LayerCase {
    const char* name;
    bool autofall;
    std::vector<int> removals;  // layers filled before each idle call
    int layers;
    int level;
};

std::ostream& operator<<(std::ostream& out, const LayerCase& c)
{
    return out << c.name;
}

class LayerCount : public StatsTest, public testing::WithParamInterface<LayerCase> {};

// On a board of two cells a layer, each idle call removes the layers filled before it.
TEST_P(LayerCount, RunningTotalAndSpeedUps)
{
    const LayerCase& c = GetParam();
    std::vector<std::string> args = {"-HUD", "-DIM", "2", "1", "1", "12", "-MYPIECES", "1", "12"};
    if (!c.autofall)
        args.push_back("-NOFALL");
    StartUp(args);
    Idle();
    for (int n : c.removals) {
        std::vector<Spot> spots;
        for (int w = 0; w < n; w++)
            for (int x = 0; x < 2; x++)
                spots.push_back({x, 0, 0, w});
        Land(*board, spots);
        Idle();
        Idle();  // nothing more to remove
    }
    EXPECT_EQ(LayersRemoved(), c.layers);
    EXPECT_EQ(Level(), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCount,
    testing::Values(LayerCase{"one_layer", true, {1}, 1, 0}, LayerCase{"two_singles", true, {1, 1}, 2, 1},
                    LayerCase{"two_at_once", true, {2}, 2, 1}, LayerCase{"three_at_once", true, {3}, 3, 1},
                    LayerCase{"four_at_once", true, {4}, 4, 1}, LayerCase{"one_then_two", true, {1, 2}, 3, 1},
                    LayerCase{"four_then_two_then_one", true, {4, 2, 1}, 7, 2},
                    LayerCase{"no_fall_no_level", false, {2}, 2, 0}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(StatsTest, PausedTimeIsNotCounted)
{
    StartUp({"-HUD"});
    auto middle = [] {
        Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
        Mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10);
    };
    fakegl::elapsedMs = 5000;
    middle();  // pause
    fakegl::elapsedMs = 65000;
    TickClock();
    EXPECT_EQ(PlayedMillis(), 5000);
    middle();  // resume
    fakegl::elapsedMs = 72500;
    TickClock();
    EXPECT_EQ(PlayedMillis(), 12500);
    EXPECT_EQ(SummaryLine(), "Layers removed: 0, level: 0, pieces: 0, time: 0:12");
}

// A piece laid down while paused resumes the game (gameon takes the board's answer):
// the clock runs again from there.
TEST_F(StatsTest, ADropWhilePausedStartsTheClockAgain)
{
    StartUp({"-HUD", "-NOFALL"});
    fakegl::elapsedMs = 1000;
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    fakegl::elapsedMs = 4000;
    Keyboard(' ', 0, 0);
    ASSERT_EQ(gameon, 1);
    fakegl::elapsedMs = 6000;
    TickClock();
    EXPECT_EQ(PlayedMillis(), 3000);
}

TEST_F(StatsTest, PiecesLaidDownByFallingSpaceAndFKeys)
{
    StartUp({"-HUD", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    SpecialKeyboard(GLUT_KEY_F3, 0, 0);
    EXPECT_EQ(PiecesLaid(), 2);
    for (int i = 0; i < 20 && PiecesLaid() < 3; i++) {
        fakegl::PendingTimer t = fakegl::Timers().back();
        t.fn(t.value);
    }
    EXPECT_EQ(PiecesLaid(), 3);
    Keyboard('6', 0, 0);
    Keyboard('q', 0, 0);
    EXPECT_EQ(PiecesLaid(), 3) << "moves and turns lay nothing down";
}

TEST_F(StatsTest, ClockTextHasUnpaddedMinutesAndTwoDigitSeconds)
{
    const struct {
        long ms;
        const char* text;
    } cases[] = {{0, "0:00"}, {999, "0:00"}, {59999, "0:59"}, {60000, "1:00"}, {610500, "10:10"}, {3600000, "60:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClockText(c.ms), c.text) << c.ms;
}

// The line follows the closing line on each way the game ends, and only there.
TEST_F(StatsTest, SummaryFollowsTheClosingLine)
{
    StartUp({"-HUD", "-NOFALL", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    fakegl::elapsedMs = 75400;
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0),
                "^Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: 1:15\n$");
    EXPECT_EXIT((SendStdoutToStderr(), fakegl::Registered().close()), testing::ExitedWithCode(0),
                "^Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: 1:15\n$");
}

TEST_F(StatsTest, NoSummaryWithoutHudOrAfterAFailedCheck)
{
    StartUp({"-NOFALL", "-MYPIECES", "1", "12"});
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0), "^Thanks for playing\n$");
    // Kind 2 cannot be built on a one-cell board: the check ends the game when it is
    // dealt, after the first piece (kind 12) has been laid down.
    EXPECT_EXIT(
        {
            StartUp({"-HUD", "-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "2", "2", "12"});
            SendStdoutToStderr();
            for (int i = 0; i < 50; i++)
                Keyboard(' ', 0, 0);
        },
        testing::ExitedWithCode(1), "^\\*\\*\\*Error: Piece doesn't fit on board\n$");
}

}  // namespace
