#include "ScoreKeeper.h"

#include <ctime>

#include "Asserts.h"
#include "EndSignals.h"
#include "HighScores.h"
#include "Main.h"
#include "Play.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "Stats.h"

namespace {

const size_t kShown = 10;

ScoreKey startKey;  // the configuration of this run's games, the board aside
std::vector<ScoreEntry> pending;  // games of this process not yet written
std::string lastWarning;  // said once, not again for every game

// The last game's table and its place there (0: not entered).
ScoreKey shownKey;
std::vector<ScoreEntry> table;
int rank = 0;
ScoreEntry last;

void Say(const std::string& warning)
{
    if (warning.empty() || warning == lastWarning)
        return;
    lastWarning = warning;
    Warn(0, warning.c_str());
}

bool SameGame(const ScoreEntry& a, const ScoreEntry& b)
{
    return a.key == b.key && a.layers == b.layers && a.pieces == b.pieces && a.level == b.level &&
           a.millis == b.millis && a.when == b.when && a.name == b.name;
}

// The columns of one row of the screen's table.
std::string Row(const std::string& place, const ScoreEntry& e)
{
    return place + "\t" + std::to_string(e.layers) + "\t" + std::to_string(e.level) + "\t" +
           std::to_string(e.pieces) + "\t" + ClockText(static_cast<long>(e.millis)) + "\t" + DateText(e.when) + "\t" + e.name;
}

}  // namespace

void KeepScores()
{
    startKey = KeyFromSettings();
    AddGameEndHook(EnterGame);
    AddGameOverLines(ScoreScreenLines);
    CatchEndingSignals();
}

void EnterGame(const GameFigures& figures)
{
    ScoreKey key = startKey;
    for (int a = 0; a < 4; a++)
        key.dim[a] = DIM[a];
    shownKey = key;
    rank = 0;
    std::string path = ScorePath();
    if (figures.pieces < 1) {
        // Nothing to enter: the table as it is.
        table.clear();
        if (!path.empty()) {
            ScoreRead read = ReadScoreFile(path);
            Say(read.warning);
            table = TableOf(read.parsed.entries, key);
        }
        return;
    }
    last = ScoreEntry();
    last.key = key;
    last.layers = figures.layers;
    last.pieces = figures.pieces;
    last.level = figures.level;
    last.millis = figures.millis;
    last.when = static_cast<long long>(std::time(nullptr));
    last.name = LoginName();
    pending.push_back(last);
    std::vector<ScoreEntry> all = pending;
    if (path.empty()) {
        Say("no place for the table of scores: neither XDG_DATA_HOME nor HOME is an absolute path");
    } else {
        ScoreWrite w = AddToScoreFile(path, pending);
        Say(w.warning);
        if (w.written)
            pending.clear();
        all = w.all;
    }
    table = TableOf(all, key);
    // A game just like one before it (a tie in the same second) comes after it.
    for (size_t i = 0; i < table.size(); i++)
        if (SameGame(table[i], last))
            rank = static_cast<int>(i) + 1;
    if (!rank)  // below the games a table keeps
        rank = RankIn(table, last);
}

std::vector<std::string> ScoreScreenLines()
{
    std::vector<std::string> lines;
    if (rank == 1)
        lines.push_back("*New best");
    lines.push_back("Best games on " + KeyTitle(shownKey));
    if (table.empty() && !rank) {
        lines.push_back("No games kept yet.");
        return lines;
    }
    lines.push_back("Rank\tLayers\tLevel\tPieces\tTime\tDate\tName");
    for (size_t i = 0; i < table.size() && i < kShown; i++) {
        bool mine = rank == static_cast<int>(i) + 1;
        lines.push_back((mine ? "*" : "") + Row(std::to_string(i + 1), table[i]) + (mine ? "\tthis game" : ""));
    }
    if (rank > static_cast<int>(kShown))
        lines.push_back("*" + Row(Ordinal(rank), last) + "\tthis game");
    return lines;
}

void ClearScoreKeeper()
{
    startKey = ScoreKey();
    shownKey = ScoreKey();
    pending.clear();
    lastWarning.clear();
    table.clear();
    rank = 0;
    last = ScoreEntry();
}
