// Dealing one ahead: the same kinds in the same order as plain dealing, from the same
// random() calls, with the next kind known before it is dealt.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "Deck.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"

namespace {

using DeckTest = ControlTest;

// The kinds of count pieces dealt by NewPiece from the generator's unseeded state,
// after a start-up with args (which deals one piece itself first).
std::vector<int> Dealt(const std::vector<std::string>& args, int count, std::vector<int>* announced = nullptr)
{
    StartUp(args);
    ClearDeck();
    srandom(1);
    std::vector<int> kinds;
    for (int i = 0; i < count; i++) {
        GenPiece* p = NewPiece(numpieces, mypieces);
        kinds.push_back(KindOf(p));
        delete p;
        if (announced)
            announced->push_back(NextKind());
    }
    return kinds;
}

TEST_F(DeckTest, DealingAheadGivesTheKindsOfPlainDealingAndAnnouncesEach)
{
    const std::vector<std::vector<std::string>> lists = {
        {}, {"-MYPIECES", "4", "1", "5", "5", "12"}, {"-MYPIECES", "3", "8", "3", "11"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.empty() ? std::string("default kinds") : list[1] + " kinds from " + list[2]);
        std::vector<int> plain = Dealt(list, 300);
        std::vector<std::string> ahead = list;
        ahead.push_back("-HUD");
        std::vector<int> announced;
        std::vector<int> dealt = Dealt(ahead, 300, &announced);
        ASSERT_EQ(dealt, plain);
        for (size_t i = 0; i + 1 < dealt.size(); i++)
            ASSERT_EQ(announced[i], dealt[i + 1]) << "deal " << i;
    }
}

// The first deal draws two values, every later one a single value: after n deals the
// generator has given exactly n + 1.
TEST_F(DeckTest, TheFirstDealDrawsTwoAndEachLaterOneDrawsOne)
{
    srandom(1);
    std::vector<long> values;
    for (int i = 0; i < 8; i++)
        values.push_back(random());
    srandom(1);
    StartUp({"-HUD", "-MYPIECES", "2", "1", "2"});  // one deal: two draws
    EXPECT_EQ(random(), values[2]);
    srandom(1);
    ClearDeck();
    for (int i = 0; i < 5; i++)
        delete NewPiece(numpieces, mypieces);
    EXPECT_EQ(random(), values[6]);
}

// An F-key replacement draws nothing and leaves the announced kind to the next deal.
TEST_F(DeckTest, AnFKeyReplacementKeepsTheNextKind)
{
    StartUp({"-HUD", "-NOFALL", "-MYPIECES", "3", "2", "5", "9"});
    int next = NextKind();
    long state = random();
    srandom(1);
    StartUp({"-HUD", "-NOFALL", "-MYPIECES", "3", "2", "5", "9"});
    SpecialKeyboard(GLUT_KEY_F12, 0, 0);
    EXPECT_EQ(KindOf(dude), 12);
    EXPECT_EQ(NextKind(), next);
    EXPECT_EQ(random(), state) << "the replacement drew from the generator";
    srandom(1);
    StartUp({"-HUD", "-NOFALL", "-MYPIECES", "3", "2", "5", "9"});
    SpecialKeyboard(GLUT_KEY_F12, 0, 0);
    Keyboard(' ', 0, 0);
    EXPECT_EQ(KindOf(dude), next);
}

TEST_F(DeckTest, WithoutHudNothingIsDealtAhead)
{
    StartUp({"-MYPIECES", "2", "1", "2"});
    EXPECT_EQ(DEALAHEAD, 0);
    EXPECT_EQ(NextKind(), 0);
}

}  // namespace
