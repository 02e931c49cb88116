// The title screen's "Learn to play" starts the lessons through the table of
// capabilities: the first lesson is in play, under -PLAY's rules.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "ControlFixture.h"
#include "Lessons.h"
#include "Main.h"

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

}  // namespace
