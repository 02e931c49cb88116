// SIGPIPE in the real game: sent by another process it ends the game as the signal
// does, with or without -PLAY; raised by the game's own write into a pipe nobody reads
// it does not, and the game ends as it would have (the lost display, whose X
// connection is such a write, is in the ending tests).

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const std::string kLastBannerLine = "Options and the rest: see the README file.\n\n";

std::unique_ptr<e2e::Process> Launch(const std::vector<std::string>& argv, e2e::XDriver& x, Window* w)
{
    std::string error;
    std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(argv, &error);
    EXPECT_TRUE(game) << error;
    const char* display = std::getenv("DISPLAY");
    EXPECT_TRUE(display);
    if (game && display)
        WaitGameOn(x, display, *game, w);
    return game;
}

class SigpipeFromOutside : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SigpipeFromOutside, EndsTheGameAsTheSignalDoes)
{
    std::vector<std::string> argv = {e2e::VierfallBinary()};
    argv.insert(argv.end(), GetParam().begin(), GetParam().end());
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch(argv, x, &w);
    ASSERT_TRUE(game);
    ASSERT_EQ(kill(game->Pid(), SIGPIPE), 0);
    ASSERT_TRUE(game->WaitExit(Millis(30000))) << "the game went on after SIGPIPE";
    EXPECT_TRUE(game->Exit().signaled && game->Exit().signal == SIGPIPE) << game->Exit().Describe();
    std::string out = game->Stdout();
    ASSERT_GE(out.size(), kLastBannerLine.size());
    EXPECT_EQ(out.substr(out.size() - kLastBannerLine.size()), kLastBannerLine) << "a line after the banner";
    EXPECT_EQ(game->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Options, SigpipeFromOutside,
                         testing::Values(std::vector<std::string>{"-NOFALL"},
                                         std::vector<std::string>{"-PLAY", "-NOFALL"}));

// Standard output into a pipe whose reader has gone: the closing line's write raises
// SIGPIPE in the game itself, which lets it go; Escape ends the game with status 0.
// (A handler that ended the game on every SIGPIPE would end it with the signal here,
// and on every lost display.)
TEST(SigpipeOfItsOwn, AWriteIntoAClosedPipeDoesNotEndTheGame)
{
    // The reader takes the banner's first byte, closes its end and says so; the
    // game's status is the pipeline's first.
    std::string command = "'" + e2e::VierfallBinary() +
                          "' -NOFALL | { head -c 1 >/dev/null; exec 0<&-; echo reader-gone; }; exit ${PIPESTATUS[0]}";
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch({"/bin/bash", "-c", command}, x, &w);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->WaitForStdout("reader-gone\n", Millis(30000))) << game->Stdout();
    x.Focus(w);
    x.Key(XK_Escape);
    x.Sync();
    ASSERT_TRUE(game->WaitExit(Millis(30000))) << game->Stderr();
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe();
    EXPECT_EQ(game->Stderr(), "");
}

}  // namespace
