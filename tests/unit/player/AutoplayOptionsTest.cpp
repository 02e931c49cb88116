// -SEED, -AUTOPLAY and -HINT at start-up: what they set, their errors, and that the
// deal is the generator's, seeded or not, whether or not the game plays itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "Board.h"
#include "ControlFixture.h"
#include "GenPiece.h"
#include "Main.h"
#include "Program.h"

namespace {

using AutoplayOptionsTest = ControlTest;

// Works out the deal without the game's code: after srandom(seed), each piece takes one random(),
// reduced modulo the length of the list, as an index into kinds. With kinds 1 1 2, a draw of 8
// gives index 2, so kind 2. The generator is left count draws further on, so it has to be seeded
// again before the game deals.
std::vector<int> Draws(unsigned seed, const std::vector<int>& kinds, int count)
{
    srandom(seed);
    std::vector<int> out;
    for (int i = 0; i < count; i++)
        out.push_back(kinds[static_cast<size_t>(random() % static_cast<long>(kinds.size()))]);
    return out;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The number after -MYPIECES is how many kinds follow. Both lists repeat a kind, so a deal that
// merged duplicates would change the modulus and fail.
const std::vector<std::vector<std::string>> kKindLists = {
    {}, {"-MYPIECES", "3", "1", "1", "2"}, {"-MYPIECES", "5", "8", "3", "12", "8", "6"}};

TEST_F(AutoplayOptionsTest, DealsTheSameKindsWithAndWithoutTheAutoplayer)
{
    for (const auto& list : kKindLists)
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, {"-AUTOPLAY", "0"}, {"-HINT"}, {"-AUTOPLAY", "250", "-HINT"}}) {
            SCOPED_TRACE(testing::PrintToString(Join(list, extra)));
            StartUp(list);
            // Read back from the globals, so the empty list is checked against the default kinds.
            std::vector<int> kinds(mypieces, mypieces + numpieces);
            std::vector<int> expected = Draws(1, kinds, 301);
            // Unseeded: the generator as a fresh process has it, in state 1.
            srandom(1);
            // Start-up deals the first piece into dude, so the generator must be back in its state
            // by now; Draws has just used 301 numbers.
            StartUp(Join(list, extra));
            EXPECT_EQ(KindOf(dude), expected[0]);
            for (size_t i = 1; i < expected.size(); i++) {
                GenPiece* p = NewPiece(numpieces, mypieces);
                ASSERT_EQ(KindOf(p), expected[i]) << "deal " << i;
                delete p;
            }
        }
}

TEST_F(AutoplayOptionsTest, SeedStartsTheDealFromSrandom)
{
    for (const auto& list : kKindLists)
        for (unsigned seed : {0u, 7u, 123456u}) {
            StartUp(list);
            std::vector<int> kinds(mypieces, mypieces + numpieces);
            std::vector<int> expected = Draws(seed, kinds, 300);
            random();  // some other state: the option alone must set it
            StartUp(Join({"-SEED", std::to_string(seed)}, list));
            EXPECT_EQ(KindOf(dude), expected[0]) << "seed " << seed;
            for (size_t i = 1; i < expected.size(); i++) {
                GenPiece* p = NewPiece(numpieces, mypieces);
                ASSERT_EQ(KindOf(p), expected[i]) << "seed " << seed << ", deal " << i;
                delete p;
            }
        }
}

TEST_F(AutoplayOptionsTest, OptionsSetTheirFlagsAndReportMissingValues)
{
    StartUp();
    // -1 means not given, since 0 is itself a valid delay.
    EXPECT_EQ(AUTOPLAY, -1);
    EXPECT_EQ(HINT, 0);
    StartUp({"-AUTOPLAY", "40", "-HINT"});
    EXPECT_EQ(AUTOPLAY, 40);
    EXPECT_EQ(HINT, 1);
    struct Bad {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {{{"-AUTOPLAY"}, "-AUTOPLAY needs a value: -AUTOPLAY milliseconds"},
               {{"-SEED"}, "-SEED needs a value: -SEED n"},
               {{"-AUTOPLAY", "-5"}, "-AUTOPLAY milliseconds must be 0 or more"}};
    for (const Bad& b : bad) {
        // Each case starts from fresh globals, and ReadOptions is called directly because its
        // error text is the result wanted.
        FreeGlobals();
        InitGlobals();
        CommandLine line(b.args);
        const char* error = ReadOptions(line.Argc(), line.Argv());
        ASSERT_NE(error, nullptr);
        EXPECT_STREQ(error, b.error);
    }
}

// The autoplayer's actions go through the game's calls and draw nothing from the
// generator: every piece it deals is the next draw.
TEST_F(AutoplayOptionsTest, PlayingDrawsOnlyTheDeals)
{
    StartUp();
    std::vector<int> kinds(mypieces, mypieces + numpieces);
    std::vector<int> expected = Draws(5, kinds, 200);
    StartUp({"-AUTOPLAY", "0", "-SEED", "5"});
    // Counts the taken spots of the whole board; GoodSpot gives 0 for one of them.
    auto taken = [] {
        int n = 0, p[4];
        for (p[0] = 0; p[0] < DIM[0]; p[0]++)
            for (p[1] = 0; p[1] < DIM[1]; p[1]++)
                for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                    for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                        n += !board->GoodSpot(p);
        return n;
    };
    // Start-up has already dealt expected[0].
    size_t dealt = 1;
    EXPECT_EQ(KindOf(dude), expected[0]);
    int layers = 0;
    // The step limit ends the loop if pieces stop landing; dealt then falls short of 60 and the
    // check below fails.
    for (int step = 0; step < 4000 && dealt < 60; step++) {
        int before = taken();
        AutoplayStep();
        // Only a landing raises the count, and dude is by then the next piece. Layers come off
        // after this comparison, otherwise a landing that fills one could lower the count and be
        // missed.
        if (taken() > before) {
            ASSERT_EQ(KindOf(dude), expected[dealt]) << "deal " << dealt;
            dealt++;
        }
        layers += board->CheckBoard();  // as Idle does next
    }
    EXPECT_EQ(dealt, 60u);
    // Makes sure the run also went through layer removal, not just landings.
    EXPECT_GT(layers, 0);
}

}  // namespace
