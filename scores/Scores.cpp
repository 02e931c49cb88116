/*
 * Orders finished games, cuts them down to the number kept, and writes a configuration as text.
 * Better is the one ordering, and TableOf, RankIn and Trimmed all go by it, so a rank agrees with
 * the place in a sorted table. Trimmed groups games by the text of KeyText, so a field added to
 * operator== must go into that text too.
 */
#include "Scores.h"

#include <algorithm>
#include <map>


bool ScoreKey::operator==(const ScoreKey& other) const
{
    return assisted == other.assisted && std::equal(dim, dim + 4, other.dim) && kinds == other.kinds &&
           fallsec == other.fallsec && fallusec == other.fallusec && falling == other.falling;
}

// Games equal in all three values are better neither way round, the strict ordering that
// std::stable_sort needs.
bool Better(const ScoreEntry& a, const ScoreEntry& b)
{
    if (a.layers != b.layers)
        return a.layers > b.layers;
    if (a.pieces != b.pieces)
        return a.pieces > b.pieces;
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

// Counts the games that entry does not beat. A tie with the last two of 12, 9 and 9 layers gives
// 4. The table must not hold entry yet, or it counts itself.
int RankIn(const std::vector<ScoreEntry>& table, const ScoreEntry& entry)
{
    int rank = 1;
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
    // The pointers stay good because a map's keys do not move and no table is erased below, only
    // emptied.
    std::vector<std::pair<long long, const std::string*>> latest;  // newest game of each table
    size_t total = 0;
    for (auto& t : tables) {
        std::stable_sort(t.second.begin(), t.second.end(), Better);
        if (t.second.size() > kKeepPerTable)
            t.second.resize(kKeepPerTable);
        long long newest = 0;
        for (const ScoreEntry& e : t.second)
            newest = std::max(newest, e.when);
        latest.push_back({newest, &t.first});
        total += t.second.size();
    }
    std::stable_sort(latest.begin(), latest.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Whole tables go, the longest unplayed first, and the one played last always stays. With 21
    // tables of 100 games the total is 2100; dropping one leaves 2000 and the loop stops.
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

namespace {

// The kinds, each once and joined by sep, "k*m" for a kind dealt m > 1 times.
std::string KindsText(const std::vector<int>& kinds, const char* sep)
{
    // Only neighbours are joined, so kinds must be sorted: 1, 1, 3 gives "1*2,3".
    std::string text;
    for (size_t i = 0; i < kinds.size();) {
        size_t j = i;
        while (j < kinds.size() && kinds[j] == kinds[i])
            j++;
        if (!text.empty())
            text += sep;
        text += std::to_string(kinds[i]);
        if (j - i > 1)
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

}  // namespace

std::string KeyText(const ScoreKey& key)
{
    return std::string(key.assisted ? "assisted " : "player ") + Dims(key) + " " + KindsText(key.kinds, ",") +
           " " + std::to_string(key.fallsec) + "," + std::to_string(key.fallusec) +
           (key.falling ? " fall" : " nofall");
}

std::string KeyTitle(const ScoreKey& key)
{
    return Dims(key) + ", kinds " + KindsText(key.kinds, " ") + ", -FALLTIME " + std::to_string(key.fallsec) +
           " " + std::to_string(key.fallusec) + (key.falling ? "" : ", -NOFALL") +
           (key.assisted ? ", assisted" : "");
}

std::string Ordinal(int n)
{
    int tens = n % 100;
    const char* suffix = "th";
    // 11 to 13 take "th" in every hundred: 112 leaves 12 and stays "112th", while 121 leaves 21
    // and becomes "121st".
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
