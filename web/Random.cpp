// random() and srandom() for the page: glibc's generator in place of the C
// library's own, which gives other numbers for the same seed.
#include <cstdlib>

#include "GlibcRandom.h"

namespace {

GlibcRandom generator;

}  // namespace

extern "C" long random()
{
    return generator.Next();
}

extern "C" void srandom(unsigned int seed)
{
    generator.Seed(seed);
}
