#pragma once

#include <string>
#include <vector>

struct GameFigures;

// Under -PLAY: each finished game with a piece laid down goes into the table of its
// configuration, and the game-over screen shows that table's top 10.

// From -PLAY's start: the configuration of this run's games, taken from the settings
// as the command line left them.
void KeepScores();

// Automatic falling was switched (AUTOFALL says how): a game in which it was off at
// any moment goes to the -NOFALL table of its board.
void FallingSwitched();
// A new game runs: falling is as it starts again.
void GameStarted();

// A game's end: enters it (with any game of this process not yet written) and keeps
// the table to show.
void EnterGame(const GameFigures& figures);
// The game-over screen's lines for the last game: "New best", the top 10 with the new
// game marked, its rank below them, columns parted by tabs, bright lines marked '*'.
std::vector<std::string> ScoreScreenLines();

struct ScoreEntry;
// The game EnterGame entered last (false when the last game it saw was not entered).
bool LastEntered(ScoreEntry* entry);

// While isPractice() answers true, a game that ends is not entered (a lesson, a
// practice game), and the game-over screen shows no table; each one added counts.
void AddPractice(bool (*isPractice)());

// The name the games are entered under from now on; "" for the login name.
void SetEntryName(const std::string& name);
// The last game entered is the first of its table.
bool LastGameIsNewBest();
// The last game entered takes the name name, in the file and on the screen; "" or
// the warning (said on standard error too).
std::string RenameLastGame(const std::string& name);

// The heading of the game-over screen's table from now on ("Best games: Gentle"); null:
// the configuration as the command line names it.
void SetTableHeading(std::string (*heading)());

// Back to the start, for the tests.
void ClearScoreKeeper();
