// Start-up of the real program in a real X server: what it prints, its window,
// the ways a game ends, and the command lines it refuses.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// Launches the real game and compares its standard output, window and exit status with fixed
// expectations. Tests that reach a window use the GameTest fixture: Start, then Escape, a window
// close or drops to end the game, and a check of the exit before the final output is compared.
// Refused command lines open no game, so their parameterized test launches its own e2e::Game and
// waits for the exit. Expected output is joined from kBanner, a Report for an unknown argument and
// a closing line, so new wording in the program has to be repeated here.
const std::string kBanner =
    "\n"
    "\n"
    "Vierfall\n"
    "A falling-block puzzle in four dimensions, by the Vierfall developers.\n"
    "Move:  keypad 4 6 (axis 0), 2 8 (axis 1), 1 9 (axis 2), 3 7 (down, up),\n"
    "       or Left Right, Down Up, End Page Up, Page Down Home.\n"
    "Turn:  q w e r t y (+1) and a s d f g h (-1) in the planes 01 02 03 12 13 23;\n"
    "       Alt with 0 2 4 6 8 1 or with Left Right Page Up Page Down Home.\n"
    "Drop:  space.  Falling on/off: p.  Piece of kind n: Fn.  Quit: Escape.\n"
    "Views: the pointer off centre turns them, a button spins them; Control-click\n"
    "       picks the view that turns; the middle button pauses.\n"
    "Options and the rest: see the README file.\n"
    "\n";

const std::string kThanks = "Thanks for playing\n";

// The text opens with a blank line and ends with a newline, so reports can be joined in
// command-line order without separators.
std::string Report(const std::string& arg)
{
    return "\n"
           "The command line argument " +
           arg +
           " isn't recognized.\n"
           "Please see the README file for acceptable arguments.\n"
           "Thank you.  Have a nice day!\n";
}

using StartupTest = GameTest;

TEST_F(StartupTest, PrintsTheBannerAloneThenThanksForPlayingOnEscape)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(game_.Proc().WaitForStdout(kBanner, Millis(5000))) << Output();
    EXPECT_EQ(game_.Stdout(), kBanner);  // nothing more while the game runs

    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    EXPECT_EQ(game_.Stdout(), kBanner + kThanks);
}

TEST_F(StartupTest, OpensItsWindowTitledSizedAndPlaced)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(game_.X().Title(game_.Win()), "4-D Kubofall");
    e2e::Geometry g = game_.X().GetGeometry(game_.Win());
    // The middle of 985 pixels is 492, the point where the pause test in PlayTest.cpp clicks so
    // that no view turns; a new size has to be carried over there.
    EXPECT_EQ(g.width, 985);
    EXPECT_EQ(g.height, 985);
    EXPECT_EQ(g.x, 300);
    EXPECT_EQ(g.y, 0);

    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
}

// Only exact option texts are options; the values an option takes are never
// reported, even when they look like options; the options around an unknown
// argument still work and the game starts.
TEST_F(StartupTest, ReportsEachUnknownArgumentInOrderAndStarts)
{
    // Four arguments are unknown: -nofall has the wrong case, -NOFALLX a letter too many, NOFALL
    // no dash and - no name. -FALLTIME takes the two arguments after it, so the -NOFALL there is a
    // value and goes unreported; -MYPIECES reads the count 2, then 12 and 12.
    ASSERT_NO_FATAL_FAILURE(Start({"-nofall", "-DIM", "5", "5", "5", "12", "-NOFALLX", "-SHADEUNDER", "NOFALL",
                                   "-FALLTIME", "-NOFALL", "3", "-MYPIECES", "2", "12", "12", "-"}));
    const std::string expected = kBanner + Report("-nofall") + Report("-NOFALLX") + Report("NOFALL") + Report("-");
    ASSERT_TRUE(game_.Proc().WaitForStdout(expected, Millis(5000))) << Output();
    EXPECT_EQ(game_.Stdout(), expected);

    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    EXPECT_EQ(game_.Stdout(), expected + kThanks);
}

TEST_F(StartupTest, ClosingTheWindowEndsTheGameLikeEscape)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    game_.X().CloseWindow(game_.Win());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    EXPECT_EQ(game_.Stdout(), kBanner + kThanks);
}

