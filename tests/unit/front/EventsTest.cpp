// What the rules tell the capabilities: each outcome once, after the board has
// decided it, with the reason for a refusal; heard by the tests' own capability.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "EventLog.h"
#include "FakeGL.h"
#include "Main.h"

namespace {

class EventsTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::string command = std::string("rm -rf '") + std::getenv("XDG_DATA_HOME") + "/vierfall'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override
    {
        ListenToEvents(false);
        ControlTest::TearDown();
    }

    // The game started afresh with args, and heard from then on.
    void Start(std::vector<std::string> args)
    {
        ListenToEvents(false);
        StartUp(args);
        ListenToEvents(true);
    }

    static void Keys(const std::string& keys)
    {
        for (char k : keys)
            Keyboard(static_cast<unsigned char>(k), 0, 0);
    }

    static void RunIdle()
    {
        if (void (*idle)() = fakegl::Registered().idle)
            idle();
    }
};

void Fill(int x0, int x1, int x2, int x3)
{
    int pos[4] = {x0, x1, x2, x3};
    board->FillSpot(pos);
}

// A one-cell piece on a board two cells wide, one layer deep, walked into each side:
// the wall, the floor, the top (a wall from inside the board) and a cell of the pile,
// the same through the plain game's keys and through -PLAY's.
TEST_F(EventsTest, EachMoveIsToldWithWhatStoppedIt)
{
    for (const char* game : {"", "-PLAY"}) {
        SCOPED_TRACE(*game ? game : "plain");
        std::vector<std::string> args = {"-NOFALL", "-DIM", "2", "2", "2", "1", "-MYPIECES", "1", "12"};
        if (*game)
            args.insert(args.begin(), game);
        Start(args);
        Keys("6");  // from (1, 1, 1, 1): axis 0 ends at 1
        Keys("4");
        Keys("4");
        Keys("3");
        Keys("3");
        Keys("7");
        Fill(1, 1, 1, 0);
        Keys("6");
        Keys("2");
        EXPECT_EQ(HeardSince(),
                  "move refused 0+ wall\n"
                  "moved 0-\n"
                  "move refused 0- wall\n"
                  "stepped down\n"
                  "move refused 3- floor\n"
                  "move refused 3+ wall\n"
                  "move refused 0+ cell\n"
                  "moved 1-\n");
        EXPECT_EQ(CellsOf(dude), (Cells{{0, 0, 1, 0}})) << "a refused move left the piece where it was";
    }
}

// The column of four turned in the plane of axes 0 and 3: past the side of a board one
// cell wide, then on a wide board lowered to the floor, turned to lie, and turned on
// into the floor, and back up into a cell of the pile.
TEST_F(EventsTest, EachTurnIsToldWithWhatStoppedIt)
{
    Start({"-NOFALL", "-DIM", "1", "1", "1", "6", "-MYPIECES", "1", "4"});
    Keys("e");
    EXPECT_EQ(HeardSince(), "turn refused 03+ wall\n");

    Start({"-NOFALL", "-DIM", "4", "4", "4", "10", "-MYPIECES", "1", "4"});
    Keys(std::string(10, '3'));
    ForgetHeardEvents();
    Keys("d");
    Cells lying = CellsOf(dude);
    Keys("d");
    Fill(2, 2, 2, 3);
    Keys("e");
    EXPECT_EQ(HeardSince(),
              "turned 03-\n"
              "turn refused 03- floor\n"
              "turn refused 03+ cell\n");
    EXPECT_EQ(lying, (Cells{{0, 2, 2, 1}, {1, 2, 2, 1}, {2, 2, 2, 1}, {3, 2, 2, 1}}));
    EXPECT_EQ(CellsOf(dude), lying) << "a refused turn left the piece as it was";
}

// Two layers filled by one drop: the drop, the landing, then one removal of two layers
// and the level it brings, once: in the plain game's idle call, under -PLAY with the
// landing; no idle call after tells any of it again.
TEST_F(EventsTest, ADropThatFillsTwoLayersIsOneRemovalOfTwo)
{
    for (const char* game : {"", "-PLAY"}) {
        SCOPED_TRACE(*game ? game : "plain");
        std::vector<std::string> args = {"-DIM", "1", "1", "1", "2", "-MYPIECES", "1", "11"};
        if (*game)
            args.insert(args.begin(), game);
        Start(args);
        Keys(" ");
        std::string told = HeardSince();
        if (!*game) {
            EXPECT_EQ(told, "dropped 2\nlanded\n");
            Idle();
            told += HeardSince();
        }
        EXPECT_EQ(told, "dropped 2\nlanded\nlayers removed 2\nlevel 1\n");
        Idle();
        RunIdle();
        Idle();
        EXPECT_EQ(HeardSince(), "");
    }
}

// The pause and the resume, by the plain game's middle button, by -PLAY's key; a
// drop in the plain game's pause lays the piece down and plays on.
TEST_F(EventsTest, PauseAndResumeAreToldAsGameonTurns)
{
    Start({"-NOFALL", "-MYPIECES", "1", "12"});
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10);
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_EQ(HeardSince(), "paused\nresumed\n");
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    Keys(" ");
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(HeardSince(), "paused\ndropped 10\nlanded\nresumed\n");

    Start({"-PLAY", "-NOFALL", "-MYPIECES", "1", "12"});
    Keys("b");
    Keys(" ");  // nothing drops in -PLAY's pause
    Keys("b");
    EXPECT_EQ(HeardSince(), "paused\nresumed\n");
}

// -PLAY's game lost on a one-layer board: the first piece's layer goes, the second
// sticks out; the game enters the empty table first, and then its end is told.
TEST_F(EventsTest, ALostGameIsToldAndThenItsPlaceInTheTable)
{
    Start({"-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "1", "-MYPIECES", "2", "12", "11", "-SEED", "3"});
    testing::internal::CaptureStdout();
    Keys(" ");
    Keys(" ");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gameon, 0);
    EXPECT_EQ(HeardSince(),
              "dropped 1\nlanded\nlayers removed 1\n"
              "dropped 1\nlanded\ngame lost\nnew best 1\ngame ended\n");
}

}  // namespace
