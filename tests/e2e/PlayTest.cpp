// Playing the real program in a real X server: drops until the game is lost,
// moves and turns seen in the window's pixels, pausing with the middle button,
// and the fall timer.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "PlayModel.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// Two pictures of the same scene may differ in a few pixels where a cell's corners
// went through different float rounding (a move and its inverse); a move or a turn
// changes thousands.
const long kSameScene = 40;

// A key with the modifier keys held around it.
struct Press {
    KeySym sym;
    std::vector<KeySym> mods;
    const char* name;
};

class PlayTest : public GameTest {
protected:
    // The window once two captures a little apart agree.
    e2e::Image Settled()
    {
        e2e::Image last = Capture();
        for (int i = 0; i < 100; i++) {
            Pause(50);
            e2e::Image now = Capture();
            if (!now.Empty() && now.CountDifferent(last) == 0)
                return now;
            last = now;
        }
        ADD_FAILURE() << "the picture never settled";
        return last;
    }

    // The first picture that differs from before by more than rounding; the picture
    // before when none does within timeout.
    e2e::Image Differs(const e2e::Image& before, Millis timeout)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            e2e::Image now = Capture();
            if (!now.Empty() && now.CountDifferent(before) > kSameScene)
                return now;
            Pause(20);
        }
        return before;
    }

    // The window once it shows something else than before and has settled; the
    // picture before when nothing changes within timeout.
    e2e::Image Changed(const e2e::Image& before, Millis timeout = Millis(5000))
    {
        e2e::Image now = Differs(before, timeout);
        return now.CountDifferent(before) > kSameScene ? Settled() : before;
    }

    void Send(const Press& p)
    {
        for (KeySym m : p.mods)
            game_.X().KeyDown(m);
        game_.X().Key(p.sym);
        for (auto m = p.mods.rbegin(); m != p.mods.rend(); ++m)
            game_.X().KeyUp(*m);
    }

    // The normal end, with line as the last thing printed.
    void ExpectEnd(const std::string& line)
    {
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
        std::string out = game_.Stdout();
        ASSERT_GE(out.size(), line.size()) << Output();
        EXPECT_EQ(out.substr(out.size() - line.size()), line) << Output();
    }
};

TEST_F(PlayTest, SpaceUntilLostEndsAfterThePredictedDrops)
{
    // The default kinds; no fall timer, so only the drops lay pieces down.
    const std::vector<std::string> args = {"-NOFALL"};
    int removed = 0;
    const int drops = PredictDrops(args, &removed);
    std::cout << "predicted: " << drops << " drops, " << removed << " layers removed\n";
    ASSERT_GT(drops, 1);
    ASSERT_NO_FATAL_FAILURE(Start(args));
    e2e::Image before = Settled();
    for (int i = 1; i < drops; i++) {
        game_.X().Key(XK_space);
        before = Changed(before);
        ASSERT_FALSE(game_.WaitExit(Millis(100))) << "the game ended after " << i << " drops; " << Output();
    }
    ASSERT_FALSE(game_.WaitExit(Millis(500))) << Output();
    game_.X().Key(XK_space);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Game Over, Man!\n"));
}

// Each group: keys that do the same to the piece, and a key that undoes it.
struct Group {
    const char* action;
    std::vector<Press> keys;
    Press undo;
};

const std::vector<Group> kMoves = {
    {"Translate(0, +1)", {{XK_6, {}, "6"}, {XK_Right, {}, "Right"}, {XK_KP_Right, {}, "keypad 6"}}, {XK_4, {}, "4"}},
    {"Translate(0, -1)", {{XK_4, {}, "4"}, {XK_Left, {}, "Left"}, {XK_KP_Left, {}, "keypad 4"}}, {XK_Right, {}, "Right"}},
    {"Translate(1, +1)", {{XK_8, {}, "8"}, {XK_Up, {}, "Up"}, {XK_KP_Up, {}, "keypad 8"}}, {XK_2, {}, "2"}},
    {"Translate(1, -1)", {{XK_2, {}, "2"}, {XK_Down, {}, "Down"}, {XK_KP_Down, {}, "keypad 2"}}, {XK_8, {}, "8"}},
    {"Translate(2, +1)", {{XK_9, {}, "9"}, {XK_Page_Up, {}, "Page Up"}, {XK_KP_Page_Up, {}, "keypad 9"}},
     {XK_1, {}, "1"}},
    {"Translate(2, -1)", {{XK_1, {}, "1"}, {XK_End, {}, "End"}, {XK_KP_End, {}, "keypad 1"}}, {XK_9, {}, "9"}},
    {"Translate(3, -1)", {{XK_3, {}, "3"}, {XK_Page_Down, {}, "Page Down"}, {XK_KP_Page_Down, {}, "keypad 3"}},
     {XK_7, {}, "7"}},
    {"Translate(3, +1)", {{XK_7, {}, "7"}, {XK_Home, {}, "Home"}, {XK_KP_Home, {}, "keypad 7"}}, {XK_3, {}, "3"}},
    // Alt with Shift or Control counts as no modifier. (A character key with Control
    // or Shift held arrives as another character, so only the special keys show it.)
    {"Translate(0, -1) with Alt and Control", {{XK_Left, {XK_Alt_L, XK_Control_L}, "Alt Control Left"}},
     {XK_Right, {}, "Right"}},
    {"Translate(3, +1) with Alt and Shift", {{XK_Home, {XK_Alt_L, XK_Shift_L}, "Alt Shift Home"}}, {XK_3, {}, "3"}},
};

