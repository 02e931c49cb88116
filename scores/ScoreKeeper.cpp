#include "ScoreKeeper.h"

#include <cstring>
#include <ctime>

#include "Asserts.h"
#include "HighScores.h"
#include "Main.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "Stats.h"

namespace {

std::vector<bool (*)()> practices;  // any true: a game is no game of the table's
std::string (*tableHeading)() = nullptr;
std::string entryName;  // "" for the login

// The last game entered and its rank, for a new name given on the screen (its table
// is read again then, so that memory does not grow with the table).
ScoreKey lastKey;
ScoreEntry lastEntry;
int lastRank = 0;

const size_t kShown = 10;

ScoreKey startKey;  // the configuration of this run's games, the board aside
// Automatic falling was off at some moment of the game in play ("p"): the game is one
// of the -NOFALL table of its board, whatever it started with.
bool fallingWasOff = false;
std::vector<ScoreEntry> pending;  // games of this process not yet written
std::string lastWarning;  // said once, not again for every game
ScoreEntry entered;       // the last game entered
bool hasEntered = false;

// The game-over screen's lines for the last game, kept in storage of a fixed size, so
// that a process's memory does not grow with its table however many games it plays.
const int kLines = kShown + 5;  // New best, the configuration, the heading, 10 rows, the rank
const size_t kLineBytes = 256;  // longer lines are cut
char shown[kLines][kLineBytes];
int shownCount = 0;

void Show(const std::string& line)
{
    if (shownCount >= kLines)
        return;
    std::strncpy(shown[shownCount], line.c_str(), kLineBytes - 1);
    shown[shownCount][kLineBytes - 1] = '\0';
    shownCount++;
}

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
           std::to_string(e.pieces) + "\t" + ClockText(static_cast<long>(e.millis)) + "\t" + DateText(e.when) +
           "\t" + e.name;
}

// The screen's lines: "New best", the configuration, the heading, the top rows with
// the game's own bright (rank 0: no game of the table's), its rank below them.
void ShowTable(const ScoreKey& key, const std::vector<ScoreEntry>& table, int rank, const ScoreEntry& last)
{
    shownCount = 0;
    if (rank == 1)
        Show("*New best");
    Show(tableHeading ? "Best games: " + tableHeading() : "Best games on " + KeyTitle(key));
    if (table.empty() && !rank) {
        Show("No games kept yet.");
        return;
    }
    Show("Rank\tLayers\tLevel\tPieces\tTime\tDate\tName");
    for (size_t i = 0; i < table.size() && i < kShown; i++) {
        bool mine = rank == static_cast<int>(i) + 1;
        Show((mine ? "*" : "") + Row(std::to_string(i + 1), table[i]) + (mine ? "\tthis game" : ""));
    }
    if (rank > static_cast<int>(kShown))
        Show("*" + Row(Ordinal(rank), last) + "\tthis game");
}

}  // namespace

void KeepScores()
{
    startKey = KeyFromSettings();
    fallingWasOff = false;
}

void FallingSwitched()
{
    if (!AUTOFALL)
        fallingWasOff = true;
}

void GameStarted()
{
    fallingWasOff = false;
}

void AddPractice(bool (*isPractice)())
{
    practices.push_back(isPractice);
}

void EnterGame(const GameFigures& figures)
{
    hasEntered = false;
    for (bool (*practice)() : practices)
        if (practice()) {
            shownCount = 0;  // nor is any table its own
            return;  // a lesson, a practice game: no game of the table's
        }
    ScoreKey key = startKey;
    for (int a = 0; a < 4; a++)
        key.dim[a] = DIM[a];
    if (fallingWasOff)
        key.falling = false;
    std::string path = ScorePath();
    ScoreEntry last;
    if (figures.pieces < 1) {
        // Nothing to enter: the table as it is.
        std::vector<ScoreEntry> table;
        if (!path.empty()) {
            ScoreRead read = ReadScoreFile(path);
            Say(read.warning);
            table = TableOf(read.parsed.entries, key);
        }
        ShowTable(key, table, 0, last);
        return;
    }
    last.key = key;
    last.layers = figures.layers;
    last.pieces = figures.pieces;
    last.level = figures.level;
    last.millis = figures.millis;
    last.when = static_cast<long long>(std::time(nullptr));
    last.name = entryName.empty() ? LoginName() : entryName;
    pending.push_back(last);
    entered = last;
    hasEntered = true;
    std::vector<ScoreEntry> all = pending;
    ScoreWrite w;
    if (path.empty()) {
        Say("no place for the table of scores: neither XDG_DATA_HOME nor HOME is an absolute path");
    } else {
        w = AddToScoreFile(path, pending);
        Say(w.warning);
        if (w.written)
            pending.clear();
        all = w.all;
    }
    std::vector<ScoreEntry> table = TableOf(all, key);
    // A game just like one before it (a tie in the same second) comes after it.
    int rank = 0;
    for (size_t i = 0; i < table.size(); i++)
        if (SameGame(table[i], last))
            rank = static_cast<int>(i) + 1;
    if (rank) {
        GameEvent e;
        e.what = Event::kNewBest;
        e.count = rank;
        Post(e);
    } else {  // below the games a table keeps
        rank = RankIn(table, last);
    }
    ShowTable(key, table, rank, last);
    lastKey = key;
    lastEntry = last;
    lastRank = w.written ? rank : 0;
}

std::vector<std::string> ScoreScreenLines()
{
    return std::vector<std::string>(shown, shown + shownCount);
}

bool LastEntered(ScoreEntry* entry)
{
    if (hasEntered)
        *entry = entered;
    return hasEntered;
}

void SetEntryName(const std::string& name)
{
    entryName = name;
}

bool LastGameIsNewBest()
{
    return lastRank == 1;
}

std::string RenameLastGame(const std::string& name)
{
    if (!lastRank || name == lastEntry.name)
        return "";
    std::string problem = RenameInScoreFile(ScorePath(), lastEntry, name);
    Say(problem);
    if (!problem.empty())
        return problem;
    lastEntry.name = name;
    ShowTable(lastKey, TableOf(ReadScoreFile(ScorePath()).parsed.entries, lastKey), lastRank, lastEntry);
    return "";
}

void SetTableHeading(std::string (*heading)())
{
    tableHeading = heading;
}

void ClearScoreKeeper()
{
    hasEntered = false;
    tableHeading = nullptr;
    entryName.clear();
    lastRank = 0;
    startKey = ScoreKey();
    fallingWasOff = false;
    practices.clear();
    pending.clear();
    lastWarning.clear();
    shownCount = 0;
}
