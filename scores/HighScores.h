#pragma once

#include <string>

#include "Scores.h"

// -SCORES: prints the table of the configuration that the other options name, one
// game a row, and exits with status 0 without opening a window.

// Reads the options and prints the table; the exit status. A command line with an
// error ends the program as the game does.
int PrintScores(int argc, char** argv);

// The configuration the settings name now: dims, mypieces (the default kinds when
// null), fallsec, fallusec, AUTOFALL, and AUTOPLAY or HINT for the assisted table.
ScoreKey KeyFromSettings();

// The widths of the table's columns for people, each but the rank's with the two
// spaces before it (the date's after it): wide enough for the usual figures, and for
// the widest of a table when one of its figures is wider.
struct ScoreColumns {
    size_t rank = 4, layers = 8, level = 7, pieces = 8, time = 9, date = 16;
};
ScoreColumns ColumnsFor(const std::vector<ScoreEntry>& table);

// The table's rows for people, aligned: the heading, then one row per game.
std::string HeadingRow(const ScoreColumns& columns = ScoreColumns());
std::string RowText(int rank, const ScoreEntry& entry, const ScoreColumns& columns = ScoreColumns());
// "YYYY-MM-DD HH:MM" in local time.
std::string DateText(long long when);
