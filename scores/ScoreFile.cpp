#include "ScoreFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

ScoreStep failAt = ScoreStep::kNone;
int failErr = 0;

// True (with errno set) when a test has asked this step to fail now.
bool Injected(ScoreStep step)
{
    if (failAt != step)
        return false;
    failAt = ScoreStep::kNone;
    errno = failErr;
    return true;
}

std::string Why(int err)
{
    return std::strerror(err);
}

// ---- the file

struct FileText {
    enum { kAbsent, kUnreadable, kRead, kNotPlain } what = kAbsent;
    std::string text;
    std::string problem;  // for kUnreadable and kNotPlain
    mode_t mode = 0600;   // for kRead: the file's permissions, which a new table keeps
};

FileText Slurp(const std::string& path, size_t maxBytes = static_cast<size_t>(kMaxScoreBytes))
{
    FileText f;
    int fd = Injected(ScoreStep::kOpenRead) ? -1 : open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) {
            f.what = FileText::kAbsent;
        } else if (err == ELOOP) {
            f.what = FileText::kNotPlain;
            f.problem = "a symbolic link";
        } else {
            f.what = FileText::kUnreadable;
            f.problem = "cannot be read (" + Why(err) + ")";
        }
        return f;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        f.what = FileText::kNotPlain;
        f.problem = "not a plain file";
        return f;
    }
    f.what = FileText::kRead;
    f.mode = st.st_mode & 0777;
    char buffer[65536];
    while (f.text.size() <= maxBytes) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f.what = FileText::kUnreadable;
            f.problem = "cannot be read (" + Why(errno) + ")";
            break;
        }
        if (n == 0)
            break;
        f.text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return f;
}

std::string Directory(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates every missing directory on the way to dir, each 0700; "" or what went wrong.
std::string MakeDirectories(const std::string& dir)
{
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create the directory " + Printable(part) + " (" + Why(errno) + ")";
    }
    return "";
}

// Moves the file at path to a name of its own beside it, never replacing a file;
// the new name, or "" with errno set.
std::string KeepAside(const std::string& path)
{
    std::string base = path + ".damaged-" + UtcText(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; n <= 100; n++) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return "";
        // A file system without the exclusive rename: a second link, then the first goes.
        if (link(path.c_str(), name.c_str()) == 0) {
            if (unlink(path.c_str()) == 0)
                return name;
            int err = errno;
            unlink(name.c_str());
            errno = err;
            return "";
        }
        if (errno != EEXIST)
            return "";
    }
    errno = EEXIST;
    return "";
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        if (Injected(ScoreStep::kWrite))
            return false;
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes text to path.new with the permissions mode and renames it over path; "" or
// what went wrong, with path as it was and no path.new left behind.
std::string Replace(const std::string& path, const std::string& text, mode_t mode)
{
    std::string fresh = path + ".new";
    // Under the lock no other writer is at work: a file of this name is what a
    // writer that died left, and the name, not what it may point to, goes.
    unlink(fresh.c_str());
    int fd = Injected(ScoreStep::kOpenNew)
                 ? -1
                 : open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return "cannot create " + Printable(fresh) + " (" + Why(errno) + ")";
    const char* step = nullptr;
    // The table a user made read-only for others, or shares, stays as they made it.
    if (fchmod(fd, mode) != 0)
        step = "set the permissions of";
    else if (!WriteAll(fd, text))
        step = "write";
    else if (Injected(ScoreStep::kFsync) || fsync(fd) != 0)
        step = "flush to disk";
    int err = errno;
    if (close(fd) != 0 && !step) {
        step = "write";
        err = errno;
    }
    if (!step && (Injected(ScoreStep::kRename) || rename(fresh.c_str(), path.c_str()) != 0)) {
        step = "rename";
        err = errno;
    }
    if (step) {
        unlink(fresh.c_str());
        return std::string("cannot ") + step + " " + Printable(fresh) + " (" + Why(err) + ")";
    }
    // The rename itself reaches the disk with the directory.
    int dir = open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return "";
}

// Holds the lock file's lock until destroyed; waits up to ten seconds for it.
class Lock {
public:
    explicit Lock(const std::string& path)
    {
        // Never waits in the open: a FIFO in the lock's place would wait for a writer
        // for good, and with it the game's loop, its window and its signals.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd_ < 0)
            fd_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);  // a read-only place
        if (fd_ < 0 || Injected(ScoreStep::kLock)) {
            problem_ = "cannot open the lock " + Printable(path) + " (" + Why(errno) + ")";
            return;
        }
        struct stat st {};
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            problem_ = "cannot use the lock " + Printable(path) + " (not a plain file)";
            return;
        }
        for (int tries = 0; tries < 2000; tries++) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            struct timespec pause = {0, 5000000};
            nanosleep(&pause, nullptr);
        }
        problem_ = "cannot take the lock " + Printable(path) + " (" + Why(errno) + ")";
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Locked() const { return locked_; }
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    bool locked_ = false;
    std::string problem_;
};

std::vector<ScoreEntry> Joined(std::vector<ScoreEntry> a, const std::vector<ScoreEntry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::string ScorePath(const char* xdgDataHome, const char* home)
{
    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/')
        base = xdgDataHome;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return "";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? "" : base) + "/vierfall/scores";
}

std::string ScorePath()
{
    const char* home = std::getenv("HOME");
    std::string path = ScorePath(std::getenv("XDG_DATA_HOME"), home);
    if (!path.empty())
        return path;
    char buffer[4096];
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found)
        return ScorePath(nullptr, found->pw_dir);
    return "";
}

std::string LoginName()
{
    char buffer[4096];
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_name)
        return "?";
    return CleanName(found->pw_name);
}

