#pragma once

struct GameEvent;

// A refused move or turn said where the player looks: its reason in words ("a wall",
// "a cell", "the floor") over the piece in each view, for kRefusalMs after the
// refusal, or until the piece is laid down or another refusal says its own.

const int kRefusalMs = 700;

// An outcome of the rules: a refusal starts the words, a landing ends them.
void NoteRefusal(const GameEvent& e);
// The words of the refusal shown now, "" for none.
const char* RefusalShown();
// The words over the piece in every view: a frame overlay of -PLAY's, in window pixels.
void DrawRefusal();
// Nothing said.
void ClearRefusal();
