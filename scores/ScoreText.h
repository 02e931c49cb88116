#pragma once

#include <string>
#include <vector>

#include "Files.h"  // Printable, for a warning
#include "Scores.h"

// The text of the file of the best games: the version line "vierfall scores 1", then
// one game a line, its fields parted by one space:
//   player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 12 57 3 123456 2026-12-24T18:30:05Z alice
// the table (player or assisted), the board, the kinds (k*m for a kind dealt m times),
// the starting fall period (-FALLTIME's two values), fall or nofall, the layers removed,
// the pieces laid down, the level, the playing time in milliseconds, the end of the
// game in UTC and the login name. Every line ends with a newline.

const int kScoreVersion = 1;
const long kMaxScoreBytes = 1024 * 1024;

// name with every byte outside '!' to '~' replaced by '?', cut to kMaxName bytes;
// "?" for an empty name.
std::string CleanName(const std::string& name);

enum class ScoreState {
    kGood,     // a table of this version (or no file)
    kNewer,    // a later version of the game's: shown, never rewritten
    kDamaged,  // not a table, cut short, binary, absurd numbers, too large
};

struct ParsedScores {
    ScoreState state = ScoreState::kGood;
    std::vector<ScoreEntry> entries;  // for kNewer, the lines that read as this version's
    std::string problem;              // what is wrong, for the warning
};

// Reads the text of a file. Never fails: anything it does not take is kDamaged with
// the reason, and the entries it holds then are none.
ParsedScores ParseScores(const std::string& text);
// The text of a file holding entries, in the order given. Every entry must be within
// the bounds (ValidEntry).
std::string FormatScores(const std::vector<ScoreEntry>& entries);
std::string EntryLine(const ScoreEntry& entry);
bool ValidEntry(const ScoreEntry& entry);

// A damaged reading with the reason.
ParsedScores DamagedScores(const std::string& problem);
// "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcText(long long when);
