// A page has no file of its own to keep the best games in (scores/ScoreFile.cpp: the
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
