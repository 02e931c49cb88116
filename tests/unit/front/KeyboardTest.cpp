/*
 * Drives the keyboard callbacks with keys and modifiers and compares the falling piece with a
 * reference piece that was moved directly. The table of keys runs through KeyTest, where each case
 * starts a roomy game, lowers the piece, sends one key and expects the cells that the case's Op
 * gives. The later tests cover keys that lay the piece down, pause, switch the automatic fall or
 * end the game. The game's globals and the fake GL's modifiers are shared, so a test starts the
 * game first and then sets the modifiers.
 */
#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"

namespace {

// What a key should do to the piece, done directly on a piece of the same kind.
struct Op {
    char type;  // 'T' translate, 'R' rotate, 'N' nothing
    // For 'T', a is the axis from 0 to 3 and b stays 0; for 'R', a and b are the two axes of the
    // plane of the turn.
    int a;
    int b;
    int sign;
};

const Op None = {'N', 0, 0, 0};
Op T(int axis, int sign) { return {'T', axis, 0, sign}; }
Op R(int a, int b, int sign) { return {'R', a, b, sign}; }

// An 'N' matches neither branch and leaves the piece as it is, which is how the table says that a
// key must do nothing.
void Apply(GenPiece* p, const Op& op)
{
    if (op.type == 'T')
        p->Translate(op.a, op.sign);
    else if (op.type == 'R')
        p->Rotate(op.a, op.b, op.sign);
}

// A chiral piece of four cells, low enough in a roomy board that every move and
// turn is allowed.
const int kKind = 7;
// The board is 9 cells wide on three axes and 30 levels deep. -NOFALL keeps the automatic fall
// from arming a timer, so KeyTest can demand that there are none.
const std::vector<std::string> kRoomy = {"-DIM", "9", "9", "9", "30", "-MYPIECES", "1", "7", "-NOFALL"};

// Fourteen levels down from the top of 30 leaves room above and below for a turn that involves
// axis 3. It returns void because ASSERT_TRUE can only be used in such a function.
void Lower(GenPiece* p)
{
    for (int i = 0; i < 14; i++)
        ASSERT_TRUE(p->Translate(3, -1));
}

// Needs a game started with kRoomy, so that the reference begins where dude began and has the same
// room. The falling piece is not yet part of the board, so the two can cover the same cells
// without one stopping the other. The reference is deleted here; only its cells are returned.
Cells Expected(const Op& op)
{
    GenPiece* ref = MakePiece(kKind);
    Lower(ref);
    Apply(ref, op);
    Cells cells = CellsOf(ref);
    delete ref;
    return cells;
}

struct KeyCase {
    const char* name;
    bool special;
    int key;
    int modifiers;
    Op op;
};

// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

const int Alt = GLUT_ACTIVE_ALT;
const int Shift = GLUT_ACTIVE_SHIFT;
const int Ctrl = GLUT_ACTIVE_CTRL;

// The modifiers count as a whole, not bit by bit. '6' alone moves the piece by +1 on axis 0, with
// Alt it turns it in the plane of axes 0 and 3, and with Alt and Shift it moves it again. '0'
// turns only with Alt, so AltShift0 expects nothing. A handler that looked at the Alt bit alone
// would fail these rows.
const std::vector<KeyCase> kKeys = {
    // Character keys, no modifier: the keypad moves and the letter turns.
    {"Key6", false, '6', 0, T(0, 1)},          {"Key4", false, '4', 0, T(0, -1)},
    {"Key8", false, '8', 0, T(1, 1)},          {"Key2", false, '2', 0, T(1, -1)},
    {"Key9", false, '9', 0, T(2, 1)},          {"Key1", false, '1', 0, T(2, -1)},
    {"Key7", false, '7', 0, T(3, 1)},          {"Key3", false, '3', 0, T(3, -1)},
    {"Key0", false, '0', 0, None},             {"Key5", false, '5', 0, None},
    {"KeyUpperP", false, 'P', 0, None},        {"KeyX", false, 'x', 0, None},
    {"KeyQ", false, 'q', 0, R(0, 1, 1)},       {"KeyW", false, 'w', 0, R(0, 2, 1)},
    {"KeyE", false, 'e', 0, R(0, 3, 1)},       {"KeyR", false, 'r', 0, R(1, 2, 1)},
    {"KeyT", false, 't', 0, R(1, 3, 1)},       {"KeyY", false, 'y', 0, R(2, 3, 1)},
    {"KeyA", false, 'a', 0, R(0, 1, -1)},      {"KeyS", false, 's', 0, R(0, 2, -1)},
    {"KeyD", false, 'd', 0, R(0, 3, -1)},      {"KeyF", false, 'f', 0, R(1, 2, -1)},
    {"KeyG", false, 'g', 0, R(1, 3, -1)},      {"KeyH", false, 'h', 0, R(2, 3, -1)},
    {"KeyUpperQ", false, 'Q', 0, None},
    // Alt alone: the digit turns; everything else does nothing.
    {"Alt0", false, '0', Alt, R(0, 1, 1)},     {"Alt2", false, '2', Alt, R(0, 1, -1)},
    {"Alt4", false, '4', Alt, R(0, 3, -1)},    {"Alt6", false, '6', Alt, R(0, 3, 1)},
    {"Alt8", false, '8', Alt, R(1, 2, 1)},     {"Alt1", false, '1', Alt, R(2, 3, 1)},
    {"Alt3", false, '3', Alt, None},           {"Alt5", false, '5', Alt, None},
    {"Alt7", false, '7', Alt, None},           {"Alt9", false, '9', Alt, None},
    {"AltQ", false, 'q', Alt, None},           {"AltH", false, 'h', Alt, None},
    {"AltSpace", false, ' ', Alt, None},
    // Alt with Shift or Control, or any other modifier: as with none.
    {"AltShift6", false, '6', Alt | Shift, T(0, 1)},  {"AltShift0", false, '0', Alt | Shift, None},
    {"AltShiftQ", false, 'q', Alt | Shift, R(0, 1, 1)},
    {"AltCtrl2", false, '2', Alt | Ctrl, T(1, -1)},   {"AltCtrlH", false, 'h', Alt | Ctrl, R(2, 3, -1)},
    {"AltCtrlShift4", false, '4', Alt | Ctrl | Shift, T(0, -1)},
    {"Shift8", false, '8', Shift, T(1, 1)},           {"Ctrl3", false, '3', Ctrl, T(3, -1)},
    {"CtrlShiftE", false, 'e', Ctrl | Shift, R(0, 3, 1)},
    // Special keys, no modifier: the navigation block moves like the keypad.
    {"Left", true, GLUT_KEY_LEFT, 0, T(0, -1)},       {"Right", true, GLUT_KEY_RIGHT, 0, T(0, 1)},
    {"Up", true, GLUT_KEY_UP, 0, T(1, 1)},            {"Down", true, GLUT_KEY_DOWN, 0, T(1, -1)},
    {"PageUp", true, GLUT_KEY_PAGE_UP, 0, T(2, 1)},   {"End", true, GLUT_KEY_END, 0, T(2, -1)},
    {"Home", true, GLUT_KEY_HOME, 0, T(3, 1)},        {"PageDown", true, GLUT_KEY_PAGE_DOWN, 0, T(3, -1)},
    {"Insert", true, GLUT_KEY_INSERT, 0, None},       {"ShiftKey", true, 112, 0, None},
    {"Value96", true, 96, 0, None},                   {"Value99", true, 99, 0, None},
    // Special keys with Alt alone.
    {"AltLeft", true, GLUT_KEY_LEFT, Alt, R(0, 1, -1)},       {"AltRight", true, GLUT_KEY_RIGHT, Alt, R(0, 1, 1)},
    {"AltPageUp", true, GLUT_KEY_PAGE_UP, Alt, R(2, 3, 1)},   {"AltPageDown", true, GLUT_KEY_PAGE_DOWN, Alt, R(2, 3, 1)},
    {"AltHome", true, GLUT_KEY_HOME, Alt, R(2, 3, -1)},
    {"AltValue96", true, 96, Alt, R(0, 2, 1)},                {"AltValue97", true, 97, Alt, R(1, 2, -1)},
    {"AltValue98", true, 98, Alt, R(0, 2, -1)},               {"AltValue99", true, 99, Alt, R(1, 2, 1)},
    {"AltUp", true, GLUT_KEY_UP, Alt, None},                  {"AltDown", true, GLUT_KEY_DOWN, Alt, None},
    {"AltEnd", true, GLUT_KEY_END, Alt, None},                {"AltInsert", true, GLUT_KEY_INSERT, Alt, None},
    // Alt with more: as with none.
    {"AltShiftLeft", true, GLUT_KEY_LEFT, Alt | Shift, T(0, -1)},
    {"AltCtrlHome", true, GLUT_KEY_HOME, Alt | Ctrl, T(3, 1)},
    {"AltCtrlValue96", true, 96, Alt | Ctrl, None},
    {"ShiftPageDown", true, GLUT_KEY_PAGE_DOWN, Shift, T(3, -1)},
};

class KeyTest : public ControlTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, MovesOrTurnsThePiece)
{
    const KeyCase& c = GetParam();
    StartUp(kRoomy);
    Lower(dude);
    GenPiece* piece = dude;
    // StartUp and the lowering may have asked for frames of their own; from here on only the key's
    // request is counted.
    fakegl::ClearCalls();
    fakegl::modifiers = c.modifiers;
    if (c.special)
        SpecialKeyboard(c.key, 0, 0);
    else
        Keyboard(static_cast<unsigned char>(c.key), 0, 0);
    // The same pointer shows that the key dealt no new piece. One frame is asked for even by a key
    // that does nothing.
    EXPECT_EQ(dude, piece);
    EXPECT_EQ(CellsOf(dude), Expected(c.op));
    EXPECT_EQ(fakegl::Only({"glutPostRedisplay"}).size(), 1u);
    EXPECT_TRUE(fakegl::Timers().empty());
    EXPECT_EQ(gameon, 1);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, KeyTest, testing::ValuesIn(kKeys),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

using KeyboardTest = ControlTest;

// The table above can only tell the actions apart if they give different cells.
TEST_F(KeyboardTest, EveryActionGivesTheTestPieceDifferentCells)
{
    // There are 21 actions: nothing, 4 axes by 2 signs, and 6 planes by 2 signs. If two gave the
    // same cells, a key bound to the wrong one of them would pass unnoticed.
    StartUp(kRoomy);
    std::vector<Op> ops = {None};
    for (int axis = 0; axis < 4; axis++)
        for (int sign : {1, -1})
            ops.push_back(T(axis, sign));
    for (int a = 0; a < 4; a++)
        for (int b = a + 1; b < 4; b++)
            for (int sign : {1, -1})
                ops.push_back(R(a, b, sign));
    std::vector<Cells> seen;
    for (const Op& op : ops) {
        Cells cells = Expected(op);
        for (const Cells& other : seen)
            ASSERT_NE(cells, other) << op.type << op.a << op.b << op.sign;
        seen.push_back(cells);
    }
}

TEST_F(KeyboardTest, SpaceDropsLaysDownAndDeals)
{
    StartUp({"-MYPIECES", "1", "7"});
    // The landing place is worked out while the board is still empty; after the key, the laid
    // cells would stop the reference higher up.
    GenPiece* ref = MakePiece(kKind);
    ref->Drop();
    Cells landed = CellsOf(ref);
    delete ref;
    Cells start = CellsOf(dude);
    Keyboard(' ', 0, 0);
    for (const auto& c : landed) {
        int pos[4] = {c[0], c[1], c[2], c[3]};
        // GoodSpot is false for a cell that the pile has taken.
        EXPECT_FALSE(board->GoodSpot(pos));
    }
    EXPECT_EQ(CellsOf(dude), start) << "a new piece at the top";
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(fakegl::Timers().size(), 1u) << "a drop arms no timer";
}

TEST_F(KeyboardTest, RefusedMoveDownDoesNotLayThePieceDown)
{
    StartUp({"-MYPIECES", "1", "12", "-NOFALL"});
    // The single cell starts at level 10, just above a board ten levels deep, so ten moves bring
    // it to level 0.
    for (int i = 0; i < 10; i++)
        Keyboard('3', 0, 0);
    EXPECT_EQ(CellsOf(dude), (Cells{{2, 2, 2, 0}}));
    GenPiece* piece = dude;
    Keyboard('3', 0, 0);
    SpecialKeyboard(GLUT_KEY_PAGE_DOWN, 0, 0);
    EXPECT_EQ(dude, piece);
    EXPECT_EQ(CellsOf(dude), (Cells{{2, 2, 2, 0}}));
    int pos[4] = {2, 2, 2, 0};
    // The cell under the piece is still free in the board: the two refused moves did not add it to
    // the pile.
    EXPECT_TRUE(board->GoodSpot(pos));
}

TEST_F(KeyboardTest, FunctionKeysLayThePieceDownAndDealTheirKind)
{
    for (int modifiers : {0, GLUT_ACTIVE_ALT, GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL}) {
        for (int n = 1; n <= 12; n++) {
            SCOPED_TRACE("F" + std::to_string(n) + " with modifiers " + std::to_string(modifiers));
            // A fresh game for each key gives an empty board, so the cell found taken below was
            // laid by this key. One cell out of 125 cannot complete a layer and vanish.
            StartUp({"-MYPIECES", "1", "12", "-DIM", "5", "5", "5", "10"});
            fakegl::modifiers = modifiers;
            // GLUT numbers F1 to F12 as 1 to 12, so n is both the key and the kind expected.
            SpecialKeyboard(n, 0, 0);
            int pos[4] = {2, 2, 2, 0};
            EXPECT_FALSE(board->GoodSpot(pos)) << "the old piece lies on the floor";
            EXPECT_EQ(KindOf(dude), n);
            EXPECT_EQ(gameon, 1);
            EXPECT_EQ(fakegl::Timers().size(), 1u);
        }
    }
}

TEST_F(KeyboardTest, F8DealsAZPieceOutsideTheDefaultSet)
{
    StartUp();
    // First makes sure that 8 is not in the list, so the piece can only have come from the key's
    // own choice.
    for (int j = 0; j < numpieces; j++)
        ASSERT_NE(mypieces[j], 8);
    SpecialKeyboard(GLUT_KEY_F8, 0, 0);
    EXPECT_EQ(KindOf(dude), 8);
    EXPECT_EQ(CellsOf(dude).size(), 5u);
}

TEST_F(KeyboardTest, KeysActWhilePausedAndALandingEndsThePause)
{
    StartUp({"-MYPIECES", "1", "7"});
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 1, 1);
    ASSERT_EQ(gameon, -1);
    // Counted after the pause, so that the landings below are measured against what was already
    // armed.
    size_t timers = fakegl::Timers().size();
    Keyboard('3', 0, 0);
    SpecialKeyboard(GLUT_KEY_LEFT, 0, 0);
    fakegl::modifiers = GLUT_ACTIVE_ALT;
    Keyboard('0', 0, 0);
    // Alt has to be released before the space below, since Alt with space does nothing.
    fakegl::modifiers = 0;
    GenPiece* ref = MakePiece(kKind);
    // The same three steps in the same order as the keys above: down, left on axis 0, then the
    // turn that Alt and '0' give.
    ref->Translate(3, -1);
    ref->Translate(0, -1);
    ref->Rotate(0, 1, 1);
    EXPECT_EQ(CellsOf(dude), CellsOf(ref));
    delete ref;
    Keyboard(' ', 0, 0);
    EXPECT_EQ(gameon, 1);
    // The game is already running again here, so this landing must leave gameon at 1 and not
    // toggle it.
    SpecialKeyboard(GLUT_KEY_F3, 0, 0);
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(fakegl::Timers().size(), timers) << "landing arms no timer";
}