const std::vector<Group> kTurns = {
    {"Rotate(0, 1, +1)", {{XK_0, {XK_Alt_L}, "Alt 0"}, {XK_Right, {XK_Alt_L}, "Alt Right"}, {XK_q, {}, "q"}},
     {XK_a, {}, "a"}},
    {"Rotate(0, 1, -1)", {{XK_2, {XK_Alt_L}, "Alt 2"}, {XK_Left, {XK_Alt_L}, "Alt Left"}, {XK_a, {}, "a"}},
     {XK_q, {}, "q"}},
    {"Rotate(0, 3, +1)", {{XK_6, {XK_Alt_L}, "Alt 6"}, {XK_e, {}, "e"}}, {XK_4, {XK_Alt_L}, "Alt 4"}},
    {"Rotate(0, 3, -1)", {{XK_4, {XK_Alt_L}, "Alt 4"}, {XK_d, {}, "d"}}, {XK_e, {}, "e"}},
    {"Rotate(1, 2, +1)", {{XK_8, {XK_Alt_L}, "Alt 8"}, {XK_r, {}, "r"}}, {XK_f, {}, "f"}},
    {"Rotate(2, 3, +1)",
     {{XK_1, {XK_Alt_L}, "Alt 1"}, {XK_Page_Up, {XK_Alt_L}, "Alt Page Up"},
      {XK_Page_Down, {XK_Alt_L}, "Alt Page Down"}, {XK_y, {}, "y"}},
     {XK_Home, {XK_Alt_L}, "Alt Home"}},
    {"Rotate(2, 3, -1)", {{XK_h, {}, "h"}, {XK_Home, {XK_Alt_L}, "Alt Home"}}, {XK_y, {}, "y"}},
    {"Rotate(0, 2, +1)", {{XK_w, {}, "w"}}, {XK_s, {}, "s"}},
    {"Rotate(1, 3, +1)", {{XK_t, {}, "t"}}, {XK_g, {}, "g"}},
    {"Rotate(1, 3, -1)", {{XK_g, {}, "g"}}, {XK_t, {}, "t"}},
};

// A chiral piece in a roomy board, lowered a little, so that no move or turn is
// refused and every one changes the picture.
const std::vector<std::string> kRoomy = {"-NOFALL", "-DIM", "8", "8", "8", "10", "-MYPIECES", "1", "7"};

class KeyGroupTest : public PlayTest {
protected:
    void StartLowered()
    {
        ASSERT_NO_FATAL_FAILURE(Start(kRoomy));
        start_ = Settled();
        for (int i = 0; i < 5; i++) {
            game_.X().Key(XK_3);
            start_ = Changed(start_);
        }
    }

    // Every key of a group changes the picture, its undo key brings the first
    // picture back, and all keys of the group give the same picture.
    void CheckGroups(const std::vector<Group>& groups)
    {
        for (const Group& g : groups) {
            std::vector<e2e::Image> results;
            for (const Press& p : g.keys) {
                SCOPED_TRACE(std::string(g.action) + " by " + p.name);
                Send(p);
                e2e::Image after = Changed(start_);
                ASSERT_GT(after.CountDifferent(start_), kSameScene) << "the key changed nothing";
                results.push_back(after);
                Send(g.undo);
                e2e::Image back = Changed(after);
                ASSERT_LE(back.CountDifferent(start_), kSameScene) << g.undo.name << " did not undo it";
            }
            for (size_t k = 1; k < results.size(); k++)
                EXPECT_LE(results[k].CountDifferent(results[0]), kSameScene)
                    << g.action << ": " << g.keys[k].name << " differs from " << g.keys[0].name;
        }
    }

    void Quit()
    {
        game_.X().Key(XK_Escape);
        ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
    }

    e2e::Image start_;
};

