// The title screen's "Learn to play" starts the lessons through the table of
// capabilities: the first lesson is in play, under -PLAY's rules.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "ControlFixture.h"
#include "Lessons.h"
#include "Main.h"
#include "Screens.h"

namespace {

using TitleLessonsTest = ControlTest;

TEST_F(TitleLessonsTest, LearnToPlayStartsTheFirstLesson)
{
    StartUp({"-PLAY"});
    ASSERT_EQ(LEARN, 0);
    ASSERT_EQ(CurrentLesson(), 0) << "no lesson before the title screen's choice";
    SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    Keyboard(13, 0, 0);
    EXPECT_EQ(LEARN, 1);
    EXPECT_EQ(CurrentLesson(), 1);
}

// Escape in the lessons that the title screen started, in a lesson and after the last
// one, goes back to the title screen: the lessons' game ends with its closing lines,
// the program goes on, and Enter there starts the lessons again.
TEST_F(TitleLessonsTest, EscapeInTheLessonsGoesBackToTheTitleScreen)
{
    StartUp({"-PLAY"});
    SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    // The second time round, Enter on the title screen's highlight starts them again.
    for (int lessons : {0, static_cast<int>(Lessons().size())}) {
        SCOPED_TRACE(lessons ? "after the last lesson" : "in the first lesson");
        testing::internal::CaptureStdout();
        Keyboard(13, 0, 0);
        for (int i = 0; i < lessons; i++)
            Keyboard('\t', 0, 0);
        ASSERT_EQ(LEARN, 1);
        ASSERT_EQ(LessonsDone(), lessons > 0);
        std::string started = testing::internal::GetCapturedStdout();
        EXPECT_EQ(started.find("Lesson 1: Along axis 0\n"), 0u) << started;
        testing::internal::CaptureStdout();
        Keyboard(27, 0, 0);  // the process goes on
        std::string left = testing::internal::GetCapturedStdout();
        EXPECT_EQ(CurrentState(), PlayState::kTitle);
        EXPECT_EQ(LEARN, 0);
        EXPECT_EQ(left.find("Thanks for playing\nLayers removed: 0, level: 0, pieces: 0, time: 0:0"), 0u) << left;
    }
}

}  // namespace
