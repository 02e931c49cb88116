/*
 * Checks what pointer input does to the four rotors, against a fake GLUT that records calls and
 * timers and supplies window size and modifier keys. The first table tests the split of the window
 * into quadrants alone, needing no game. The second starts the game, sends a list of button events
 * through Mouse, then compares rotor flags, pause state and armed timers with the row. The last
 * two tests cover a resized window and pointer motion. The fake's state is global, so size and
 * modifiers must be set before the call that reads them.
 */
#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <array>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "Inspect.h"
#include "Main.h"
#include "Rotor.h"

namespace {

struct QuadCase {
    int width;
    int height;
    int x;
    int y;
    int quad;
};

// Lets GoogleTest print the parameter readably when a case fails; without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const QuadCase& c)
{
    return os << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")";
}

class MyQuadTest : public testing::TestWithParam<QuadCase> {
protected:
    // The window size lives in the fake's global state, so it is reset on both sides of a test and
    // no size leaks into another.
    void SetUp() override { fakegl::Reset(); }
    void TearDown() override { fakegl::Reset(); }
};

TEST_P(MyQuadTest, SplitsAtTheTruncatedHalves)
{
    fakegl::windowWidth = GetParam().width;
    fakegl::windowHeight = GetParam().height;
    EXPECT_EQ(MyQuad(GetParam().x, GetParam().y), GetParam().quad);
}

// A coordinate equal to the truncated half still belongs to the left or top. 985 / 2 is 492, so x
// = 492 is left and 493 is right; right adds 1 and bottom adds 2 to the quadrant. The point (400,
// 100) is in quadrant 0 of 985 x 985 but in 1 of 600 x 400, where the half is 300.
INSTANTIATE_TEST_SUITE_P(Table, MyQuadTest, testing::Values(
    QuadCase{985, 985, 492, 492, 0}, QuadCase{985, 985, 493, 492, 1},
    QuadCase{985, 985, 492, 493, 2}, QuadCase{985, 985, 493, 493, 3},
    QuadCase{985, 985, 0, 0, 0},     QuadCase{985, 985, 984, 984, 3},
    QuadCase{600, 400, 300, 200, 0}, QuadCase{600, 400, 301, 200, 1},
    QuadCase{600, 400, 300, 201, 2}, QuadCase{600, 400, 301, 201, 3},
    QuadCase{600, 400, 400, 100, 1}, QuadCase{985, 985, 400, 100, 0},
    QuadCase{1, 1, 0, 0, 0},         QuadCase{1, 1, 1, 1, 3}),
    [](const testing::TestParamInfo<QuadCase>& i) {
        const QuadCase& c = i.param;
        // Test names may hold only letters, digits and underscores and must be unique, so size and
        // point are joined, as in 985x985_at_492_492.
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "_at_" + std::to_string(c.x) + "_" +
               std::to_string(c.y);
    });

struct Event {
    int button;
    int state;
    int quad;  // the event is at the middle of this quadrant of the 985 x 985 window
    int modifiers;
};

// Flags of one rotor: left, right, shift, active.
using Flags = std::array<int, 4>;

struct MouseCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<Event> events;
    // Expected flags after the last event, indexed by quadrant; states in between are not
    // compared.
    std::array<Flags, 4> rotors;
    int gameon;
    size_t timers;  // armed in all, the one from start-up included
};

std::ostream& operator<<(std::ostream& os, const MouseCase& c) { return os << c.name; }

const int L = GLUT_LEFT_BUTTON;
const int M = GLUT_MIDDLE_BUTTON;
const int Rb = GLUT_RIGHT_BUTTON;
const int Down = GLUT_DOWN;
const int Up = GLUT_UP;
// Modifiers are bits, so a row can combine them, as in Ctrl | Shift.
const int Ctrl = GLUT_ACTIVE_CTRL;
const int Shift = GLUT_ACTIVE_SHIFT;
const int Alt = GLUT_ACTIVE_ALT;

// The state of a rotor after start-up: nothing pressed, and active.
const Flags Idle = {0, 0, 0, 1};
const Flags Off = {0, 0, 0, 0};

