// What runs at exit. GLUT registers its clean-up at exit in glutInit, and that
// clean-up destroys the window and calls the close callback; these tests register a
// stand-in for it before the start-up, as glutInit does, and end the process the
// ways a game ends.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"

namespace {

// GLUT's clean-up at exit, as far as the game sees it; it also says whether the
// falling piece is still set, which after a failed check it must not be.
void GlutCleanUp()
{
    std::fprintf(stderr, "clean-up: %s\n", dude ? "a piece" : "no piece");
    std::fflush(stderr);
    if (fakegl::Registered().close)
        fakegl::Registered().close();
}

void StartWithCleanUp(const std::vector<std::string>& args)
{
    std::atexit(GlutCleanUp);
    StartUp(args);
    SendStdoutToStderr();
}

struct FailedCheck {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> play;
};

std::ostream& operator<<(std::ostream& os, const FailedCheck& c) { return os << c.name; }

class ExitTest : public ControlTest, public testing::WithParamInterface<FailedCheck> {};

// The failed check ends the process: its one line, status 1, and the clean-up at
// exit ends no game (no closing line, nothing destroyed twice) and finds no piece
// half replaced.
TEST_P(ExitTest, AFailedCheckWhileTheNextPieceIsBuiltEndsNoGameAtExit)
{
    EXPECT_EXIT((StartWithCleanUp(GetParam().args), GetParam().play()), testing::ExitedWithCode(1),
                "^\\*\\*\\*Error: Piece doesn't fit on board\nclean-up: no piece\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExitTest,
    testing::Values(
        // F8 picks the five-cell Z on a board two cells wide.
        FailedCheck{"FunctionKey", {"-NOFALL", "-DIM", "2", "2", "1", "6", "-MYPIECES", "2", "12", "11"},
                    [] { SpecialKeyboard(GLUT_KEY_F8, 0, 0); }},
        // The drops come to the two-by-two square on a board one cell wide.
        FailedCheck{"Landing", {"-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "2", "1", "12"},
                    [] {
                        for (int drop = 0; drop < 30; drop++)
                            Keyboard(' ', 0, 0);
                    }}),
    [](const testing::TestParamInfo<FailedCheck>& info) { return std::string(info.param.name); });

using CloseTest = ControlTest;

// Closing the window during play ends the game once, and the clean-up at exit after
// it does not end it again.
TEST_F(CloseTest, ClosingTheWindowThanksThePlayerOnce)
{
    EXPECT_EXIT((StartWithCleanUp({"-NOFALL"}), fakegl::Registered().close()), testing::ExitedWithCode(0),
                "^Thanks for playing\nclean-up: no piece\n$");
}

}  // namespace
