/*
 * Ranks finished games under the settings they were played with, and writes those settings and
 * games as text. Better is the one order behind TableOf, RankIn and Trimmed, so a place counted by
 * RankIn agrees with the way the table was sorted. KeyFromSettings reads the globals into a key;
 * KeyText then serves as the grouping key in Trimmed. No state is kept here: the tables returned
 * are copies.
 */
#include "Scores.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "Autoplay.h"
#include "Main.h"
#include "Stats.h"

bool ScoreKey::operator==(const ScoreKey& other) const
{
    // kinds is compared in order, so two keys match only if both lists are sorted, as
    // KeyFromSettings leaves them.
    return assisted == other.assisted && std::equal(dim, dim + 4, other.dim) && kinds == other.kinds &&
           fallsec == other.fallsec && fallusec == other.fallusec && falling == other.falling;
}

bool Better(const ScoreEntry& a, const ScoreEntry& b)
{
    if (a.layers != b.layers)
        return a.layers > b.layers;
    if (a.pieces != b.pieces)
        return a.pieces > b.pieces;
    // The earlier game wins a full tie; with equal times too, neither is better, which keeps this
    // a valid order for sorting.
    return a.when < b.when;
}

std::vector<ScoreEntry> TableOf(const std::vector<ScoreEntry>& all, const ScoreKey& key)
{
    std::vector<ScoreEntry> table;
    for (const ScoreEntry& e : all)
        if (e.key == key)
            table.push_back(e);
    std::stable_sort(table.begin(), table.end(), Better);
    return table;
}

int RankIn(const std::vector<ScoreEntry>& table, const ScoreEntry& entry)
{
    int rank = 1;
    // Games that tie with entry count as ahead of it, and so does entry itself if the table holds
    // it. With layers 9, 7, 5 in the table, a new game of 6 gets 3; an empty table gives 1.
    for (const ScoreEntry& e : table)
        if (!Better(entry, e))
            rank++;
    return rank;
}

std::vector<ScoreEntry> Trimmed(const std::vector<ScoreEntry>& all)
{
    std::map<std::string, std::vector<ScoreEntry>> tables;
    for (const ScoreEntry& e : all)
        tables[KeyText(e.key)].push_back(e);
    // The pointers to the map's keys stay valid because tables are only emptied below, never
    // erased.
    std::vector<std::pair<long long, const std::string*>> latest;  // newest game of each table
    size_t total = 0;
    for (auto& t : tables) {
        std::stable_sort(t.second.begin(), t.second.end(), Better);
        if (t.second.size() > kKeepPerTable)
            t.second.resize(kKeepPerTable);
        // Taken after the cut, so a recent game that ranked too low doesn't make its table count
        // as fresh.
        long long newest = 0;
        for (const ScoreEntry& e : t.second)
            newest = std::max(newest, e.when);
        latest.push_back({newest, &t.first});
        total += t.second.size();
    }
    std::stable_sort(latest.begin(), latest.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Whole tables go, the longest unplayed first, until the rest fits. The last one stays even if
    // it alone is over the limit. Were the limit 100, sizes 30, 50, 40 would lose just the 30.
    for (size_t i = 0; total > kKeepInAll && i + 1 < latest.size(); i++) {
        std::vector<ScoreEntry>& t = tables[*latest[i].second];
        total -= t.size();
        t.clear();
    }
    std::vector<ScoreEntry> kept;
    for (const auto& t : tables)
        kept.insert(kept.end(), t.second.begin(), t.second.end());
    return kept;
}

ScoreKey KeyFromSettings()
{
    ScoreKey key;
    key.assisted = AUTOPLAY >= 0 || HINT;
    for (int a = 0; a < 4; a++)
        key.dim[a] = dims[a];
    if (mypieces)
        key.kinds.assign(mypieces, mypieces + numpieces);
    else
        key.kinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    // Makes the order of the list irrelevant and puts repeats side by side, where KindsText counts
    // them.
    std::sort(key.kinds.begin(), key.kinds.end());
    key.fallsec = fallsec;
    key.fallusec = fallusec;
    key.falling = AUTOFALL != 0;
    return key;
}

namespace {

// The kinds, each once, with how often it is dealt, joined by sep; "k*m" for m > 1
// when star, else k written m times.
std::string KindsText(const std::vector<int>& kinds, const char* sep, bool star)
{
    // Kinds 1, 1, 3 give "1*2,3" with star and a comma, "1 1 3" without star and with a space.
    std::string text;
    for (size_t i = 0; i < kinds.size();) {
        size_t j = i;
        while (j < kinds.size() && kinds[j] == kinds[i])
            j++;
        size_t times = star ? 1 : j - i;
        for (size_t t = 0; t < times; t++) {
            if (!text.empty())
                text += sep;
            text += std::to_string(kinds[i]);
        }
        if (star && j - i > 1)
            text += "*" + std::to_string(j - i);
        i = j;
    }
    return text;
}

std::string Dims(const ScoreKey& key)
{
    return std::to_string(key.dim[0]) + "x" + std::to_string(key.dim[1]) + "x" + std::to_string(key.dim[2]) +
           "x" + std::to_string(key.dim[3]);
}

std::string Pad(const std::string& text, size_t width)
{
    // The test keeps the unsigned subtraction from wrapping; text wider than width comes back
    // whole.
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

}  // namespace

std::string KeyText(const ScoreKey& key)
{
    // Holds every field that operator== compares, so unequal keys never share a table in Trimmed.
    return std::string(key.assisted ? "assisted " : "player ") + Dims(key) + " " + KindsText(key.kinds, ",", true) +
           " " + std::to_string(key.fallsec) + "," + std::to_string(key.fallusec) +
           (key.falling ? " fall" : " nofall");
}

std::string KeyTitle(const ScoreKey& key)
{
    return Dims(key) + ", kinds " + KindsText(key.kinds, " ", false) + ", -FALLTIME " + std::to_string(key.fallsec) +
           " " + std::to_string(key.fallusec) + (key.falling ? "" : ", -NOFALL") +
           (key.assisted ? ", assisted" : "");
}

std::string HeadingRow()
{
    return "Rank  Layers  Level  Pieces     Time  Date              Name";
}

std::string RowText(int rank, const ScoreEntry& entry)
{
    // The widths 4, 8, 7, 8 and 9 end each number under its word in HeadingRow; change both
    // together.
    return Pad(std::to_string(rank), 4) + Pad(std::to_string(entry.layers), 8) +
           Pad(std::to_string(entry.level), 7) + Pad(std::to_string(entry.pieces), 8) +
           Pad(ClockText(static_cast<long>(entry.millis)), 9) + "  " + DateText(entry.when) + "  " + entry.name;
}

std::string DateText(long long when)
{
    std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return "(no date)";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::string Ordinal(int n)
{
    int tens = n % 100;
    const char* suffix = "th";
    // 11 to 13 keep "th" whatever the hundreds: 112 gives "112th", but 22 gives "22nd".
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(n) + suffix;
}
