#pragma once

#include <string>
#include <vector>

#include "Main.h"

// The unit tests' own capability, last in the table of their build: while it listens,
// it keeps every outcome the rules tell the capabilities (Post), in order.
void ListenToEvents(bool listen);
// While it listens: then is told each event as it is heard (null: none), and lines
// gives the lines it adds to a game-over screen (Capability::overLines; null: none).
// ListenToEvents sets both back to null.
void HearWith(void (*then)(const GameEvent& e));
void AddOverLines(std::vector<std::string> (*lines)());
const std::vector<GameEvent>& HeardEvents();
void ForgetHeardEvents();

// An event in a few words, "moved 0-", "move refused 3- floor", "turned 03+",
// "layers removed 2": what a test compares.
std::string EventWords(const GameEvent& e);
// The events heard since the last call (or ForgetHeardEvents), one a line.
std::string HeardSince();
