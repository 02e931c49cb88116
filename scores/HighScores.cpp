/*
 * Prints the best games of one configuration as aligned text and registers that as an option of
 * the program. PrintScores sets up the globals and reads the options into them, turns them into a
 * ScoreKey, reads the score file and picks that key's table. ColumnsFor then measures the table,
 * and HeadingRow and RowText build their lines from the same widths, so the measuring must come
 * first and cover each row printed.
 */
#include "HighScores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "Asserts.h"
#include "Main.h"
#include "Rotor.h"
#include "ScoreFile.h"
#include "ScoreKeeper.h"
#include "Scores.h"
#include "Stats.h"

namespace {

std::string Pad(const std::string& text, size_t width)
{
    // Sizes are unsigned, so width - text.size() would wrap to a huge count for a text longer than
    // width; such a text gets no spaces and is not cut.
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

std::string PadRight(const std::string& text, size_t width)
{
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

}  // namespace

ScoreKey KeyFromSettings()
{
    ScoreKey key;
    // An AUTOPLAY of 0 already counts as on; a negative value means off.
    key.assisted = AUTOPLAY >= 0 || HINT;
    for (int a = 0; a < 4; a++)
        key.dim[a] = dims[a];
    if (mypieces)
        key.kinds.assign(mypieces, mypieces + numpieces);
    else
        key.kinds.assign(kDefaultKinds, kDefaultKinds + kDefaultKindCount);
    // The order in which kinds were named must not make a different table: 3,1,2,2 and 1,2,2,3
    // both give 1,2,2,3. Repeats stay, and the score file's reader takes kinds in rising order
    // only.
    std::sort(key.kinds.begin(), key.kinds.end());
    key.fallsec = fallsec;
    key.fallusec = fallusec;
    key.falling = AUTOFALL != 0;
    return key;
}


ScoreColumns ColumnsFor(const std::vector<ScoreEntry>& table)
{
    ScoreColumns c;
    // The 2 is the gap before the column. Layers of 1234567 take 7 characters, so they ask for 9
    // and widen the default of 8; smaller figures leave the default.
    auto widen = [](size_t& width, const std::string& text) { width = std::max(width, text.size() + 2); };
    for (size_t i = 0; i < table.size(); i++) {
        const ScoreEntry& e = table[i];
        c.rank = std::max(c.rank, std::to_string(i + 1).size());  // the first column, nothing before it
        widen(c.layers, std::to_string(e.layers));
        widen(c.level, std::to_string(e.level));
        widen(c.pieces, std::to_string(e.pieces));
        widen(c.time, ClockText(static_cast<long>(e.millis)));
        c.date = std::max(c.date, DateText(e.when).size());  // the last second of 9999 is in 10000 east of UTC
    }
    return c;
}


std::string HeadingRow(const ScoreColumns& c)
{
    return Pad("Rank", c.rank) + Pad("Layers", c.layers) + Pad("Level", c.level) + Pad("Pieces", c.pieces) +
           Pad("Time", c.time) + "  " + PadRight("Date", c.date) + "  Name";
}


std::string RowText(int rank, const ScoreEntry& entry, const ScoreColumns& c)
{
    return Pad(std::to_string(rank), c.rank) + Pad(std::to_string(entry.layers), c.layers) +
           Pad(std::to_string(entry.level), c.level) + Pad(std::to_string(entry.pieces), c.pieces) +
           Pad(ClockText(static_cast<long>(entry.millis)), c.time) + "  " + PadRight(DateText(entry.when), c.date) +
           "  " + entry.name;
}


std::string DateText(long long when)
{
    std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    // localtime_r gives null when the year does not fit in a tm, and then no field of local may be
    // printed.
    if (!localtime_r(&t, &local))
        return "(no date)";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}


int PrintScores(int argc, char** argv)
{
    InitGlobals();
    const char* error = ReadOptions(argc, argv);
    Assert(error == nullptr, error);
    // The key holds its own copies, so it stays good when dims and mypieces are freed below.
    ScoreKey key = KeyFromSettings();
    std::string path = ScorePath();
    std::vector<ScoreEntry> table;
    if (path.empty()) {
        Warn(0, "no place for the table of scores: neither XDG_DATA_HOME nor HOME is an absolute path");
    } else {
        ScoreRead read = ReadScoreFile(path);
        if (!read.warning.empty())
            Warn(0, read.warning.c_str());
        // A damaged file has no entries, so after its warning the output says that no games are
        // kept.
        table = TableOf(read.parsed.entries, key);
    }
    std::cout << "Best games on " << KeyTitle(key) << "\n";
    if (table.empty()) {
        std::cout << "No games kept yet.\n";
    } else {
        ScoreColumns columns = ColumnsFor(table);
        std::cout << HeadingRow(columns) << "\n";
        for (size_t i = 0; i < table.size(); i++)
            std::cout << RowText(static_cast<int>(i) + 1, table[i], columns) << "\n";
    }
    std::cout.flush();
    // The four objects go before the array that holds their pointers.
    for (int q = 0; q < 4; q++)
        delete quadrant[q];
    delete[] quadrant;
    quadrant = nullptr;
    delete[] dims;
    dims = nullptr;
    delete[] mypieces;
    mypieces = nullptr;
    return 0;
}

namespace {

const Option kOptions[] = {
    {"-SCORES", "", "prints the table of the best games of the configuration the other options name", {},
     nullptr, "", PrintScores},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "scores";
    // PLAY is read at each call; reading it here would fix its value at static initialization,
    // before the options are read.
    c.on = [] { return PLAY != 0; };
    c.options = kOptions;
    c.falling = FallingSwitched;
    c.event = [](const GameEvent& e) {
        if (e.what == Event::kGameStarted)
            GameStarted();
    };
    return c;
}

}  // namespace

// A const at namespace scope is local to its file unless it is declared extern.
extern const Capability scoresCapability = MakeCapability();
