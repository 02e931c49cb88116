#include "Deck.h"

#include <cstdlib>

#include "Main.h"

namespace {

int ahead = 0;  // the next kind, 0 while none is drawn

int Draw(int numpieces, int* mypieces)
{
    long index = random() % numpieces;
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

namespace {

Capability MakeCapability()
{
    Capability c{};
    c.name = "deck";
    c.on = [] { return DEALAHEAD != 0; };
    c.deal = DealKind;
    return c;
}

}  // namespace

extern const Capability deckCapability = MakeCapability();
