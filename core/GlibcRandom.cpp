/*
 * Seed fills a ring of 31 words, and each Next adds the rear word into the front one and steps
 * both.
 */
#include "GlibcRandom.h"

GlibcRandom::GlibcRandom() : state_(), front_(3), rear_(0)
{
    Seed(1);
}

void GlibcRandom::Seed(unsigned int seed)
{
    // A zero word would make the whole ring, and so every number, zero.
    if (seed == 0)
        seed = 1;
    // The words are 32-bit: a seed of 2^31 or more is a negative word.
    int32_t word = static_cast<int32_t>(seed);
    state_[0] = word;
    for (int i = 1; i < 31; i++) {
        // word = 16807 * word % 2147483647, without overflowing 31 bits.
        long hi = word / 127773;
        long lo = word % 127773;
        long next = 16807 * lo - 2836 * hi;
        // A word of 127773 gives hi 1, lo 0 and next -2836, which becomes 2147480811.
        if (next < 0)
            next += 2147483647;
        word = static_cast<int32_t>(next);
        state_[i] = word;
    }
    front_ = 3;
    rear_ = 0;
    for (int i = 0; i < 310; i++)
        Next();
}

long GlibcRandom::Next()
{
    // Unsigned, so the sum wraps at 2^32; signed addition could overflow.
    uint32_t sum = static_cast<uint32_t>(state_[front_]) + static_cast<uint32_t>(state_[rear_]);
    state_[front_] = static_cast<int32_t>(sum);
    front_ = front_ + 1 == 31 ? 0 : front_ + 1;
    rear_ = rear_ + 1 == 31 ? 0 : rear_ + 1;
    return static_cast<long>(sum >> 1);
}
