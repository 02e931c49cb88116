/*
 * Checks which kind of piece each random number deals. Draws works out the expected kinds as
 * random() modulo the length of the kind list, and the tests hold them against what NewPiece,
 * StartUp and the space key deal. Both sides read the one sequence of random(), so it goes back to
 * its start between the two.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "GenPiece.h"
#include "Main.h"

namespace {

using DealingTest = ControlTest;

// The kinds the platform's generator picks from its unseeded state.
std::vector<int> Draws(const std::vector<int>& kinds, int count)
{
    // Until it is seeded, random() runs as if seeded with 1.
    srandom(1);
    std::vector<int> out;
    for (int i = 0; i < count; i++)
        out.push_back(kinds[static_cast<size_t>(random() % static_cast<long>(kinds.size()))]);
    return out;
}

TEST_F(DealingTest, EveryKindStartsWithCellsOfItsOwn)
{
    StartUp();
    for (int kind = 1; kind <= 12; kind++) {
        GenPiece* p = MakePiece(kind);
        EXPECT_EQ(KindOf(p), kind);
        delete p;
    }
    EXPECT_EQ(MakePiece(0), nullptr);
    EXPECT_EQ(MakePiece(13), nullptr);
}

TEST_F(DealingTest, NewPieceFollowsTheGeneratorThroughTheKindList)
{
    // The first number after -MYPIECES is the length of the list. The last list holds 8 at indexes
    // 0 and 3, so two remainders of five deal it.
    for (std::vector<std::string> args : {std::vector<std::string>{},
                                          std::vector<std::string>{"-MYPIECES", "3", "1", "1", "2"},
                                          std::vector<std::string>{"-MYPIECES", "5", "8", "3", "12", "8", "6"}}) {
        StartUp(args);
        std::vector<int> kinds(mypieces, mypieces + numpieces);
        std::vector<int> expected = Draws(kinds, 300);
        srandom(1);
        for (size_t i = 0; i < expected.size(); i++) {
            GenPiece* p = NewPiece(numpieces, mypieces);
            ASSERT_EQ(KindOf(p), expected[i]) << "draw " << i << " from " << kinds.size() << " kinds";
            delete p;
        }
    }
}

TEST_F(DealingTest, OneKindAlwaysDealsThatKind)
{
    StartUp({"-MYPIECES", "2", "12", "12"});
    for (int i = 0; i < 50; i++) {
        GenPiece* p = NewPiece(numpieces, mypieces);
        EXPECT_EQ(KindOf(p), 12);
        delete p;
    }
}

TEST_F(DealingTest, StartUpDealsTheFirstDrawAndNeverSeeds)
{
    const std::vector<int> kDefault = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    std::vector<int> expected = Draws(kDefault, 9);
    srandom(1);
    // StartUp deals one piece and the eight drops one each, nine numbers in all; the tenth is
    // compared at the end.
    StartUp({"-DIM", "8", "8", "8", "40", "-NOFALL"});
    EXPECT_EQ(KindOf(dude), expected[0]);
    for (size_t i = 1; i < expected.size(); i++) {
        Keyboard(' ', 0, 0);
        ASSERT_EQ(gameon, 1);
        EXPECT_EQ(KindOf(dude), expected[i]) << "piece " << i;
    }
    // The generator went on from where the dealing left it: nothing reseeded it.
    long next = random();
    srandom(1);
    for (size_t i = 0; i < expected.size(); i++)
        random();
    EXPECT_EQ(next, random());
}

}  // namespace
