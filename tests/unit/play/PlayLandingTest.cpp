// Two landings with nothing in between on the recording stand-in: under -PLAY the
// first one's full layers are gone and its speed-up made before the second drop
// acts; the plain game leaves both to its idle call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"
#include "Play.h"
#include "Stats.h"

namespace {

using PlayLandingTest = ControlTest;

// One cell fills the only layer of a one-cell board; the two-cell piece after it
// cannot enter, and where it comes to rest depends on whether that layer went first.
const std::vector<std::string> kOneCell = {"-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "2", "12", "11",
                                           "-SEED", "3"};

std::vector<std::string> With(std::vector<std::string> args, const std::string& first)
{
    args.insert(args.begin(), first);
    return args;
}

TEST_F(PlayLandingTest, UnderPlayTheLayerGoesBeforeTheNextDrop)
{
    StartUp(With(kOneCell, "-PLAY"));
    testing::internal::CaptureStdout();
    Keyboard(' ', 0, 0);
    EXPECT_EQ(LayersRemoved(), 1) << "the layer waits for the idle call";
    EXPECT_EQ(board->CheckBoard(), 0);
    Keyboard(' ', 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LayersRemoved(), 1);
    EXPECT_EQ(PiecesLaid(), 2);
    EXPECT_EQ(gameon, 0) << "the two-cell piece sticks out of a one-layer board";
    EXPECT_TRUE(PlayGameIsOver());
}

// Falling on, layers of one cell each: two landings with no idle call between them
// already count two layers and the level, and the fall period is the shorter one
// before the third piece is dealt its first fall step.
TEST_F(PlayLandingTest, UnderPlayTheSpeedUpComesWithTheLanding)
{
    StartUp({"-PLAY", "-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    Keyboard(' ', 0, 0);
    EXPECT_EQ(LayersRemoved(), 2);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(fallsec, 3);
    EXPECT_EQ(fallusec, 500000);
    EXPECT_EQ(FallPeriod(), 3500u);
}

// The plain game is as it always was: the landing leaves the full layer in the grid
// for the idle call, which removes it.
TEST_F(PlayLandingTest, ThePlainGameRemovesTheLayerInItsIdleCall)
{
    StartUp({"-NOFALL", "-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    int p[4] = {0, 0, 0, 0};
    EXPECT_EQ(board->GoodSpot(p), 0) << "the landed cell is still there";
    EXPECT_EQ(numremoved, 0);
    Idle();
    EXPECT_EQ(numremoved, 1);
    EXPECT_EQ(board->GoodSpot(p), 1);
}

}  // namespace
