/*
 * Checks that nonzero conditions, negative ones included, write nothing, that a failed Warn
 * returns after one line, and that a failed Assert exits.
 */
#include <gtest/gtest.h>

#include "Asserts.h"

TEST(Asserts, HoldingConditionsWriteNothing)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (int c : {1, -1, 42}) {
        Assert(c, "abc");
        Warn(c, "abc");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Asserts, WarnWritesOneLineAndReturns)
{
    testing::internal::CaptureStderr();
    Warn(0, "abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "***Warning: abc\n");
}

TEST(AssertsDeathTest, FailedAssertWritesTheErrorLineAndExitsWithOne)
{
    // The exit happens in a child process, so the test run survives it.
    EXPECT_EXIT(Assert(0, "abc"), testing::ExitedWithCode(1), "^\\*\\*\\*Error: abc\n$");
}
