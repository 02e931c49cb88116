#pragma once

// Dealing one ahead: each deal also draws the kind of the piece after it, so that
// the next kind can be shown before it comes. The draws are the very random() calls
// of plain dealing in the same order, so a command line deals the same kinds either
// way; only the first deal draws two at once.

// The kind (1 to 12) of the piece the next deal will give; valid while DEALAHEAD is
// on and a game is running (0 before the first deal).
int NextKind();
// The kind to deal now: the one held ahead (drawn now on the first deal), and the
// next one drawn from mypieces[0 .. numpieces - 1].
int DealKind(int numpieces, int* mypieces);
// Draws the kind held ahead when none is held, so that it can be shown before the
// first deal (which then gives it and draws one more); nothing when one is held.
void DrawAhead(int numpieces, int* mypieces);
// The kind held ahead is kind (a replay knows it from its file); 0 holds none.
void HoldAhead(int kind);
// Forgets the kind held ahead: the next deal draws two again.
void ClearDeck();

// Under -PLAY each game deals from a generator of its own (glibc's random() on a state
// of the game's), seeded with the game's seed: nothing else that calls random() moves
// the deal, and the seed alone says every piece the game is dealt, so a replay's deal
// can be checked against it. The plain game's draws are random()'s.

// From now on the draws come from a generator seeded with seed (a new game's).
void DealFromSeed(unsigned int seed);
// The draws are random()'s again.
void DealFromRandom();
// True while the draws come from a seeded generator; its seed.
bool DealsFromSeed();
unsigned int DealSeed();
// The seeded generator as it stands after the game's first `deals` deals (the first
// draws two kinds, each one after it one): a game taken back deals on as it had.
void RedealFromSeed(int deals);
// The seed of a new game of -PLAY: -SEED's when given, else one chosen now.
unsigned int NewGameSeed();