ScoreRead ReadScoreFile(const std::string& path)
{
    ScoreRead r;
    FileText f = Slurp(path);
    r.present = f.what != FileText::kAbsent;
    if (f.what == FileText::kUnreadable) {
        r.readable = false;
        r.warning = Printable(path) + ": " + f.problem;
        return r;
    }
    if (f.what == FileText::kNotPlain)
        r.parsed = DamagedScores(f.problem);
    else if (f.what == FileText::kRead)
        r.parsed = ParseScores(f.text);
    if (r.parsed.state == ScoreState::kDamaged)
        r.warning = Printable(path) + ": " + r.parsed.problem + "; no table shown (the next game kept puts it aside)";
    else if (r.parsed.state == ScoreState::kNewer)
        r.warning = Printable(path) + ": " + r.parsed.problem + "; shown as far as it can be read";
    return r;
}

ScoreWrite AddToScoreFile(const std::string& path, const std::vector<ScoreEntry>& entries)
{
    ScoreWrite w;
    std::vector<ScoreEntry> fresh;
    for (const ScoreEntry& e : entries)
        if (ValidEntry(e))
            fresh.push_back(e);
    w.all = fresh;
    std::string where = Printable(path);
    if (fresh.empty()) {
        w.warning = where + ": this game is not kept: its figures are out of the table's bounds";
        return w;
    }
    std::string problem = MakeDirectories(Directory(path));
    if (!problem.empty()) {
        w.warning = where + ": this game is not kept: " + problem;
        return w;
    }
    Lock lock(path + ".lock");
    if (!lock.Locked()) {
        ScoreRead old = ReadScoreFile(path);
        w.all = Joined(old.parsed.entries, fresh);
        w.warning = where + ": this game is not kept: " + lock.Problem();
        return w;
    }
    FileText f = Slurp(path);
    std::vector<ScoreEntry> old;
    std::string aside;
    if (f.what == FileText::kUnreadable) {
        w.warning = where + ": " + f.problem + "; it is left as it is and this game is not kept";
        return w;
    }
    ParsedScores parsed = f.what == FileText::kNotPlain ? DamagedScores(f.problem) : ParseScores(f.text);
    if (parsed.state == ScoreState::kNewer) {
        w.all = Joined(parsed.entries, fresh);
        w.warning = where + ": " + parsed.problem + "; it is left as it is and this game is not kept";
        return w;
    }
    // A table its owner may not write is a read-only one, even where the directory
    // would let a new file be renamed over it.
    if (f.what == FileText::kRead && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        w.all = Joined(parsed.entries, fresh);
        w.warning = where + ": cannot be written (" + Why(errno) + "); it is left as it is and this game is not kept";
        return w;
    }
    if (f.what != FileText::kAbsent && parsed.state == ScoreState::kDamaged) {
        std::string kept = KeepAside(path);
        if (kept.empty()) {
            w.warning = where + ": " + parsed.problem + " and cannot be put aside (" + Why(errno) +
                        "); it is left as it is and this game is not kept";
            return w;
        }
        aside = where + ": " + parsed.problem + "; kept aside as " + Printable(kept) + ", a fresh table started";
    } else {
        old = parsed.entries;
    }
    std::vector<ScoreEntry> merged = Trimmed(Joined(old, fresh));
    problem = Replace(path, FormatScores(merged), aside.empty() ? f.mode : 0600);
    if (!problem.empty()) {
        w.all = Joined(old, fresh);
        w.warning = aside.empty() ? where + ": this game is not kept, the old table stays: " + problem
                                  : aside + ", but this game is not kept: " + problem;
        return w;
    }
    w.written = true;
    w.all = merged;
    w.warning = aside;
    return w;
}

std::string RenameInScoreFile(const std::string& path, const ScoreEntry& entry, const std::string& name)
{
    std::string where = Printable(path);
    ScoreEntry renamed = entry;
    renamed.name = name;
    if (!ValidEntry(renamed))
        return where + ": the name is not kept: it is not a name the table takes";
    Lock lock(path + ".lock");
    if (!lock.Locked())
        return where + ": the name is not kept: " + lock.Problem();
    FileText f = Slurp(path);
    ParsedScores parsed = f.what == FileText::kRead ? ParseScores(f.text) : ParsedScores();
    if (f.what != FileText::kRead || parsed.state != ScoreState::kGood)
        return where + ": the name is not kept: the table is not as the game wrote it";
    bool found = false;
    for (ScoreEntry& e : parsed.entries)
        if (!found && e.key == entry.key && e.layers == entry.layers && e.pieces == entry.pieces &&
            e.level == entry.level && e.millis == entry.millis && e.when == entry.when && e.name == entry.name) {
            e.name = name;
            found = true;
        }
    if (!found)
        return "";
    std::string problem = Replace(path, FormatScores(parsed.entries), f.mode);
    return problem.empty() ? "" : where + ": the name is not kept: " + problem;
}

void FailScoreStep(ScoreStep step, int err)
{
    failAt = step;
    failErr = err;
}

TextFile ReadTextFile(const std::string& path, size_t maxBytes)
{
    FileText f = Slurp(path, maxBytes);
    TextFile t;
    t.what = static_cast<TextFile::What>(f.what);
    t.text = std::move(f.text);
    t.problem = f.problem;
    return t;
}

std::string WriteTextFile(const std::string& path, const std::string& text)
{
    std::string made = MakeDirectories(Directory(path));
    if (!made.empty())
        return made;
    Lock lock(path + ".lock");
    if (!lock.Locked())
        return lock.Problem();
    // A file written again keeps the permissions its user gave it.
    FileText before = Slurp(path);
    return Replace(path, text, before.what == FileText::kRead ? before.mode : 0600);
}
