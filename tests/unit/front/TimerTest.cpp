#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"

namespace {

using TimerTest = ControlTest;

// Fires the i-th timer armed so far, as GLUT would when its time has come.
void Fire(size_t i)
{
    // Taken as a copy, because the callback may arm another timer and so add to the list while it
    // runs. Fired timers stay in the list, so an index keeps its meaning and an old timer can be
    // fired late.
    fakegl::PendingTimer t = fakegl::Timers().at(i);
    t.fn(t.value);
}

// With no timer armed the index wraps round to a huge value and at() throws, so the test fails
// instead of firing nothing.
void FireLatest()
{
    Fire(fakegl::Timers().size() - 1);
}

// Asks the board alone: the falling piece doesn't count until it has been laid down.
int Taken(int x, int y, int z, int w)
{
    int pos[4] = {x, y, z, w};
    return !board->GoodSpot(pos);
}

// A whole click, press and release, which pauses a running game and resumes a paused one.
void MiddleClick()
{
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10);
}

// Index 3 is the fall axis. Every cell drops by the same amount, so their order is unchanged and
// the result can be compared directly with CellsOf.
Cells Lowered(Cells cells)
{
    for (auto& c : cells)
        c[3]--;
    return cells;
}

TEST_F(TimerTest, EachStepMovesThePieceDownOneLayerAndRearms)
{
    StartUp();
    Cells start = CellsOf(dude);
    Fire(0);
    EXPECT_EQ(CellsOf(dude), Lowered(start));
    // One timer from start-up and one armed by the step.
    ASSERT_EQ(fakegl::Timers().size(), 2u);
    EXPECT_EQ(fakegl::Timers()[1].ms, 4000u);
    EXPECT_EQ(fakegl::Timers()[1].fn, &Timer);
    FireLatest();
    EXPECT_EQ(CellsOf(dude), Lowered(Lowered(start)));
    EXPECT_EQ(fakegl::Timers().size(), 3u);
    EXPECT_TRUE(fakegl::Only({"glutPostRedisplay"}).empty()) << "the idle callback redraws, not the timer";
}

