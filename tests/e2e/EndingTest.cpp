// The endings of a game that the player does not choose, in the real program: a
// failed check during play, from a function key and from a drop, and the X display
// lost under the game. A failed check ends with its one error line, status 1 and no
// closing line; a lost display with a non-zero status and no closing line. (Escape,
// closing the window and a lost game are in the start-up tests.)

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const char* const kFailedCheck = "***Error: Piece doesn't fit on board\n";

// The banner alone: whatever the game printed before the game began, and nothing after.
std::string BannerOf(const std::string& out)
{
    const std::string last = "Options and the rest: see the README file.\n\n";
    size_t at = out.find(last);
    return at == std::string::npos ? "" : out.substr(0, at + last.size());
}

class EndingTest : public GameTest {
protected:
    void ExpectFailedCheck()
    {
        ASSERT_TRUE(game_.WaitExit(Millis(30000))) << "the game did not end; " << Output();
        EXPECT_TRUE(game_.Exit().exited && game_.Exit().code == 1) << game_.Exit().Describe();
        EXPECT_EQ(game_.Stderr(), kFailedCheck);
        EXPECT_NE(BannerOf(game_.Stdout()), "");
        EXPECT_EQ(game_.Stdout(), BannerOf(game_.Stdout())) << "printed after the failed check";
    }
};

// The five-cell Z needs three cells across; F8 picks it on a board two cells wide,
// after the piece in play has been laid down.
TEST_F(EndingTest, AFunctionKeyThatPicksAKindTooWideEndsInTheFailedCheck)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-NOFALL", "-DIM", "2", "2", "1", "6", "-MYPIECES", "2", "12", "11"}));
    game_.X().Key(XK_F8);
    ASSERT_NO_FATAL_FAILURE(ExpectFailedCheck());
}

// The two-by-two square does not fit one cell across; the dealing comes to it after
// a few single cells have been dropped.
TEST_F(EndingTest, ADropThatDealsAKindTooWideEndsInTheFailedCheck)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-NOFALL", "-DIM", "1", "1", "1", "10", "-MYPIECES", "2", "1", "12"}));
    bool ended = false;
    for (int drop = 0; drop < 30 && !ended; drop++) {
        game_.X().Key(XK_space);
        ended = game_.WaitExit(Millis(300));
    }
    ASSERT_TRUE(ended) << "30 drops did not deal the square; " << Output();
    ASSERT_NO_FATAL_FAILURE(ExpectFailedCheck());
}

// The game on an X server of its own, which is then stopped under it. The test's
// own connection to that server is closed first, so that only the game loses it.
TEST(LostDisplayTest, EndsWithANonZeroStatusAndNoClosingLine)
{
    std::string error;
    e2e::Xvfb server;
    ASSERT_TRUE(server.Start(1600, 1200, &error, false)) << error;
    std::unique_ptr<e2e::Process> game =
        e2e::Process::SpawnOn(server.DisplayName(), {e2e::VierfallBinary(), "-NOFALL"}, &error);
    ASSERT_TRUE(game) << error;
    {
        e2e::XDriver x;
        Window w = 0;
        ASSERT_NO_FATAL_FAILURE(WaitGameOn(x, server.DisplayName(), *game, &w));
    }
    server.Stop();

    ASSERT_TRUE(game->WaitExit(Millis(20000))) << "the game went on without its display";
    const e2e::ExitStatus& st = game->Exit();
    EXPECT_TRUE(st.exited && st.code != 0) << st.Describe();
    EXPECT_NE(BannerOf(game->Stdout()), "");
    EXPECT_EQ(game->Stdout(), BannerOf(game->Stdout())) << "a closing line after the display was lost";
}

}  // namespace
