#pragma once

// -SCORES: prints the table of the configuration that the other options name, one
// game a row, and exits with status 0 without opening a window.

// True when argv[1 .. argc - 1] holds -SCORES.
bool ScoresAsked(int argc, char** argv);
// For ReadOptions: 1 when arg is -SCORES (which sets nothing there).
int ScoresOption(const char* arg);
// Reads the options and prints the table; the exit status. A command line with an
// error ends the program as the game does.
int PrintScores(int argc, char** argv);
