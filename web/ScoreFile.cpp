// A page has no file of its own to keep the best games in (front/ScoreFile.cpp: the
// file under XDG_DATA_HOME, its lock and its rename), so the page keeps the table of
// its session in memory: -PLAY's game-over screen ranks the games played since the
// page was opened. The program's unit is left out of the page (web/CMakeLists.txt).
#include "ScoreFile.h"

namespace {

std::vector<ScoreEntry> kept;  // every game of this page, all tables

}  // namespace

std::string ScorePath(const char*, const char*)
{
    return ScorePath();
}

std::string ScorePath()
{
    return "this page";
}

std::string LoginName()
{
    return "you";
}

ScoreRead ReadScoreFile(const std::string&)
{
    ScoreRead read;
    read.present = !kept.empty();
    read.parsed.entries = kept;
    return read;
}

ScoreWrite AddToScoreFile(const std::string&, const std::vector<ScoreEntry>& entries)
{
    kept.insert(kept.end(), entries.begin(), entries.end());
    kept = Trimmed(kept);
    ScoreWrite write;
    write.written = true;
    write.all = kept;
    return write;
}

void FailScoreStep(ScoreStep, int)
{
}

// The page has no files: its settings are not kept (the page's own storage is its
// business), and a new best's name is given in the session's table.
TextFile ReadTextFile(const std::string&, size_t)
{
    return TextFile();
}

std::string WriteTextFile(const std::string&, const std::string&)
{
    return "";
}

std::string RenameInScoreFile(const std::string&, const ScoreEntry& entry, const std::string& name)
{
    for (ScoreEntry& e : kept)
        if (e.key == entry.key && e.layers == entry.layers && e.pieces == entry.pieces && e.when == entry.when &&
            e.millis == entry.millis && e.name == entry.name) {
            e.name = name;
            break;
        }
    return "";
}
