#pragma once

// Turns that forgive: a quarter turn that does not fit where the piece is tries the
// same turn with the piece shifted across the layer, in a fixed order, and takes the
// first place that fits; only when none fits is it refused. Never along the fall
// axis, so that turning can neither hold a piece up nor drop it. -KICKS turns it on;
// -PLAY takes it from the setting kicks for each game, and names it among the game's
// options, so that its replay plays by the same rule.

// The turn at the first place that fits, tried in this order: one cell along axis 0,
// 1 and 2, each first down the axis and then up it; then two cells, in the same order.
// True when the piece turned there.
bool KickTurn(int a, int b, int sign);

// A game of the player's starts (-PLAY's first, and each new one): its rule is -KICKS
// as the command line gave it, else the setting kicks; the recording names it.
void UsePlayersKicks(bool setting);

// Back to the start, for the tests.
void ClearKicks();
