// The one state of the player's game: each change goes through Enter and is kept, so
// a path through the screens and a game is the list of its changes; keys and clicks
// become actions through the key table in every state.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DataHome.h"
#include "FakeGL.h"
#include "Main.h"
#include "Play.h"
#include "State.h"

namespace {

// The settings and the table of best games are the test's own.
class StateTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            old_.push_back(old ? old : "");
            setenv(name, dir_.Path().c_str(), 1);
        }
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        setenv("XDG_DATA_HOME", old_[0].c_str(), 1);
        setenv("XDG_CONFIG_HOME", old_[1].c_str(), 1);
    }

    TempDir dir_{"state"};
    std::vector<std::string> old_;
};

void Key(unsigned char key)
{
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard(key, 0, 0);
    testing::internal::GetCapturedStdout();
}

void Special(int key)
{
    fakegl::Registered().special(key, 0, 0);
}

void Click(int button, int x, int y, int modifiers = 0)
{
    fakegl::modifiers = modifiers;
    fakegl::Registered().mouse(button, GLUT_DOWN, x, y);
    fakegl::Registered().mouse(button, GLUT_UP, x, y);
    fakegl::modifiers = 0;
}

// The changes after the first seen ones (a start clears them), as "from>to" words;
// seen then counts them all.
std::vector<std::string> Changes(size_t* seen)
{
    const std::vector<StateChange>& all = StateChanges();
    std::vector<std::string> words;
    for (; *seen < all.size(); ++*seen)
        words.push_back(std::string(StateName(all[*seen].from)) + ">" + StateName(all[*seen].to));
    return words;
}

void Lose()
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 500 && !PlayGameIsOver(); i++)
        fakegl::Registered().keyboard(' ', 0, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(PlayGameIsOver());
    fakegl::elapsedMs += 2000;  // the game-over screen's keys act after a second
}

using Strings = std::vector<std::string>;

TEST_F(StateTest, TheTableHasOneRowPerStateInItsOrder)
{
    const std::vector<StateRow>& table = StateTable();
    ASSERT_EQ(table.size(), static_cast<size_t>(PlayState::kName) + 1);
    for (size_t i = 0; i < table.size(); i++) {
        EXPECT_EQ(static_cast<size_t>(table[i].state), i) << table[i].name;
        // A screen draws its page and takes every input; the game's states draw none.
        EXPECT_EQ(table[i].frame != nullptr, table[i].keys == kOnMenus && table[i].state != PlayState::kName)
            << table[i].name;
    }
}

// From the title screen through a game, its pauses, the pause menu and its settings,
// the game's end and a new best's name, back to the title screen: every change once,
// with gameon following the state.
TEST_F(StateTest, APathThroughTheScreensAndAGame)
{
    StartUp({"-PLAY"});
    size_t seen = 0;
    EXPECT_EQ(Changes(&seen), Strings({"playing>title"}));
    Key(13);
    Key(13);  // the settings' difficulty
    EXPECT_EQ(Changes(&seen), Strings({"title>difficulty", "difficulty>playing"}));
    EXPECT_EQ(gameon, 1);
    Key('b');
    EXPECT_EQ(gameon, -1);
    Key('b');
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(Changes(&seen), Strings({"playing>paused", "paused>playing"}));
    Key(27);
    EXPECT_EQ(gameon, -1);
    Special(GLUT_KEY_DOWN);
    Special(GLUT_KEY_DOWN);
    Key(13);  // Settings
    Key(27);  // back to the pause menu
    Key(27);  // go on
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(Changes(&seen), Strings({"playing>pause menu", "pause menu>settings", "settings>pause menu",
                                  "pause menu>playing"}));
    ASSERT_NO_FATAL_FAILURE(Lose());
    Key(13);  // the name offered, kept
    Key('m');
    EXPECT_EQ(Changes(&seen), Strings({"playing>game over", "game over>name", "name>game over", "game over>title"}));
    EXPECT_EQ(gameon, -1);
}

