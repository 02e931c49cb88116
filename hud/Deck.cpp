#include "Deck.h"

#include <cstdlib>
#include <cstring>
#include <random>

#include "GlibcRandom.h"
#include "Main.h"

namespace {

int ahead = 0;  // the next kind, 0 while none is drawn
bool seeded = false;  // the draws are own's, not random()'s
unsigned int seed = 0;
GlibcRandom own;

int Draw(int numpieces, int* mypieces)
{
    long index = (seeded ? own.Next() : random()) % numpieces;
    return mypieces[index];
}

}  // namespace

int NextKind()
{
    return ahead;
}

int DealKind(int numpieces, int* mypieces)
{
    int kind = ahead != 0 ? ahead : Draw(numpieces, mypieces);
    ahead = Draw(numpieces, mypieces);
    return kind;
}

void DrawAhead(int numpieces, int* mypieces)
{
    if (ahead == 0)
        ahead = Draw(numpieces, mypieces);
}

void HoldAhead(int kind)
{
    ahead = kind;
}

void ClearDeck()
{
    ahead = 0;
}

void DealFromSeed(unsigned int s)
{
    seeded = true;
    seed = s;
    own.Seed(s);
}

void DealFromRandom()
{
    seeded = false;
}

void RedealFromSeed(int deals)
{
    own.Seed(seed);
    for (int i = 0; deals > 0 && i <= deals; i++)
        own.Next();
}

bool DealsFromSeed()
{
    return seeded;
}

unsigned int DealSeed()
{
    return seed;
}

unsigned int NewGameSeed()
{
    if (SEEDED)
        return SEED;
    std::random_device device;
    return static_cast<unsigned int>(device());
}

namespace {

// Under -PLAY the first game (the one held behind the title screen, or the one the
// command line starts) deals from its seed from the first piece on; its recording's
// header, written before the options are read, names that seed. A replay watched
// deals as its file says (its own seed, if any); the lessons are no games kept.
const char* Early(int argc, char** argv)
{
    bool playing = false;
    bool other = false;
    for (int i = 1; i < argc; i++) {
        playing = playing || std::strcmp(argv[i], "-PLAY") == 0;
        other = other || std::strcmp(argv[i], "-REPLAY") == 0 || std::strcmp(argv[i], "-LEARN") == 0;
    }
    if (!playing || other)
        return nullptr;
    // -SEED as its row will read it, the last one given winning.
    const char* given = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], "-SEED") == 0)
            given = argv[i + 1];
    DealFromSeed(given ? static_cast<unsigned int>(StrToInt(const_cast<char*>(given))) : NewGameSeed());
    return nullptr;
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "deck";
    c.on = [] { return DEALAHEAD != 0; };
    c.early = Early;
    c.deal = DealKind;
    return c;
}

}  // namespace

extern const Capability deckCapability = MakeCapability();
