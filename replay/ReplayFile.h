#pragma once

#include <string>
#include <vector>

// The files of replays: one being recorded, appended to as the game goes (each event
// written through at once, so a crash loses at most the events after the last one
// written), and one read whole.

class ReplayWriter {
public:
    ReplayWriter() = default;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;
    ~ReplayWriter() { Close(); }

    // Opens path for a new recording, never through a symbolic link and only as a
    // plain file, creating it (0600) or emptying it when it is a replay (or empty); a
    // file that holds anything else is left alone. Holds a lock on it while recording:
    // a second game cannot record into it at the same time. "" or what went wrong.
    std::string Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Writes text at the end; false (and the recording closed) when the write fails.
    bool Append(const std::string& text);
    // Empties the file recorded into and writes text there instead; false (and the
    // recording closed) when that fails.
    bool StartAgain(const std::string& text);
    // Flushes it to the disk and closes it; nothing when not open.
    void Close();
    // Closes it and forgets its path (Path() is "" then).
    void Forget()
    {
        Close();
        path_.clear();
    }
    // Removes the file recorded into, while its lock is still held, and forgets it.
    void Discard();
    // The file recorded into, or last recorded into once closed; "" before the first
    // Open and after one that failed.
    const std::string& Path() const { return path_; }
    // The file is now at path (renamed while open).
    void Renamed(const std::string& path) { path_ = path; }

private:
    int fd_ = -1;
    std::string path_;
};

struct ReplayFileText {
    bool ok = false;
    std::string text;
    std::string error;  // when not ok: "cannot be read (...)", "not a plain file", ...
};

// Reads the file at path, never through a symbolic link, a plain file of at most
// kMaxReplayBytes (a longer one is read that far and one byte more).
ReplayFileText ReadReplayFile(const std::string& path);

// The folder of the player's replays: XDG_DATA_HOME/vierfall/replays when that is an
// absolute path, else HOME/.local/share/vierfall/replays; "" when neither is.
std::string ReplayFolder(const char* xdgDataHome, const char* home);
std::string ReplayFolder();

// Creates the folder and its missing parents (0700); "" or what went wrong.
std::string MakeFolder(const std::string& folder);

// A new file's path in folder, named by the time (UTC) and the process: a name no
// other game takes ("20260102-030405-1234-1.replay").
std::string NewReplayPath(const std::string& folder);

// The name a finished game's replay is kept under: its end (UTC) and figures,
// "20260102-030405-L12-P40-T93000.replay"; an entry of the table of the best games
// names its replay so.
std::string KeptReplayName(long long when, int layers, int pieces, long long millis);
// The name of the n-th replay kept under name (n from 1): name itself, then the names
// a replay takes when another has it, "...-T93000-2.replay" and on.
std::string NthKeptName(const std::string& name, int n);

// Removes the replays in folder ("*.replay") beyond keepOthers of those not named in
// kept (nor kept under such a name's second, third... name), the oldest by name first; a replay some game still records into is left.
// Returns how many were removed.
int PruneReplays(const std::string& folder, const std::vector<std::string>& kept, size_t keepOthers);
