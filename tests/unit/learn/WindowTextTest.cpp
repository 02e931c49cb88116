// Every text of the player's screens lies inside a window of 400 x 400 pixels, whole:
// the title screen and each of its menus (Best games with the widest rows a table
// holds, the keys, a refusal), the HUD, "Paused", the chart, the game-over screen
// with its table, the watching line, and each lesson's panel. Each text's box is
// where the recording stand-in drew it, with the widths the game measured it by.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DataHome.h"
#include "FakeGL.h"
#include "Lessons.h"
#include "Main.h"
#include "Play.h"
#include "ReplayFile.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "Screens.h"

namespace {

const int kSide = 400;

// Data and settings of the test's own: the table of the best games is this test's.
class WindowTextTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        oldData_ = std::getenv("XDG_DATA_HOME");
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    }

    // The window is kSide pixels a side from now on.
    static void Small()
    {
        fakegl::windowWidth = kSide;
        fakegl::windowHeight = kSide;
        Reshape(kSide, kSide);
    }

    TempDir dir_{"windowtext"};
    std::string oldData_;
    std::string oldConfig_;
};

// Draws a frame and expects every text of it inside the window; what marks the state.
void ExpectFits(const std::string& what)
{
    SCOPED_TRACE(what);
    fakegl::ClearCalls();
    Display();
    std::vector<fakegl::TextBox> boxes = fakegl::TextBoxes();
    EXPECT_FALSE(boxes.empty()) << "no text drawn";
    for (const fakegl::TextBox& b : boxes)
        EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= kSide && b.y1 <= kSide)
            << "\"" << b.text << "\" at " << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1;
    fakegl::ClearCalls();
}

void Special(int key)
{
    SpecialKeyboard(key, 0, 0);
}

void Key(unsigned char key)
{
    Keyboard(key, 0, 0);
}

// Ten games of Classic's table with the widest figures and names a table keeps, the
// odd ones with a replay.
void WidestTable()
{
    std::vector<ScoreEntry> games;
    for (int i = 0; i < 10; i++) {
        ScoreEntry e;
        e.key.kinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
        e.layers = kMaxCount - i;
        e.pieces = kMaxCount;
        e.level = kMaxCount;
        e.millis = kMaxMillis;
        e.when = 253402300000LL - i;
        e.name = std::string(kMaxName, 'W');
        games.push_back(e);
        if (i % 2) {
            std::string folder = ReplayFolder();
            ASSERT_EQ(MakeFolder(folder), "");
            std::ofstream(folder + "/" + KeptReplayName(e.when, e.layers, e.pieces, e.millis))
                << "vierfall-replay 1\noption -PLAY -DIM 4 4 4 10\n0 deal 1 2\n";
        }
    }
    ASSERT_TRUE(AddToScoreFile(ScorePath(), games).written);
}

TEST_F(WindowTextTest, TheTitleScreenAndItsMenus)
{
    ASSERT_NO_FATAL_FAILURE(WidestTable());
    StartUp({"-PLAY"});
    ASSERT_EQ(CurrentState(), PlayState::kTitle);
    Small();
    ExpectFits("the title screen");
    Special(GLUT_KEY_DOWN);
    Special(GLUT_KEY_DOWN);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kBest);
    ExpectFits("Best games");
    for (int i = 0; i < 6; i++) {
        Special(GLUT_KEY_DOWN);
        ExpectFits("Best games, Down " + std::to_string(i + 1));
    }
    Key(27);
    Special(GLUT_KEY_DOWN);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kSettings);
    for (int i = 0; i < 4; i++)
        Special(GLUT_KEY_DOWN);
    for (int i = 0; i < 32; i++)
        Key('W');
    ExpectFits("Settings, the longest name");
    for (int i = 0; i < 4; i++)
        Special(GLUT_KEY_UP);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kKeys);
    for (int i = 0; i < 40; i++) {
        ExpectFits("Keys, item " + std::to_string(i));
        Special(GLUT_KEY_DOWN);
    }
    Key(27);
    Key(13);  // Keys again, on the first action
    Key(13);  // a key for it
    ExpectFits("a new key asked for");
    Key('q');  // the key of a turn
    ExpectFits("a key refused");
    Key(27);
    Key(27);
    for (int i = 0; i < 3; i++)
        Special(GLUT_KEY_UP);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kDifficulty);
    ExpectFits("the difficulties");
    Special(GLUT_KEY_DOWN);
    Special(GLUT_KEY_DOWN);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kCustom);
    ExpectFits("Custom");
    // From Play up past the fall period and the twelve kinds to the layers: 10999 of them.
    for (int i = 0; i < 14; i++)
        Special(GLUT_KEY_UP);
    for (char c : {'9', '9', '9'})
        Key(c);
    for (int i = 0; i < 14; i++)
        Special(GLUT_KEY_DOWN);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kCustom) << "refused";
    ExpectFits("Custom, a refusal");
}

// Drops pieces until the game is over, and waits out the game-over screen's second
// in which its keys do nothing.
void PlayToTheEnd()
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 500 && !PlayGameIsOver(); i++)
        Key(' ');
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(PlayGameIsOver());
    fakegl::elapsedMs += 2000;
}

// The game-over screen's own keys, as the window hands them on.
void OverKey(unsigned char key)
{
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard(key, 0, 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(WindowTextTest, TheGameItsChartItsEndAndItsReplay)
{
    ASSERT_NO_FATAL_FAILURE(WidestTable());
    StartUp({"-PLAY"});
    Small();
    Key(13);
    Key(13);  // Classic, whose table has the widest rows
    ASSERT_EQ(CurrentState(), PlayState::kPlaying);
    ExpectFits("the HUD");
    Key('b');
    ExpectFits("paused");
    Key('b');
    Key('?');
    ExpectFits("the chart");
    Key('?');
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    ExpectFits("the game-over screen, the widest table");
    OverKey('m');
    ASSERT_EQ(CurrentState(), PlayState::kTitle);
    Key(13);
    Special(GLUT_KEY_DOWN);
    Key(13);  // Deep, whose table this game heads
    ASSERT_EQ(CurrentState(), PlayState::kPlaying);
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    for (int i = 0; i < 40; i++)
        OverKey(8);
    for (int i = 0; i < 40; i++)
        OverKey('W');
    ExpectFits("a new best, the longest name");
    OverKey(13);
    ExpectFits("a new best, named");
    OverKey('m');
    Special(GLUT_KEY_DOWN);
    Special(GLUT_KEY_DOWN);
    Key(13);
    ASSERT_EQ(CurrentState(), PlayState::kBest);
    Key(13);  // Deep's best game, watched
    ASSERT_EQ(CurrentState(), PlayState::kWatching);
    ExpectFits("watching");
    Key('-');
    Key('-');
    Key('-');
    Key(' ');
    ExpectFits("watching, slowest and paused");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 500 && !PlayGameIsOver(); i++)
        Key('.');
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(PlayGameIsOver());
    ExpectFits("the replay over, the way back to Best games");
}

TEST_F(WindowTextTest, EachLessonsPanel)
{
    StartUp({"-LEARN"});
    Small();
    for (int n = 1; n <= static_cast<int>(Lessons().size()); n++) {
        ExpectFits("lesson " + std::to_string(n));
        testing::internal::CaptureStdout();  // the next lesson's title
        Key('\t');
        testing::internal::GetCapturedStdout();
    }
    ExpectFits("the end of the lessons");
}

}  // namespace
