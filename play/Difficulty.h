#pragma once

#include <string>
#include <vector>

// The games Play offers: Practice (Gentle's board, nothing falls until the piece is
// dropped, the computer player's hint shown, the last piece taken back as often as
// asked, no table of best games), three boards of the default kinds and fall period,
// and the player's own (Custom), each the game of a command line and so of its table.
struct Difficulty {
    const char* id;     // as the settings file names it: "gentle"
    const char* name;   // as the screens do: "Gentle"
    int board[4];       // Custom's is the settings'
    const char* words;  // its item in Play's list: "Gentle: 3 x 3 x 3 in 8 layers"
};
const std::vector<Difficulty>& Difficulties();
// Its place in Difficulties(), Classic's for an id of none.
int DifficultyIndex(const std::string& id);

// The settings of the game (dims, kinds, fall period, falling) set for difficulty id;
// Custom's from board, kinds and fall (seconds) as the player wrote them. "" when
// set, else the refusal in a player's words, naming the size or the kind and what it
// needs ("The ZPiece (kind 8) does not fit on this board: it needs 3 cells along axis
// 0 and 3 along axis 1"), the settings then unchanged.
std::string UseDifficulty(const std::string& id, const std::string& board = "", const std::string& kinds = "",
                          const std::string& fall = "");

// A kind by name and number: "LPiece (kind 2)".
std::string KindInWords(int kind);
// What the size of axis (0 to 3) counts: "Cells along axis 0", "Layers along the fall axis 3".
std::string SizeWords(int axis);

// The kinds (of kinds, each once) that fit on an empty board of these four sizes but
// cannot turn at all there, with the turns that forgive or without: no quarter turn
// that changes the way they lie fits at any place. A kind that every turn leaves lying
// as it was (a single cube) is not among them.
std::vector<int> KindsThatCannotTurn(const int* board, const std::vector<int>& kinds);

// The game set up last is Practice's (false before any).
bool PracticeSetUp();
// Back to the start, for the tests: no game set up.
void ClearDifficulty();

// The kinds as the settings file and Custom's field write them, "1 2 3"; for none, the
// kinds dealt by default.
std::string KindsText(const std::vector<int>& kinds);

// The board, kinds and fall period in words: "4 x 4 x 4 in 10 layers, kinds 1 2 3, every 4 s".
std::string GameInWords();

// The command line of the game the settings hold now, under -PLAY: "-PLAY -DIM 3 3 3 8",
// with -MYPIECES and -FALLTIME when the kinds or the fall period are not the default.
std::vector<std::string> DifficultyOptions();
