// Custom's screen through the real keys: what it says of the kinds taken (a kind that
// cannot turn at all on the board said before the game, and no more once it is left
// out), a kind that does not fit refused in words that name it, and the game that
// does fit started.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DataHome.h"
#include "FakeGL.h"
#include "Main.h"
#include "Screens.h"

namespace {

// Settings of the test's own: Custom remembered, a column one cell across.
class CustomScreenTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        oldData_ = std::getenv("XDG_DATA_HOME");
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1);
        ASSERT_EQ(std::system(("mkdir -p '" + dir_.Path() + "/vierfall'").c_str()), 0);
        std::ofstream(dir_.Path() + "/vierfall/vierfall.conf")
            << "difficulty = custom\nboard = 1 1 1 10\nkinds = 4 12\n";
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
    }

    TempDir dir_{"customscreen"};
    std::string oldConfig_;
    std::string oldData_;
};

// The texts of a frame drawn now.
std::vector<std::string> Shown()
{
    fakegl::ClearCalls();
    Display();
    std::vector<std::string> texts;
    for (const fakegl::TextBox& b : fakegl::TextBoxes())
        texts.push_back(b.text);
    fakegl::ClearCalls();
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void Up(int times)
{
    for (int i = 0; i < times; i++)
        SpecialKeyboard(GLUT_KEY_UP, 0, 0);
}

// Custom's lines: the four sizes, the twelve kinds, the fall period, Play.
int KindLine(int kind)
{
    return 3 + kind;
}
const int kPlayLine = 17;
const char* const kStuck = "On this board the StraightPiece (kind 4) cannot turn at all";

TEST_F(CustomScreenTest, TheKindsTakenAreSaidOfBeforeTheGame)
{
    StartUp({"-PLAY"});
    Keyboard(13, 0, 0);  // Play
    Keyboard(13, 0, 0);  // Custom, remembered
    ASSERT_EQ(CurrentState(), PlayState::kCustom);
    std::vector<std::string> texts = Shown();
    for (const char* line : {"Cells along axis 0: 1", "Layers along the fall axis 3: 10",
                             "StraightPiece (kind 4): in the game", "LPiece (kind 2): left out",
                             "SimplePiece (kind 12): in the game", kStuck})
        EXPECT_TRUE(Has(texts, line)) << line;
    EXPECT_FALSE(Has(texts, "On this board the SimplePiece (kind 12) cannot turn at all"));

    // The straight piece left out: nothing more to say of it.
    Up(kPlayLine - KindLine(4));
    Keyboard(13, 0, 0);
    texts = Shown();
    EXPECT_TRUE(Has(texts, "StraightPiece (kind 4): left out"));
    EXPECT_FALSE(Has(texts, kStuck));

    // The L taken in: it does not fit, and Play says so, naming it.
    Up(KindLine(4) - KindLine(2));
    Keyboard(13, 0, 0);
    for (int i = KindLine(2); i < kPlayLine; i++)
        SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    Keyboard(13, 0, 0);
    ASSERT_EQ(CurrentState(), PlayState::kCustom) << "refused";
    EXPECT_TRUE(Has(Shown(), "The LPiece (kind 2) does not fit on this board: it needs 3 cells along axis 0"));

    // Left out again: the single cube's game on the column.
    Up(kPlayLine - KindLine(2));
    Keyboard(13, 0, 0);
    for (int i = KindLine(2); i < kPlayLine; i++)
        SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    Keyboard(13, 0, 0);
    EXPECT_EQ(CurrentState(), PlayState::kPlaying);
    EXPECT_EQ(numpieces, 1);
    EXPECT_EQ(mypieces[0], 12);
}

}  // namespace