TEST_F(KeyboardTest, PTogglesWhateverTheModifiers)
{
    StartUp({"-NOFALL"});
    fakegl::modifiers = GLUT_ACTIVE_ALT | GLUT_ACTIVE_SHIFT;
    // With -NOFALL the game starts without a timer. The first press turns the fall on and arms
    // one; the second turns it off, and that timer stays listed, so the count remains 1.
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 1);
    EXPECT_EQ(fakegl::Timers().size(), 1u);
    fakegl::modifiers = GLUT_ACTIVE_ALT;
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 0);
    Keyboard('P', 0, 0);
    EXPECT_EQ(AUTOFALL, 0);
    EXPECT_EQ(fakegl::Timers().size(), 1u);
}

using KeyboardDeathTest = ControlTest;

TEST_F(KeyboardDeathTest, EscapeThanksThePlayer)
{
    StartUp();
    // EXPECT_EXIT runs its statement in a child process, so the game here goes on and can be ended
    // again below. It matches only stderr, which is why stdout is sent there first.
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0), "^Thanks for playing\n$");
    // Alt together with Control counts as no modifier, as in the table, so Escape still ends the
    // game.
    for (int modifiers : {GLUT_ACTIVE_SHIFT, GLUT_ACTIVE_ALT | GLUT_ACTIVE_CTRL}) {
        fakegl::modifiers = modifiers;
        EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0), "^Thanks for playing\n$");
    }
}

