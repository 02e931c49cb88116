#pragma once

#include <string>
#include <vector>

#include "Files.h"
#include "ScoreText.h"
#include "Scores.h"

// The file of the best games, $XDG_DATA_HOME/vierfall/scores: a version line, then
// one game a line, every table in the one file. A write never loses what was there:
// under the lock (scores.lock beside it) the file is read again, the new games are
// added, and the whole is written to scores.new (created exclusively, never through
// a symbolic link), flushed to the disk and renamed over scores (files/Files.h).

// Where the file is, from the values of XDG_DATA_HOME and HOME (null when unset):
// XDG_DATA_HOME when it is an absolute path, else HOME/.local/share; "" when neither
// gives an absolute path.
std::string ScorePath(const char* xdgDataHome, const char* home);
// The same from the environment, with the password database's home directory when
// HOME is unset or not absolute.
std::string ScorePath();

// The user's login name from the password database, bounded and printable; "?" when
// there is none.
std::string LoginName();

struct ScoreRead {
    bool present = false;   // the file exists
    bool readable = true;   // false: it or its directory could not be read
    ParsedScores parsed;
    std::string warning;    // one line, "" when all is well
};

// Reads the file at path as it is, changing nothing (for -SCORES and the screen).
ScoreRead ReadScoreFile(const std::string& path);

struct ScoreWrite {
    bool written = false;         // the file now holds the entries
    std::vector<ScoreEntry> all;  // every game the file holds (or would hold), all tables
    std::string warning;          // one line, "" when all is well
};

// Adds entries to the file at path: creates its missing directories (0700), takes
// the lock, reads the file again, keeps a damaged or foreign one aside under a new
// name, writes the merged table and renames it into place. On any failure the old
// file is left as it was and written is false.
ScoreWrite AddToScoreFile(const std::string& path, const std::vector<ScoreEntry>& entries);

// Gives the game entry holds (the same figures, end and name) the name name in the
// file at path, under its lock, as AddToScoreFile writes; "" or what went wrong, the
// file then as it was.
std::string RenameInScoreFile(const std::string& path, const ScoreEntry& entry, const std::string& name);

// For tests: the next time the writer reaches step it fails there with errno err.
using ScoreStep = FileStep;
void FailScoreStep(ScoreStep step, int err);