TEST_F(TimerTest, RefusedStepLaysThePieceDownAndDealsTheNext)
{
    // A board with a single layer and pieces of one cell: the piece starts at w = 1, just above
    // it, so the first step enters layer 0 and the second is refused by the floor.
    StartUp({"-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    FireLatest();                 // into layer 0
    EXPECT_FALSE(Taken(2, 2, 2, 0));
    FireLatest();                 // refused: lands
    EXPECT_TRUE(Taken(2, 2, 2, 0));
    // The new piece starts directly above the cell just filled. The refused step also arms a
    // timer, which makes three.
    EXPECT_EQ(CellsOf(dude), (Cells{{2, 2, 2, 1}})) << "a new piece above the top";
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(fakegl::Timers().size(), 3u);
}

// Two steps fill the only layer under the new piece, so the third is refused while that piece is
// still above the board. Only this third step runs in the child process, as it ends the program.
TEST_F(TimerTest, PieceRestingAboveTheTopEndsTheGame)
{
    StartUp({"-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    FireLatest();
    FireLatest();
    // The next piece can't enter the full top layer.
    EXPECT_EXIT((SendStdoutToStderr(), FireLatest()), testing::ExitedWithCode(0), "^Game Over, Man!\n$");
}

// The fall period as the game keeps it, in whole seconds and microseconds, beside the milliseconds
// given to GLUT. The microseconds may exceed a million: 2 s and 1062500 us together make 3.0625 s,
// cut to 3062 ms.
struct Period {
    int sec;
    int usec;
    unsigned int ms;
};

TEST_F(TimerTest, EverySpeedUpTakesSevenEighths)
{
    StartUp();
    // Seven eighths of 3 s is 2 s and 625000 us, and of 500000 us it is 437500; the sum is 2 s and
    // 1062500 us with no carry into the seconds. Fractions of a microsecond are dropped, as in
    // 1679687, so the rows depend on this exact way of calculating.
    const std::vector<Period> table = {{4, 0, 4000},          {3, 500000, 3500},    {2, 1062500, 3062},
                                       {1, 1679687, 2679},    {0, 2344726, 2344},   {0, 2051635, 2051},
                                       {0, 1795180, 1795}};
    for (size_t i = 0; i < table.size(); i++) {
        SCOPED_TRACE("after " + std::to_string(i) + " speed-ups");
        EXPECT_EQ(fallsec, table[i].sec);
        EXPECT_EQ(fallusec, table[i].usec);
        EXPECT_EQ(FallPeriod(), table[i].ms);
        FireLatest();
        EXPECT_EQ(fakegl::Timers().back().ms, table[i].ms) << "the next step is armed with the new period";
        // Sets the count of removed layers directly, so a speed-up needs no played layers. Idle
        // must use the count up, or the next call would speed up again.
        numremoved = 2;
        Idle();
        EXPECT_EQ(numremoved, 0);
    }
}

// A 1 x 1 x 1 board where every piece is one cell: each drop fills one layer.
const std::vector<std::string> kColumn = {"-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "12"};

TEST_F(TimerTest, OneLayerDoesNotSpeedUpASecondLaterDoes)
{
    // The first removed layer leaves the count at 1 and the period at 4 s, and an idle call with
    // nothing to remove changes neither. The second layer brings the count to 2: the period
    // becomes 3.5 s and the count starts again from 0.
    StartUp(kColumn);
    Keyboard(' ', 0, 0);
    Idle();
    EXPECT_EQ(numremoved, 1);
    EXPECT_FALSE(Taken(0, 0, 0, 0)) << "the layer was removed";
    EXPECT_EQ(FallPeriod(), 4000u);
    Idle();
    EXPECT_EQ(numremoved, 1);
    Keyboard(' ', 0, 0);
    Idle();
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(fallsec, 3);
    EXPECT_EQ(fallusec, 500000);
}

TEST_F(TimerTest, FourLayersAtOnceGiveOneSpeedUp)
{
    StartUp({"-DIM", "1", "1", "1", "10", "-MYPIECES", "1", "4"});  // a line of four along the fall axis
    Keyboard(' ', 0, 0);
    for (int w = 0; w < 4; w++)
        EXPECT_TRUE(Taken(0, 0, 0, w));
    Idle();
    for (int w = 0; w < 4; w++)
        EXPECT_FALSE(Taken(0, 0, 0, w));
    // Four layers are twice what a speed-up needs, but the count is cleared as a whole: the period
    // goes from 4 s to 3.5 s once, and the idle call below finds nothing left to use.
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(fallsec, 3);
    EXPECT_EQ(fallusec, 500000);
    Idle();
    EXPECT_EQ(fallsec, 3);
}

TEST_F(TimerTest, WithoutAutomaticFallingTheCountGrowsUntilPIsPressed)
{
    std::vector<std::string> args = kColumn;
    args.push_back("-NOFALL");
    StartUp(args);
    for (int i = 0; i < 3; i++) {
        Keyboard(' ', 0, 0);
        Idle();
    }
    // Without automatic falling the count passes 2 and the period stays as it was.
    EXPECT_EQ(numremoved, 3);
    EXPECT_EQ(FallPeriod(), 4000u);
    EXPECT_TRUE(fakegl::Timers().empty());
    // Turning falling on arms the timer with the old period. The next idle call then uses all
    // three counted layers for one speed-up, so only a later step is armed with 3500 ms.
    Keyboard('p', 0, 0);
    ASSERT_EQ(fakegl::Timers().size(), 1u);
    EXPECT_EQ(fakegl::Timers()[0].ms, 4000u);
    EXPECT_EQ(numremoved, 3) << "no speed-up before the next idle call";
    Idle();
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(FallPeriod(), 3500u);
}

TEST_F(TimerTest, PTwiceArmsExactlyOneTimerAndTheOldOneGoesStale)
{
    StartUp();
    Cells start = CellsOf(dude);
    // Switching off arms nothing and leaves the pending timer in the list; switching on arms a
    // second one. If the first still counted as valid, the piece would fall at double speed.
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 0);
    EXPECT_EQ(fakegl::Timers().size(), 1u);
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 1);
    ASSERT_EQ(fakegl::Timers().size(), 2u);
    EXPECT_EQ(fakegl::Timers()[1].ms, 4000u);
    Fire(0);  // the chain from start-up, superseded
    EXPECT_EQ(CellsOf(dude), start);
    EXPECT_EQ(fakegl::Timers().size(), 2u);
    Fire(1);
    EXPECT_EQ(CellsOf(dude), Lowered(start));
    EXPECT_EQ(fakegl::Timers().size(), 3u);
}

TEST_F(TimerTest, StepWithAutomaticFallingOffEndsTheChain)
{
    StartUp();
    Cells start = CellsOf(dude);
    Keyboard('p', 0, 0);
    // The pending timer still fires, but it neither moves the piece nor arms another.
    Fire(0);
    EXPECT_EQ(CellsOf(dude), start);
    EXPECT_EQ(fakegl::Timers().size(), 1u);
}

TEST_F(TimerTest, TimerFiringWhilePausedDoesNothingAndRearmsNothing)
{
    StartUp();
    Cells start = CellsOf(dude);
    MiddleClick();
    EXPECT_EQ(gameon, -1);
    ASSERT_EQ(fakegl::Timers().size(), 2u) << "the click arms a timer while automatic falling is on";
    // Neither the timer armed by the pausing click nor the one from start-up may move the piece or
    // extend the list while gameon is -1.
    FireLatest();
    Fire(0);
    EXPECT_EQ(CellsOf(dude), start);
    EXPECT_EQ(fakegl::Timers().size(), 2u);

    MiddleClick();
    EXPECT_EQ(gameon, 1);
    ASSERT_EQ(fakegl::Timers().size(), 3u);
    EXPECT_EQ(fakegl::Timers()[2].ms, 4000u);
    // Both older timers are fired after the resume, when the game runs again, so being paused no
    // longer stops them: they have to be recognised as out of date.
    Fire(0);
    Fire(1);
    EXPECT_EQ(CellsOf(dude), start) << "only the chain armed by the resume steps the piece";
    Fire(2);
    EXPECT_EQ(CellsOf(dude), Lowered(start));
    EXPECT_EQ(fakegl::Timers().size(), 4u);
}

TEST_F(TimerTest, IdleWhilePausedRemovesNothingButRedraws)
{
    StartUp(kColumn);
    Keyboard(' ', 0, 0);
    MiddleClick();
    // Forgets the calls made so far, so the single redraw counted below belongs to this idle call.
    fakegl::ClearCalls();
    Idle();
    EXPECT_TRUE(Taken(0, 0, 0, 0));
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(fakegl::Only({"glutPostRedisplay"}).size(), 1u);
    // The full layer was only waiting: the first idle call after the resume removes it and counts
    // it.
    MiddleClick();
    Idle();
    EXPECT_FALSE(Taken(0, 0, 0, 0));
    EXPECT_EQ(numremoved, 1);
}

}  // namespace