TEST_F(KeyboardDeathTest, EscapeWhilePausedThanksThePlayer)
{
    StartUp();
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 1, 1);
    // The closing line and status 0 are the same with gameon at -1 as during play.
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(27, 0, 0)), testing::ExitedWithCode(0), "^Thanks for playing\n$");
}

TEST_F(KeyboardDeathTest, AltEscapeDoesNothing)
{
    StartUp();
    fakegl::modifiers = GLUT_ACTIVE_ALT;
    // Exits with 7 only if the key returned.
    EXPECT_EXIT((Keyboard(27, 0, 0), std::exit(7)), testing::ExitedWithCode(7), "");
}

TEST_F(KeyboardDeathTest, DropOntoAFullTopLayerLosesTheGame)
{
    // With one level, the first cell drops from level 1 to level 0 and stays, being only one of
    // the layer's 64. The second starts in the same column, cannot go down and lands at level 1,
    // outside the board, which loses the game.
    StartUp({"-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    ASSERT_EQ(gameon, 1);
    EXPECT_EXIT((SendStdoutToStderr(), Keyboard(' ', 0, 0)), testing::ExitedWithCode(0), "^Game Over, Man!\n$");
    // The child above lost its own copy of the game, so F12 starts here from the same board with
    // one piece laid.
    EXPECT_EXIT((SendStdoutToStderr(), SpecialKeyboard(GLUT_KEY_F12, 0, 0)), testing::ExitedWithCode(0),
                "^Game Over, Man!\n$");
}

}  // namespace
