// The HUD: drawn after the four views, which stay call for call those of a frame
// without it, and leaving the GL state as it found it; what it shows; "?"; the wait
// after a lost game.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "Deck.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Hud.h"
#include "Main.h"
#include "Stats.h"

namespace {

using draw::Calls;
using HudTest = ControlTest;

// Matches a whole text, not a part of one: "Paused" is found only if a text is exactly that word.
bool Has(const std::vector<std::string>& texts, const std::string& t)
{
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The texts of one frame.
std::vector<std::string> FrameTexts()
{
    // Drops what start-up or earlier steps drew, so the texts come from this one frame. The second
    // clear, made after they are copied, leaves the record empty for the caller.
    fakegl::ClearCalls();
    Display();
    std::vector<std::string> texts = fakegl::Texts();
    fakegl::ClearCalls();
    return texts;
}

// The stack depths are kept beside the matrices because a push without its pop can leave the top
// matrix unchanged and show in the depth alone.
struct GlState {
    std::array<float, 16> modelview, projection;
    int mode;
    bool blend;
    size_t modelviewDepth, projectionDepth, attribDepth;
    // Floats are compared exactly: a matrix has to be put back as it was, and one worked out again
    // with a rounding error counts as changed.
    bool operator==(const GlState& o) const
    {
        return modelview == o.modelview && projection == o.projection && mode == o.mode && blend == o.blend &&
               modelviewDepth == o.modelviewDepth && projectionDepth == o.projectionDepth &&
               attribDepth == o.attribDepth;
    }
};

GlState State()
{
    return {fakegl::Modelview(),      fakegl::Projection(),      fakegl::MatrixMode(), fakegl::BlendEnabled(),
            fakegl::ModelviewDepth(), fakegl::ProjectionDepth(), fakegl::AttribDepth()};
}

// Two frames from the stand-in's fresh state (blending off before the first, on
// after it), with the HUD on or off: their calls and the state after each.
struct TwoFrames {
    Calls calls[2];
    GlState after[2];
};

TwoFrames Frames(int hud)
{
    HUD = hud;
    // The callbacks are saved over the reset and put back, so the frames run with those that
    // start-up registered.
    fakegl::Callbacks keep = fakegl::Registered();
    fakegl::Reset();
    fakegl::Registered() = keep;
    TwoFrames f;
    for (int i = 0; i < 2; i++) {
        f.calls[i] = draw::Record(Display);
        f.after[i] = State();
    }
    return f;
}

TEST_F(HudTest, ViewsAreCallForCallThoseWithoutTheHudAndTheStateIsKept)
{
    StartUp({"-HUD", "-NOFALL", "-MYPIECES", "2", "5", "8"});
    dude->Translate(3, -1);  // into the board: the piece draws in every view
    TwoFrames plain = Frames(0);
    TwoFrames hud = Frames(1);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Calls& p = plain.calls[i];
        const Calls& h = hud.calls[i];
        // Without this a HUD that drew nothing would pass the comparison below.
        ASSERT_GT(h.size(), p.size());
        ASSERT_EQ(p.back().name, "glutSwapBuffers");
        // The plain frame ends with the buffer swap, which the HUD pushes further back. If the
        // plain frame has 100 calls, calls 0 to 98 of both must agree, and call 99 of the other
        // frame is the HUD's first.
        Calls views(h.begin(), h.begin() + static_cast<long>(p.size() - 1));
        EXPECT_TRUE(draw::SameCalls(views, Calls(p.begin(), p.end() - 1)));
        EXPECT_EQ(h[p.size() - 1].name, "glGetIntegerv") << "the HUD begins after the last view";
        EXPECT_EQ(h.back().name, "glutSwapBuffers");
        // Compared with the state after the plain frame, not before it, because a frame changes
        // the state by itself: blending is off before the first and on after it.
        EXPECT_TRUE(hud.after[i] == plain.after[i]) << "the HUD left the GL state changed";
    }
    // Shows that the second plain frame ended with blending on, so the comparison above covers
    // that state too.
    EXPECT_TRUE(plain.after[1].blend);
    EXPECT_EQ(plain.after[1].mode, GL_MODELVIEW);
}

// The next piece's picture is drawn on a board of its own; the game's geometry is back
// in place afterwards, and the picture is the kind's cells in full (24 faces each).
TEST_F(HudTest, NextPiecePictureUsesTheCellDrawingAndPutsTheGeometryBack)
{
    StartUp({"-HUD", "-NOFALL", "-DIM", "7", "3", "5", "20", "-MYPIECES", "1", "8"});
    int* dim = DIM;
    float* len = LEN;
    float* corner = botcorner;
    // The sizes are copied as well as the pointer, since comparing DIM alone would miss sizes
    // overwritten in place.
    std::array<int, 4> size = {DIM[0], DIM[1], DIM[2], DIM[3]};
    fakegl::ClearCalls();
    // Called directly instead of through Display, so the strips counted below are the HUD's and
    // not those of the four views.
    DrawHud();
    EXPECT_EQ(DIM, dim);
    EXPECT_EQ(LEN, len);
    EXPECT_EQ(botcorner, corner);
    EXPECT_EQ((std::array<int, 4>{DIM[0], DIM[1], DIM[2], DIM[3]}), size);
    long strips = 0;
    // The name is tested first, so args[0] is read only for a glBegin.
    for (const auto& c : fakegl::Calls())
        strips += c.name == "glBegin" && c.args[0] == GL_TRIANGLE_STRIP;
    EXPECT_EQ(strips, 5 * 24 + 5) << "a ZPiece: five cells of 24 faces and their five footprints";
    EXPECT_TRUE(Has(fakegl::Texts(), "Next: ZPiece"));
}

TEST_F(HudTest, ShowsTheCountersTheFallPeriodAndTheNextKind)
{
    StartUp({"-HUD", "-MYPIECES", "3", "4", "9", "10"});
    std::vector<std::string> texts = FrameTexts();
    for (const char* t : {"Layers: 0", "Level: 0", "Pieces: 0", "Time: 0:00", "Fall: 4.000 s", "?: keys"})
        EXPECT_TRUE(Has(texts, t)) << t;
    // Three kinds are in the deck, so the expected name is taken from NextKind() instead of being
    // written out.
    EXPECT_TRUE(Has(texts, std::string("Next: ") + KindName(NextKind())));
    EXPECT_FALSE(Has(texts, "Paused"));

    Keyboard(' ', 0, 0);
    // 83000 ms are 83 seconds, shown as 1:23.
    fakegl::elapsedMs = 83000;
    fallsec = 2;
    // The period is now 2.051635 s. The text expected is 2.051, cut after three decimals; rounding
    // would give 2.052.
    fallusec = 51635;
    texts = FrameTexts();
    for (const char* t : {"Pieces: 1", "Time: 1:23", "Fall: 2.051 s"})
        EXPECT_TRUE(Has(texts, t)) << t;
    Keyboard('p', 0, 0);
    EXPECT_TRUE(Has(FrameTexts(), "Fall: off"));

    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_TRUE(Has(FrameTexts(), "Paused"));
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_FALSE(Has(FrameTexts(), "Paused"));
}

// Each text as a box of the stand-in's character width and one line of type.
struct Box {
    std::string text;
    int x0, y0, x1, y1;
};

std::vector<Box> TextBoxes(int line)
{
    std::vector<Box> boxes;
    const std::string prefix = "glutBitmapString:";
    for (const auto& c : fakegl::Calls())
        if (c.name.compare(0, prefix.size(), prefix) == 0) {
            // The recorded name carries the text after the prefix: "glutBitmapString:Layers: 0"
            // gives "Layers: 0".
            std::string t = c.name.substr(prefix.size());
            int x = static_cast<int>(c.args[0]), y = static_cast<int>(c.args[1]);
            int width = static_cast<int>(c.args[2]) * static_cast<int>(t.size());
            boxes.push_back({t, x, y - 4, x + width, y + line - 6});
        }
    return boxes;
}

// In the window as the game opens it and made smaller, paused, with the chart and
// on the game-over screen: every text lies inside the window, and no two overlap.
TEST_F(HudTest, TextsFitTheWindowWithoutOverlapping)
{
    StartUp({"-HUD", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    const struct {
        int size;
        int line;
    } windows[] = {{985, 22}, {500, 15}};
    for (const auto& win : windows) {
        // Screen 0 is the paused game, 1 the chart, 2 the lost game.
        for (int screen = 0; screen < 3; screen++) {
            SCOPED_TRACE("window " + std::to_string(win.size) + ", screen " + std::to_string(screen));
            Reshape(win.size, win.size);
            gameon = screen == 0 ? -1 : 1;
            // ToggleHelp only flips the chart, so its present state is asked first. The check
            // after this one closes the chart left open by the pass before.
            if (screen == 1 && !HelpShown())
                ToggleHelp();
            if (screen != 1 && HelpShown())
                ToggleHelp();
            if (screen == 2)
                gameon = 0;
            fakegl::ClearCalls();
            DrawHud();
            std::vector<Box> boxes = TextBoxes(win.line);
            // With no boxes the loops below would check nothing and pass.
            ASSERT_GE(boxes.size(), 8u);
            for (size_t i = 0; i < boxes.size(); i++) {
                const Box& a = boxes[i];
                EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= win.size && a.y1 <= win.size) << a.text;
                if (screen != 0)
                    continue;  // the panels cover the corners on purpose
                for (size_t j = i + 1; j < boxes.size(); j++) {
                    const Box& b = boxes[j];
                    // Two boxes are apart if a gap separates them along either axis; edges that
                    // just touch count as apart.
                    bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
                    EXPECT_TRUE(apart) << a.text << " overlaps " << b.text;
                }
            }
        }
    }
    // The last pass leaves gameon at 0, and it is a global that outlives this test's loop.
    gameon = 1;
}

TEST_F(HudTest, QuestionMarkTogglesTheChart)
{
    StartUp({"-HUD", "-NOFALL"});
    // Taken before the key so that the end of the test can show that "?" neither moved nor turned
    // the piece.
    Cells cells = CellsOf(dude);
    Keyboard('?', 0, 0);
    EXPECT_TRUE(HelpShown());
    std::vector<std::string> texts = FrameTexts();
    for (const char* t : {"Keys", "Mouse", "space", "drop", "Escape", "middle button", "pause, resume", "?: hide keys"})
        EXPECT_TRUE(Has(texts, t)) << t;
    fakegl::modifiers = GLUT_ACTIVE_SHIFT;  // "?" is a shifted key
    Keyboard('?', 0, 0);
    fakegl::modifiers = 0;
    EXPECT_FALSE(HelpShown());
    EXPECT_FALSE(Has(FrameTexts(), "Keys"));
    EXPECT_EQ(CellsOf(dude), cells);
}

TEST_F(HudTest, WithoutHudQuestionMarkDoesNothing)
{
    StartUp({"-NOFALL"});
    // A frame recorded before the key; the one after it must match call for call, so no chart or
    // other text has appeared.
    Calls before = draw::Record(Display);
    Cells cells = CellsOf(dude);
    Keyboard('?', 0, 0);
    EXPECT_FALSE(HelpShown());
    EXPECT_EQ(CellsOf(dude), cells);
    EXPECT_TRUE(draw::SameCalls(draw::Record(Display), before));
}

// A one-layer board where the second single cell cannot enter.
void LoseTheGame()
{
    // Both drops count as pieces laid, the one that loses the game included, which is why the
    // tests below expect 2.
    Keyboard(' ', 0, 0);
    Keyboard(' ', 0, 0);
}

TEST_F(HudTest, ALostGameWaitsWithTheGameOverScreen)
{
    StartUp({"-HUD", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    fakegl::elapsedMs = 3000;
    LoseTheGame();
    ASSERT_EQ(gameon, 0);
    EXPECT_TRUE(WaitingAfterGameOver());
    EXPECT_EQ(fakegl::Registered().idle, nullptr) << "nothing runs while the picture waits";
    // The clock moves on by 57 seconds, yet the time shown must stay 0:03, the moment the game was
    // lost.
    fakegl::elapsedMs = 60000;
    std::vector<std::string> texts = FrameTexts();
    for (const char* t : {"Game over", "Layers: 0    Level: 0", "Pieces: 2    Time: 0:03", "press any key"})
        EXPECT_TRUE(Has(texts, t)) << t;
    // The fall timer still pending finds the game over and does nothing.
    size_t armed = fakegl::Timers().size();
    fakegl::Timers().back().fn(fakegl::Timers().back().value);
    EXPECT_EQ(fakegl::Timers().size(), armed);

    // Anchored at both ends, so any further output, or a summary printed twice, fails the match.
    const std::string closing = "^Game Over, Man!\nLayers removed: 0, level: 0, pieces: 2, time: 0:03\n$";
    fakegl::Callbacks cb = fakegl::Registered();
    // EXPECT_EXIT runs its statement in a child process, so the game here is still waiting for the
    // next way to end it. It matches against stderr, hence the redirection.
    EXPECT_EXIT((SendStdoutToStderr(), cb.keyboard('x', 0, 0)), testing::ExitedWithCode(0), closing);
    EXPECT_EXIT((SendStdoutToStderr(), cb.keyboard(27, 0, 0)), testing::ExitedWithCode(0), closing);
    EXPECT_EXIT((SendStdoutToStderr(), cb.special(GLUT_KEY_F1, 0, 0)), testing::ExitedWithCode(0), closing);
    EXPECT_EXIT((SendStdoutToStderr(), cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 5)), testing::ExitedWithCode(0),
                closing);
    EXPECT_EXIT((SendStdoutToStderr(), cb.close()), testing::ExitedWithCode(0), closing);
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);  // a release alone ends nothing
    EXPECT_TRUE(WaitingAfterGameOver());
}

TEST_F(HudTest, AnFKeyThatLosesTheGameWaitsToo)
{
    StartUp({"-HUD", "-NOFALL", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    Keyboard(' ', 0, 0);
    // With -NOFALL the loss comes from the F-key's own path, without a space or the fall timer for
    // the last piece.
    SpecialKeyboard(GLUT_KEY_F12, 0, 0);
    ASSERT_EQ(gameon, 0);
    EXPECT_TRUE(WaitingAfterGameOver());
    EXPECT_EQ(PiecesLaid(), 2);
}

TEST_F(HudTest, WithoutHudALostGameEndsAtOnce)
{
    StartUp({"-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"});
    // The pattern ends right after the closing line, so a summary line printed without -HUD would
    // fail it.
    EXPECT_EXIT((SendStdoutToStderr(), LoseTheGame()), testing::ExitedWithCode(0), "^Game Over, Man!\n$");
}

TEST_F(HudTest, OptionsTurnOnWhatTheyName)
{
    StartUp({"-GHOST"});
    EXPECT_EQ(HUD, 0);
    EXPECT_EQ(STATS, 0);
    EXPECT_EQ(DEALAHEAD, 0);
    std::string out = StartUp({"-HUD"});
    EXPECT_EQ(out.find("isn't recognized"), std::string::npos);
    EXPECT_EQ(HUD, 1);
    // -HUD turns on the counters and dealing ahead as well, which its figures and the next piece
    // draw on.
    EXPECT_EQ(STATS, 1);
    EXPECT_EQ(DEALAHEAD, 1);
    // Option names are case-sensitive. HUD was 1 after the start-up before, so the 0 below also
    // shows that StartUp does not carry it over.
    EXPECT_NE(StartUp({"-hud"}).find("The command line argument -hud isn't recognized."), std::string::npos);
    EXPECT_EQ(HUD, 0);
}

}  // namespace
