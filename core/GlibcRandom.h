#pragma once

#include <cstdint>

// The pseudo-random generator of glibc's random() and srandom(): the additive
// feedback generator of 31 words that glibc uses with its default state of 128
// bytes, seeded by a linear congruential generator and run 310 steps before its
// first number. A new one is in the state glibc starts from, that of seed 1.
// The page's random() (web/Random.cpp) is one of these, so that the same options
// deal the same pieces in the page as in the game's window; under -PLAY each game
// deals from one of its own (hud/Deck), seeded with the game's seed, so that its
// replay's seed says every piece it was dealt.
class GlibcRandom {
public:
    GlibcRandom();
    void Seed(unsigned int seed);
    // The next number, 0 to 2^31 - 1.
    long Next();

private:
    int32_t state_[31];
    int front_;  // the word that the sum goes into; the rear is three words behind
    int rear_;
};
