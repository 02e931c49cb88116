#include "Deck.h"

// Stand-in until dealing one ahead is merged: nothing is held ahead.
int DEALAHEAD = 0;

int NextKind()
{
    return 0;
}
