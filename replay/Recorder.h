#pragma once

#include <string>
#include <vector>

// The recording of the game in play: its events, one a line, written to every file
// it records into as they happen (see ReplayText.h). -RECORD file records into that
// file; under -PLAY each game is recorded into the folder of replays too.

// The command line's options as given (argv[1 .. argc - 1]); the header of every
// recording names them. Set before the first recording starts.
void SetGivenOptions(int argc, char** argv);
// The same for options chosen otherwise (a difficulty of the title screen's).
void SetGivenOptions(const std::vector<std::string>& options);
const std::vector<std::string>& GivenOptions();
// An option without values that a rule of the player's settings adds to the game's
// (on: it is among them, once; off: it is not). Files that hold no event yet are
// written again with the new header.
void SetGivenOption(const std::string& option, bool on);

// Starts recording a new game into path as well (the header now); "" or what went
// wrong (nothing is recorded there then).
std::string RecordInto(const std::string& path);
// Starts recording into path a game that has already come as far as the text of
// its replay so far (a header and its events), which is written first: a replay taken
// over; landPending: its last landing's layers are still to be removed. "" or what
// went wrong.
std::string RecordOnFrom(const std::string& path, const std::string& soFar, bool landPending);
// The game in play goes back to an earlier point of its own: soFar, a start of the
// text recorded (its header and its first events), is all that every file recorded
// into holds from now on, and recording goes on after it. "" or what went wrong (a
// file that cannot be written again stops recording, as a failed write does).
std::string RecordBackTo(const std::string& soFar);
// The game in play, a new one from its first deal: every file recorded into starts
// again (-RECORD's file holds the newest game; the folder gets one file a game).
// Called by -PLAY's new game before its first deal; folderPath "" for none.
void RecordNewGame(const std::string& folderPath);
// The game in play is no game of the player's after all (the board held behind the
// title screen): nothing more is recorded, and its file in the folder of replays,
// which holds no more than its start, is removed.
void DropGameInPlay();
// The file the game in play is recorded into in the folder of replays, "" if none.
std::string FolderRecording();
// The text recorded for the game in play (or the last one, once it ended).
const std::string& RecordedText();
// A path for a new game's replay in the folder of replays (the folder made when
// missing), "" when there is no such folder.
std::string NextFolderPath();
// The game in play's replay in the folder, renamed to name there (it goes on being
// written), or to name with "-2", "-3"... before ".replay" when another replay has that
// name; its path, or "" when the game is not recorded there.
std::string KeepFolderRecording(const std::string& name);
// The file that holds the replay of the game in play, or of the last one once it
// ended: -RECORD's file, else its file in the folder of replays; "" when neither
// records it.
std::string LastRecording();
// True while some file records the game.
bool Recording();

// Back to the start, for the tests: every file closed, nothing kept.
void ClearRecorder();
