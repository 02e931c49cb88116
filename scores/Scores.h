#pragma once

#include <string>
#include <vector>

// The table of the best games. Games are compared only with games of the same
// configuration: the board, the kinds dealt (as a multiset), the starting fall period
// and -NOFALL; games in which the computer played or hinted have a table of their own.

struct ScoreKey {
    bool assisted = false;  // -AUTOPLAY played or -HINT was shown
    int dim[4] = {4, 4, 4, 10};
    std::vector<int> kinds;  // sorted, with repeats
    int fallsec = 4;
    int fallusec = 0;
    bool falling = true;  // false under -NOFALL

    bool operator==(const ScoreKey& other) const;
    bool operator!=(const ScoreKey& other) const { return !(*this == other); }
};

struct ScoreEntry {
    ScoreKey key;
    int layers = 0;
    int pieces = 0;
    int level = 0;
    long long millis = 0;  // playing time
    long long when = 0;    // the game's end, seconds since 1970 (UTC)
    std::string name;      // the player's login name
};

// Field bounds: an entry outside them is not written, and a file holding one is damaged.
const int kMaxCount = 999999999;           // layers, pieces, level
const long long kMaxMillis = 99999999999;  // about three years of play
const int kMaxKindRepeat = 9999999;        // one kind's share of -MYPIECES
const size_t kMaxName = 32;
// Dates from 1970 to the end of 9999.
const long long kMaxWhen = 253402300799;

// The better game first: more layers removed, then more pieces laid down, then the
// earlier game.
bool Better(const ScoreEntry& a, const ScoreEntry& b);

// The games of key in all, best first; games that tie keep their order in all.
std::vector<ScoreEntry> TableOf(const std::vector<ScoreEntry>& all, const ScoreKey& key);
// The place (1 for the first) that entry takes in table (best first) when it is
// added: after every game that is better or ties with it.
int RankIn(const std::vector<ScoreEntry>& table, const ScoreEntry& entry);

// How many games of each table are kept, and of all tables together; when there are
// more, the tables played least recently go first.
const size_t kKeepPerTable = 100;
const size_t kKeepInAll = 2000;
// all, trimmed to what is kept, grouped by table (in the order of KeyText) and best first.
std::vector<ScoreEntry> Trimmed(const std::vector<ScoreEntry>& all);

// The key as the file holds it: "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall";
// a kind that is dealt m > 1 times is written k*m.
std::string KeyText(const ScoreKey& key);
// The key for people: "4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0"
// (k*m for a kind dealt m times), then ", -NOFALL" and ", assisted" when they apply.
std::string KeyTitle(const ScoreKey& key);

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st" ...
std::string Ordinal(int n);