// On a board of one layer the drops soon leave a piece resting above the top.
TEST_F(StartupTest, ALostGameSaysGameOverAndEndsWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-NOFALL", "-DIM", "4", "4", "4", "1"}));
    bool ended = false;
    for (int drop = 0; drop < 40 && !ended; drop++) {
        game_.X().Key(XK_space);
        // WaitExit paces the drops and notices the end in one step, so no further key is sent once
        // the game has exited; 40 waits of 250 ms bound the loop at about 10 s.
        ended = game_.WaitExit(Millis(250));
    }
    ASSERT_TRUE(ended) << "40 drops did not end the game; " << Output();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    EXPECT_EQ(game_.Stdout(), kBanner + "Game Over, Man!\n");
}

struct BadCommandLine {
    // Becomes part of the googletest name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<std::string> args;
    std::string message;            // after "***Error: "
    std::vector<std::string> unknown = {};  // arguments reported before the error
};

// googletest finds this by argument-dependent lookup and shows a failing case as its command line;
// it must stay in the namespace of the type.
void PrintTo(const BadCommandLine& c, std::ostream* os)
{
    *os << "vierfall";
    for (const std::string& arg : c.args)
        *os << " " << arg;
}

class BadCommandLineTest : public testing::TestWithParam<BadCommandLine> {};

// One error line naming what is wrong, status 1; never a signal, a hang, or a game.
TEST_P(BadCommandLineTest, EndsWithOneErrorLineAndStatusOne)
{
    const BadCommandLine& c = GetParam();
    e2e::Game game;
    std::string error;
    ASSERT_TRUE(game.Launch(c.args, &error)) << error;
    ASSERT_TRUE(game.WaitExit(Millis(20000))) << "still running; stdout:\n" << game.Stdout();
    // The exited flag is tested along with the code, so a death by signal is told apart from
    // status 1.
    EXPECT_TRUE(game.Exit().exited && game.Exit().code == 1) << game.Exit().Describe();
    EXPECT_EQ(game.Stderr(), "***Error: " + c.message + "\n");
    std::string reports;
    for (const std::string& arg : c.unknown)
        reports += Report(arg);
    // Reports go to stdout and the error to stderr: for -NOFALL -x -FALLTIME stdout holds the
    // banner and the report for -x.
    EXPECT_EQ(game.Stdout(), kBanner + reports);
}

const std::string kDimCount = "-DIM needs four values: -DIM d0 d1 d2 d3";
const std::string kDimRange = "-DIM values must be from 1 to 5962";
const std::string kPiecesList = "-MYPIECES needs a count and that many kinds: -MYPIECES n k1 ... kn";

// The values pick the check that has to refuse them: 99999999999 does not fit 32 bits yet must
// give the range message, while four times 5000 is within the range and fails for memory at 625
// trillion cells. MypiecesEndsEarly promises 3 kinds and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Startup, BadCommandLineTest,
    testing::Values(
        BadCommandLine{"DimEndsEarly", {"-DIM", "4", "4"}, kDimCount},
        BadCommandLine{"DimAlone", {"-DIM"}, kDimCount},
        BadCommandLine{"FalltimeEndsEarly", {"-FALLTIME", "3"}, "-FALLTIME needs two values: -FALLTIME seconds microseconds"},
        BadCommandLine{"MypiecesEndsEarly", {"-MYPIECES", "3", "1", "2"}, kPiecesList},
        BadCommandLine{"MypiecesAlone", {"-MYPIECES"}, kPiecesList},
        BadCommandLine{"DimZero", {"-DIM", "0", "4", "4", "10"}, kDimRange},
        BadCommandLine{"DimNegativeLayers", {"-DIM", "4", "4", "4", "-1"}, kDimRange},
        BadCommandLine{"DimTooLarge", {"-DIM", "4", "4", "4", "99999999999"}, kDimRange},
        BadCommandLine{"MypiecesCountZero", {"-MYPIECES", "0"}, "-MYPIECES needs a count of at least 1"},
        BadCommandLine{"MypiecesKindThirteen", {"-MYPIECES", "2", "1", "13"}, "-MYPIECES kinds must be from 1 to 12"},
        BadCommandLine{"MypiecesKindZero", {"-MYPIECES", "1", "0"}, "-MYPIECES kinds must be from 1 to 12"},
        // The last bad option is reached after a good one and an unknown argument.
        BadCommandLine{"AfterGoodOptions", {"-NOFALL", "-x", "-FALLTIME"},
                       "-FALLTIME needs two values: -FALLTIME seconds microseconds", {"-x"}},
        BadCommandLine{"GridTooLarge", {"-DIM", "5000", "5000", "5000", "5000"}, "Ran out of memory!!!"},
        BadCommandLine{"BoardNarrowerThanPiece", {"-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "1"},
                       "Piece doesn't fit on board"}),
    [](const testing::TestParamInfo<BadCommandLine>& info) { return std::string(info.param.name); });

}  // namespace
