#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "Inspect.h"
#include "Main.h"
#include "Rotor.h"

namespace {

using StartupTest = ControlTest;

// Drops the arguments so that a whole sequence of calls can be compared at once; a window's title
// is part of its recorded name.
std::vector<std::string> Names(const std::vector<fakegl::Call>& calls)
{
    std::vector<std::string> names;
    for (const fakegl::Call& c : calls)
        names.push_back(c.name);
    return names;
}

TEST_F(StartupTest, OpensTheWindowThenArmsTheTimerThenRunsTheLoop)
{
    StartUp();
    const std::vector<fakegl::Call>& calls = fakegl::Calls();
    // The full list is compared, so an extra or missing call fails as well as a wrong order. The
    // assertion also guards the indexing of calls below.
    ASSERT_EQ(Names(calls), (std::vector<std::string>{
        "glutInit", "glutInitDisplayMode", "glutInitWindowPosition", "glutInitWindowSize",
        "glutCreateWindow:4-D Kubofall", "glutTimerFunc", "glutMainLoop"}));
    EXPECT_EQ(calls[1].args, std::vector<double>{18});
    EXPECT_EQ(calls[2].args, (std::vector<double>{300, 0}));
    EXPECT_EQ(calls[3].args, (std::vector<double>{985, 985}));
    ASSERT_EQ(fakegl::Timers().size(), 1u);
    EXPECT_EQ(fakegl::Timers()[0].ms, 4000u);
    EXPECT_EQ(fakegl::Timers()[0].fn, &Timer);
}

TEST_F(StartupTest, NoFallArmsNoTimer)
{
    StartUp({"-NOFALL"});
    EXPECT_TRUE(fakegl::Only({"glutTimerFunc"}).empty());
    EXPECT_TRUE(fakegl::Timers().empty());
    // The loop still has to be entered when no timer is armed.
    EXPECT_EQ(fakegl::Calls().back().name, "glutMainLoop");
}

TEST_F(StartupTest, RegistersEveryCallbackInOrder)
{
    StartUp();
    EXPECT_EQ(fakegl::Registrations(), (std::vector<std::string>{
        "display", "keyboard", "special", "mouse", "passive", "motion", "idle", "reshape", "close"}));
    const fakegl::Callbacks& cb = fakegl::Registered();
    EXPECT_EQ(cb.display, &Display);
    EXPECT_EQ(cb.keyboard, &Keyboard);
    EXPECT_EQ(cb.special, &SpecialKeyboard);
    EXPECT_EQ(cb.mouse, &Mouse);
    EXPECT_EQ(cb.passive, &MouseMotion);
    // Movement with and without a button held goes to the same function, so a quadrant follows the
    // pointer during a press too.
    EXPECT_EQ(cb.motion, &MouseMotion);
    EXPECT_EQ(cb.idle, &Idle);
    EXPECT_EQ(cb.reshape, &Reshape);
    EXPECT_NE(cb.close, nullptr);
}

TEST_F(StartupTest, BannerIsTwoEmptyLinesTheNameCreditsAndAnEmptyLine)
{
    std::string out = StartUp();
    const std::string head = "\n\nVierfall\n";
    // Makes sure the subtractions on sizes below can't wrap round.
    ASSERT_GT(out.size(), head.size() + 2);
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    // Leaves off only the last newline. The one that ends the final credits line stays, so the
    // closing empty line isn't mistaken for an empty line inside the credits.
    std::string credits = out.substr(head.size(), out.size() - head.size() - 1);
    EXPECT_EQ(credits.find("\n\n"), std::string::npos) << "an empty line inside the credits";
    // The credits tell where the keys are.
    EXPECT_NE(credits.find("Escape"), std::string::npos);
    EXPECT_NE(credits.find("README"), std::string::npos);
}

TEST_F(StartupTest, EverythingExistsBeforeTheLoopRuns)
{
    StartUp();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(dude, nullptr);
    ASSERT_NE(quadrant, nullptr);
    for (int q = 0; q < 4; q++) {
        ASSERT_NE(quadrant[q], nullptr);
        EXPECT_EQ(Inspect::Active(*quadrant[q]), 1);
        // The three flags are joined with a bitwise or, so the result is 0 only when no button and
        // no Shift counts as held.
        EXPECT_EQ(Inspect::LeftDown(*quadrant[q]) | Inspect::RightDown(*quadrant[q]) |
                      Inspect::ShiftDown(*quadrant[q]), 0);
    }
    EXPECT_EQ(numremoved, 0);
    EXPECT_EQ(gameon, 1);
}

TEST_F(StartupTest, ClosingTheWindowEndsLikeEscape)
{
    StartUp();
    void (*close)() = fakegl::Registered().close;
    // The callback exits the process, so it runs in a child. googletest matches the pattern
    // against standard error only, which is why standard output is redirected first.
    EXPECT_EXIT((SendStdoutToStderr(), close()), testing::ExitedWithCode(0), "^Thanks for playing\n$");
}

}  // namespace
