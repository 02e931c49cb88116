// The page's random() and srandom() are glibc's generator reproduced
// (web/GlibcRandom.cpp), so that the page deals what the game deals: checked here
// against glibc's own, in a process of its own so that glibc's generator is still
// unseeded when the first test starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GlibcRandom.h"

namespace {

// glibc's first numbers before anything seeds it, taken before main.
std::vector<long> FirstNumbers(int count)
{
    std::vector<long> numbers;
    for (int i = 0; i < count; i++)
        numbers.push_back(random());
    return numbers;
}
const std::vector<long> kUnseeded = FirstNumbers(5000);

TEST(GlibcRandomTest, UnseededStreamIsGlibcs)
{
    GlibcRandom generator;
    for (size_t i = 0; i < kUnseeded.size(); i++)
        ASSERT_EQ(generator.Next(), kUnseeded[i]) << "number " << i;
}

// Seeds that take each path of the seeding: 0 (taken as 1), small ones, the 31-bit
// edge, seeds that are negative as 32-bit words, the largest; and a run of seeds.
TEST(GlibcRandomTest, SeededStreamsAreGlibcs)
{
    std::vector<unsigned int> seeds = {0u, 1u, 2u, 7u, 99u, 127773u, 127774u, 2147483646u, 2147483647u,
                                       2147483648u, 3000000000u, 4294967295u};
    for (unsigned int s = 3; s < 2000; s += 7)
        seeds.push_back(s * 2654435761u);
    GlibcRandom generator;
    for (unsigned int seed : seeds) {
        srandom(seed);
        generator.Seed(seed);
        for (int i = 0; i < 400; i++)
            ASSERT_EQ(generator.Next(), random()) << "seed " << seed << ", number " << i;
    }
}

// Seeding again starts over, wherever the generator was.
TEST(GlibcRandomTest, ReseedingStartsOver)
{
    GlibcRandom generator;
    generator.Seed(42);
    long first = generator.Next();
    for (int i = 0; i < 1000; i++)
        generator.Next();
    generator.Seed(42);
    EXPECT_EQ(generator.Next(), first);
}

}  // namespace
