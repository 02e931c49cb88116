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

// The table's rows for people, aligned: the heading, then one row per game.
std::string HeadingRow();
std::string RowText(int rank, const ScoreEntry& entry);
// "YYYY-MM-DD HH:MM" in local time.
std::string DateText(long long when);
