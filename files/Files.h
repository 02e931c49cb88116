#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The game's own files, every one of them through here: where they live (the XDG
// folders), how one is opened (never blocking, never through a symbolic link, only a
// plain file), how a small text file is written (under a lock, to a new file flushed
// to the disk and renamed into place) and how a file takes a name without replacing
// another's (a replay kept, a damaged file put aside). The page keeps its text files
// (the settings, the table of the best games) in the browser's storage behind
// ReadTextFile, ChangeTextFile and MoveAside (web/TextFiles.cpp).

// The folder of the game's data: XDG_DATA_HOME/vierfall when XDG_DATA_HOME is an
// absolute path, else HOME/.local/share/vierfall; "" when neither is (values null when
// unset).
std::string DataFolder(const char* xdgDataHome, const char* home);
// The folder of the game's settings: XDG_CONFIG_HOME/vierfall, else HOME/.config/vierfall.
std::string ConfigFolder(const char* xdgConfigHome, const char* home);
// The same from the environment, with the password database's home when HOME is unset
// or not absolute.
std::string DataFolder();
std::string ConfigFolder();

// Creates every missing folder on the way to dir, each 0700; "" or what went wrong.
std::string MakeFolders(const std::string& dir);
// The folder path is in ("." for a bare name).
std::string FolderOf(const std::string& path);

// Opens path with flags (and mode when it creates it) without ever blocking, never
// through a symbolic link, and keeps it only when it is a plain file: a FIFO, a device
// or a directory in its place is refused before anything is read. The descriptor keeps
// O_NONBLOCK; -1 with why set otherwise.
enum class Refused { kNone, kAbsent, kLink, kNotPlain, kError };
int OpenPlain(const std::string& path, int flags, mode_t mode, Refused* why, int* err);

// A small text file read whole: at most maxBytes (a longer one is read that far and
// one byte more).
struct TextFile {
    enum What { kAbsent, kUnreadable, kRead, kNotPlain } what = kAbsent;
    std::string text;
    std::string problem;  // for kUnreadable and kNotPlain: "cannot be read (...)", "is a symbolic link", ...
    Refused refused = Refused::kNone;  // why it was not opened
    mode_t mode = 0600;   // for kRead: its permissions, which a new copy keeps
    std::string unwritable;  // for kRead: "" when its user may write it, else why not
};
// The most a text file of the game's holds (the table of the best games).
const size_t kMaxTextBytes = 1024 * 1024;
TextFile ReadTextFile(const std::string& path, size_t maxBytes);

// Holds the lock file's lock until destroyed; waits up to ten seconds for it.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    bool Locked() const { return locked_; }
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    bool locked_ = false;
    std::string problem_;
};

// Under path's lock, held by the caller: writes text to path.new with the permissions
// mode, flushes it and renames it over path; "" or what went wrong, with path as it was
// and no path.new left behind.
std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode);

// The whole of a text file written again: creates the missing folders (0700), takes
// path.lock, calls change with the file as it is now (read again under the lock) and
// writes the text it gives, keeping the file's permissions (0600 for a new one), unless
// it returns false (nothing written then); "" or what went wrong, the old file then as
// it was.
std::string ChangeTextFile(const std::string& path, size_t maxBytes,
                           const std::function<bool(const TextFile& now, std::string* text)>& change);
// The same with text in place of whatever was there.
std::string WriteTextFile(const std::string& path, const std::string& text);
// A damaged text file put aside, called within ChangeTextFile's change: moved to stem,
// or stem-2, stem-3 and on, never replacing another file; the new name, or "" with
// errno set (the file then as it was). The page copies the text under the new name,
// and the write that follows replaces the old.
std::string MoveAside(const std::string& path, const std::string& stem);

// Moves the file at from to stem + ext, or when another file has that name to
// stem-2 + ext, stem-3 + ext and on, never replacing a file, also another process's
// taken at the same moment; the new path, or "" with errno set (from then as it was).
std::string MoveToFreeName(const std::string& from, const std::string& stem, const std::string& ext);

// The names of the plain files in dir whose names end in ext (none when dir cannot be
// read), in no particular order.
std::vector<std::string> PlainFilesIn(const std::string& dir, const std::string& ext);
// Removes the file at path; true when it is gone (also when it was not there).
bool RemoveFile(const std::string& path);

// For tests: the next time a write reaches step it fails there with errno err.
enum class FileStep { kNone, kOpenRead, kLock, kOpenNew, kWrite, kFsync, kRename };
void FailFileStep(FileStep step, int err);
// True (with errno set) when a test has asked step to fail now, for the readers and writers.
bool Injected(FileStep step);

// Writes all of text to fd, through interrupted and short writes; false with errno set
// (EIO for a write that took nothing) otherwise. A test's kWrite fails it.
bool WriteAll(int fd, const std::string& text);

// Text made fit for a line of its own: every byte that is not printable ASCII becomes '?'.
std::string Printable(const std::string& text);