// The window hidden pauses a running game into away, and nothing else; the pause key
// then resumes it.
TEST_F(StateTest, AwayPausesOnlyARunningGame)
{
    StartUp({"-PLAY"});
    fakegl::Registered().windowStatus(GLUT_HIDDEN);
    EXPECT_EQ(CurrentState(), PlayState::kTitle);
    Key(13);
    Key(13);
    fakegl::Registered().windowStatus(GLUT_HIDDEN);
    EXPECT_EQ(CurrentState(), PlayState::kAway);
    EXPECT_EQ(gameon, -1);
    Key('b');
    EXPECT_EQ(CurrentState(), PlayState::kPlaying);
    EXPECT_EQ(gameon, 1);
    Key('b');
    fakegl::Registered().windowStatus(GLUT_HIDDEN);
    EXPECT_EQ(CurrentState(), PlayState::kPaused) << "a paused game stays paused by the player";
}

// A pause in the lessons goes back to the lesson, not to a game of the player's.
TEST_F(StateTest, ALessonPausedResumesAsALesson)
{
    StartUp({"-PLAY"});
    Special(GLUT_KEY_DOWN);
    Key(13);  // Learn to play
    ASSERT_EQ(CurrentState(), PlayState::kLesson);
    Key('b');
    EXPECT_EQ(CurrentState(), PlayState::kPaused);
    Key('b');
    EXPECT_EQ(CurrentState(), PlayState::kLesson);
    EXPECT_EQ(gameon, 1);
}

// A replay watched from the command line is watching; taken over (Enter), it is the
// player's game, whose pause resumes it as such.
TEST_F(StateTest, AReplayTakenOverIsPlaying)
{
    std::string path = dir_.Path() + "/watched";
    std::ofstream(path) << "vierfall-replay 1\noption -PLAY -DIM 4 4 4 10\n0 deal 1 2\n";
    StartUp({"-PLAY", "-REPLAY", path});
    ASSERT_EQ(CurrentState(), PlayState::kWatching);
    Key(13);
    EXPECT_EQ(CurrentState(), PlayState::kPlaying);
    Key('b');
    Key('b');
    EXPECT_EQ(CurrentState(), PlayState::kPlaying);
}

// The centre of the first text drawn that is words, in GLUT's window pixels (y down).
bool CentreOf(const std::string& words, int* x, int* y)
{
    fakegl::ClearCalls();
    fakegl::Registered().display();
    for (const fakegl::TextBox& b : fakegl::TextBoxes())
        if (b.text == words) {
            *x = static_cast<int>((b.x0 + b.x1) / 2);
            *y = fakegl::windowHeight - static_cast<int>((b.y0 + b.y1) / 2);
            return true;
        }
    return false;
}

// A click is an action of the key table's pointer column: the left button chooses the
// entry under it (as Enter chooses the highlighted one), the others do nothing there;
// in the game the middle button pauses, but not with Shift or Ctrl.
TEST_F(StateTest, ClicksAreActionsOfTheKeyTable)
{
    StartUp({"-PLAY"});
    int x = 0;
    int y = 0;
    ASSERT_TRUE(CentreOf("Settings", &x, &y));
    Click(GLUT_MIDDLE_BUTTON, x, y);
    Click(GLUT_RIGHT_BUTTON, x, y);
    EXPECT_EQ(CurrentState(), PlayState::kTitle);
    Click(GLUT_LEFT_BUTTON, x, y);
    EXPECT_EQ(CurrentState(), PlayState::kSettings);
    ASSERT_TRUE(CentreOf("Back", &x, &y));
    Click(GLUT_LEFT_BUTTON, x, y);
    ASSERT_EQ(CurrentState(), PlayState::kTitle);
    ASSERT_TRUE(CentreOf("Play", &x, &y));
    Click(GLUT_LEFT_BUTTON, x, y);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kPlaying);

    struct Case {
        int modifiers;
        PlayState after;
    };
    for (const Case& c : {Case{GLUT_ACTIVE_SHIFT, PlayState::kPlaying}, Case{GLUT_ACTIVE_CTRL, PlayState::kPlaying},
                          Case{0, PlayState::kPaused}, Case{GLUT_ACTIVE_ALT, PlayState::kPlaying}}) {
        Click(GLUT_MIDDLE_BUTTON, 100, 100, c.modifiers);
        EXPECT_EQ(CurrentState(), c.after) << "modifiers " << c.modifiers;
    }
}

}  // namespace