TEST_F(KeyGroupTest, DigitsArrowsAndKeypadMoveAlike)
{
    ASSERT_NO_FATAL_FAILURE(StartLowered());
    ASSERT_NO_FATAL_FAILURE(CheckGroups(kMoves));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(KeyGroupTest, AltKeysAndLettersTurnAlike)
{
    ASSERT_NO_FATAL_FAILURE(StartLowered());
    ASSERT_NO_FATAL_FAILURE(CheckGroups(kTurns));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(KeyGroupTest, KeysOutsideTheTablesDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartLowered());
    for (const Press& p : std::vector<Press>{{XK_3, {XK_Alt_L}, "Alt 3"}, {XK_5, {XK_Alt_L}, "Alt 5"},
                                             {XK_7, {XK_Alt_L}, "Alt 7"}, {XK_9, {XK_Alt_L}, "Alt 9"},
                                             {XK_Up, {XK_Alt_L}, "Alt Up"}, {XK_End, {XK_Alt_L}, "Alt End"},
                                             {XK_Insert, {}, "Insert"}, {XK_P, {}, "P"},
                                             {XK_5, {}, "5"}, {XK_q, {XK_Alt_L}, "Alt q"}}) {
        Send(p);
        EXPECT_LE(Changed(start_, Millis(700)).CountDifferent(start_), kSameScene) << p.name << " changed the picture";
    }
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(KeyGroupTest, KeypadDigitsWithNumLockMoveLikeTheDigits)
{
    // The driver switches Num Lock on around a keypad digit.
    ASSERT_NO_FATAL_FAILURE(StartLowered());
    ASSERT_NO_FATAL_FAILURE(CheckGroups({
        {"Translate(0, -1)", {{XK_KP_4, {}, "keypad 4"}, {XK_4, {}, "4"}}, {XK_6, {}, "6"}},
        {"Translate(1, +1)", {{XK_KP_8, {}, "keypad 8"}, {XK_8, {}, "8"}}, {XK_2, {}, "2"}},
        {"Translate(2, +1)", {{XK_KP_9, {}, "keypad 9"}, {XK_9, {}, "9"}}, {XK_1, {}, "1"}},
        {"Translate(3, +1)", {{XK_KP_7, {}, "keypad 7"}, {XK_7, {}, "7"}}, {XK_3, {}, "3"}},
    }));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// A fall period of 200 ms, a tall board and the pointer in the middle of the window,
// where it turns no view: only the fall changes the picture.
const std::vector<std::string> kFast = {"-FALLTIME", "0", "200000", "-DIM", "8", "8", "8", "20", "-MYPIECES", "1", "7"};

TEST_F(PlayTest, ShortFallTimeMakesThePieceFall)
{
    ASSERT_NO_FATAL_FAILURE(Start(kFast));
    e2e::Image a = Capture();
    e2e::Image b = Differs(a, Millis(3000));
    EXPECT_GT(b.CountDifferent(a), kSameScene) << "no fall within 3 s";
    e2e::Image c = Differs(b, Millis(3000));
    EXPECT_GT(c.CountDifferent(b), kSameScene) << "no second fall step within 3 s";
    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
}

TEST_F(PlayTest, NoFallKeepsThePieceStill)
{
    std::vector<std::string> args = kFast;
    args.push_back("-NOFALL");
    ASSERT_NO_FATAL_FAILURE(Start(args));
    e2e::Image a = Settled();
    EXPECT_EQ(Later(2000).CountDifferent(a), 0) << "the picture changed without a key";
    game_.X().Key(XK_3);
    EXPECT_GT(Changed(a).CountDifferent(a), kSameScene) << "the keys still move it";
    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
}

TEST_F(PlayTest, MiddleButtonPausesAndResumes)
{
    ASSERT_NO_FATAL_FAILURE(Start(kFast));
    e2e::Image a = Capture();
    ASSERT_GT(Differs(a, Millis(3000)).CountDifferent(a), kSameScene) << "not falling before the pause";
    // In the middle of the window, where the pointer turns no view.
    const int cx = 492;
    const int cy = 492;
    game_.X().Click(game_.Win(), cx, cy, 2);
    // Once the click is handled the picture stays; falling it would change every 200 ms.
    e2e::Image paused = Drawn();
    ASSERT_EQ(Later(700).CountDifferent(paused), 0) << "the piece kept falling after the click";
    EXPECT_EQ(Later(1500).CountDifferent(paused), 0) << "the piece fell while paused";
    game_.X().Click(game_.Win(), cx, cy, 2);
    EXPECT_GT(Differs(paused, Millis(3000)).CountDifferent(paused), kSameScene) << "not falling after the resume";
    game_.X().Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
}

}  // namespace