// Presses mark one rotor, while a release clears its button and shift on all four. In
// LeftReleaseKeepsRightFlags rotor 0 goes from {0, 1, 1, 1} to {1, 1, 1, 1} and ends at {0, 1, 0,
// 1}. Each plain middle press flips the sign of gameon and, with automatic falling, arms one more
// timer: two presses give 1 and 3 timers, counting the one from start-up.
const std::vector<MouseCase> kMouse = {
    {"LeftPressMarksTheRotorUnderThePointer", {}, {{L, Down, 3, 0}},
     {{Idle, Idle, Idle, {1, 0, 0, 1}}}, 1, 1},
    {"RightPressMarksTheRotorUnderThePointer", {}, {{Rb, Down, 2, 0}},
     {{Idle, Idle, {0, 1, 0, 1}, Idle}}, 1, 1},
    {"OtherModifiersActAsNone", {}, {{L, Down, 0, Ctrl | Shift}, {Rb, Down, 1, Alt}, {L, Down, 2, Alt | Ctrl}},
     {{{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, Idle}}, 1, 1},
    {"ShiftLeftMarksButtonAndShift", {}, {{L, Down, 1, Shift}},
     {{Idle, {1, 0, 1, 1}, Idle, Idle}}, 1, 1},
    {"ShiftRightMarksButtonAndShift", {}, {{Rb, Down, 3, Shift}},
     {{Idle, Idle, Idle, {0, 1, 1, 1}}}, 1, 1},
    {"LeftReleaseAnywhereClearsLeftAndShiftOnAll", {}, {{L, Down, 1, Shift}, {L, Down, 2, 0}, {L, Up, 3, 0}},
     {{Idle, Idle, Idle, Idle}}, 1, 1},
    {"LeftReleaseKeepsRightFlags", {}, {{Rb, Down, 0, Shift}, {L, Down, 0, 0}, {L, Up, 0, Ctrl}},
     {{{0, 1, 0, 1}, Idle, Idle, Idle}}, 1, 1},
    {"RightReleaseClearsRightAndShiftKeepsLeft", {}, {{L, Down, 1, Shift}, {Rb, Down, 1, 0}, {Rb, Up, 2, 0}},
     {{Idle, {1, 0, 0, 1}, Idle, Idle}}, 1, 1},
    {"MiddleReleaseChangesNothing", {}, {{L, Down, 1, Shift}, {M, Up, 1, 0}},
     {{Idle, {1, 0, 1, 1}, Idle, Idle}}, 1, 1},
    {"ControlLeftMakesTheOnlyActiveView", {}, {{L, Down, 2, Ctrl}},
     {{Off, Off, Idle, Off}}, 1, 1},
    {"ControlLeftAgainMovesTheActiveView", {}, {{L, Down, 1, Ctrl}, {L, Down, 2, Ctrl}},
     {{Off, Off, Idle, Off}}, 1, 1},
    {"MultiturnControlLeftAddsTheView", {"-MULTITURN"}, {{Rb, Down, 0, Ctrl}, {L, Down, 1, Ctrl}, {L, Down, 2, Ctrl}},
     {{Off, Idle, Idle, Off}}, 1, 1},
    {"MultiturnControlLeftKeepsAllActive", {"-MULTITURN"}, {{L, Down, 2, Ctrl}},
     {{Idle, Idle, Idle, Idle}}, 1, 1},
    {"ControlRightDeactivatesAll", {}, {{Rb, Down, 3, Ctrl}},
     {{Off, Off, Off, Off}}, 1, 1},
    {"ControlMiddleActivatesAllAndDoesNotPause", {}, {{Rb, Down, 3, Ctrl}, {M, Down, 0, Ctrl}},
     {{Idle, Idle, Idle, Idle}}, 1, 1},
    {"ControlPressMarksNoButton", {}, {{L, Down, 0, Ctrl}, {Rb, Down, 0, Ctrl}},
     {{Off, Off, Off, Off}}, 1, 1},
    {"ShiftMiddleDoesNothing", {}, {{M, Down, 0, Shift}},
     {{Idle, Idle, Idle, Idle}}, 1, 1},
    {"MiddlePausesAndArms", {}, {{M, Down, 0, 0}},
     {{Idle, Idle, Idle, Idle}}, -1, 2},
    {"MiddleTwiceResumesAndArmsAgain", {}, {{M, Down, 0, 0}, {M, Up, 0, 0}, {M, Down, 3, Alt}},
     {{Idle, Idle, Idle, Idle}}, 1, 3},
    {"MiddleWithoutAutomaticFallingArmsNothing", {"-NOFALL"}, {{M, Down, 0, 0}, {M, Down, 0, 0}, {M, Down, 0, 0}},
     {{Idle, Idle, Idle, Idle}}, -1, 0},
};

// As x, y; each point lies clearly on its side of the half at 492.
const int kCentre[4][2] = {{200, 200}, {700, 210}, {220, 720}, {730, 740}};

// ControlTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second testing::Test base.
class MouseTest : public ControlTest, public testing::WithParamInterface<MouseCase> {};

TEST_P(MouseTest, ButtonsSetTheRotorsAndThePause)
{
    const MouseCase& c = GetParam();
    StartUp(c.args);
    for (const Event& e : c.events) {
        // Cleared per event, so the count below belongs to this event alone.
        fakegl::ClearCalls();
        fakegl::modifiers = e.modifiers;
        int x = kCentre[e.quad][0];
        int y = kCentre[e.quad][1];
        Mouse(e.button, e.state, x, y);
        // One redraw request is expected even from events that change no flag, such as a middle
        // release.
        EXPECT_EQ(fakegl::Only({"glutPostRedisplay"}).size(), 1u);
        // The pointer position goes to all four rotors, not just the one under it.
        for (int q = 0; q < 4; q++) {
            EXPECT_EQ(Inspect::MouseX(*quadrant[q]), x);
            EXPECT_EQ(Inspect::MouseY(*quadrant[q]), y);
        }
    }
    for (int q = 0; q < 4; q++) {
        const Rotor& r = *quadrant[q];
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ((Flags{Inspect::LeftDown(r), Inspect::RightDown(r), Inspect::ShiftDown(r), Inspect::Active(r)}),
                  c.rotors[q]) << "rotor " << q;
    }
    EXPECT_EQ(gameon, c.gameon);
    EXPECT_EQ(fakegl::Timers().size(), c.timers);
    // No row sets -FALLTIME, so the timers armed by a pause carry the default period too.
    for (const fakegl::PendingTimer& t : fakegl::Timers())
        EXPECT_EQ(t.ms, 4000u);
}

INSTANTIATE_TEST_SUITE_P(Table, MouseTest, testing::ValuesIn(kMouse),
    [](const testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

using PointerTest = ControlTest;

TEST_F(PointerTest, ClickAfterAResizeGoesByTheNewHalves)
{
    StartUp();
    // The fake's size and the Reshape call are given the same values, as a real resize would do.
    fakegl::windowWidth = 600;
    fakegl::windowHeight = 400;
    Reshape(600, 400);
    Mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 400, 100);  // top left of 985 x 985, top right now
    EXPECT_EQ(Inspect::LeftDown(*quadrant[0]), 0);
    EXPECT_EQ(Inspect::LeftDown(*quadrant[1]), 1);
    // The halves are now 300 and 200: x = 300 is still left and y = 201 is already bottom, hence
    // quadrant 2.
    Mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 300, 201);
    EXPECT_EQ(Inspect::RightDown(*quadrant[2]), 1);
}

TEST_F(PointerTest, MotionMovesAllFourPointersAndRequestsNoFrame)
{
    StartUp();
    // Set directly on the rotor, to show further down that motion leaves a pressed button marked.
    quadrant[1]->MouseLeftDown();
    fakegl::ClearCalls();
    // Goes through the callbacks registered at start-up, so their registration is tested as well.
    fakegl::Registered().motion(12, 34);
    for (int q = 0; q < 4; q++) {
        EXPECT_EQ(Inspect::MouseX(*quadrant[q]), 12);
        EXPECT_EQ(Inspect::MouseY(*quadrant[q]), 34);
    }
    // A point outside the window is stored as it comes, without clamping.
    fakegl::Registered().passive(-5, 990);
    for (int q = 0; q < 4; q++) {
        EXPECT_EQ(Inspect::MouseX(*quadrant[q]), -5);
        EXPECT_EQ(Inspect::MouseY(*quadrant[q]), 990);
    }
    EXPECT_EQ(Inspect::LeftDown(*quadrant[1]), 1);
    // The calls were cleared before the first motion, so this covers both callbacks.
    EXPECT_TRUE(fakegl::Calls().empty());
}

}  // namespace
