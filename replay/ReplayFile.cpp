/*
 * Keeps replays on disk: a writer holding one locked descriptor for the length of a recording, a
 * bounded reader, and helpers that name files and thin out a folder. Open takes the lock before it
 * empties anything; Append and StartAgain then work on that descriptor, and once a write fails
 * both return false until the next Open. PruneReplays tries the same lock to pass over recordings
 * in progress. Errors come back as phrases that read on from a file's name, with "" for success.
 */
#include "ReplayFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <set>
#include <cstring>

#include "Files.h"
#include "ReplayText.h"

namespace {

std::string Why(int err)
{
    return std::strerror(err);
}

}  // namespace

std::string ReplayWriter::Open(const std::string& path)
{
    Close();
    path_.clear();
    Refused why = Refused::kNone;
    int err = 0;
    // O_TRUNC is left out on purpose: the file may yet turn out to be locked or no replay, and
    // must then keep its content. Reading is asked for as well because the start is checked below.
    int fd = OpenPlain(path, O_RDWR | O_CREAT, 0600, &why, &err);
    if (fd < 0)
        return why == Refused::kLink       ? "is a symbolic link"
               : why == Refused::kNotPlain ? "is not a plain file"
                                           : "cannot be written (" + Why(err) + ")";
    struct stat st {};
    fstat(fd, &st);
    // LOCK_NB makes a taken lock an error at once instead of a wait for the other game to end. The
    // lock goes with the descriptor, so closing it is all the release needed.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return "is being recorded by another game";
    }
    if (st.st_size > 0) {
        // The space at the end belongs to the 16 bytes compared, so "vierfall-replays" does not
        // match. A file of 1 to 15 bytes gives a short read and is refused too.
        const char magic[] = "vierfall-replay ";
        char start[sizeof magic - 1] = {};
        ssize_t n = pread(fd, start, sizeof start, 0);
        if (n != static_cast<ssize_t>(sizeof start) || std::memcmp(start, magic, sizeof start) != 0) {
            close(fd);
            return "holds something other than a replay and is left as it is";
        }
    }
    if (ftruncate(fd, 0) != 0) {
        // Saved before close, which may change errno.
        err = errno;
        close(fd);
        return "cannot be emptied (" + Why(err) + ")";
    }
    // O_APPEND puts each write at the current end. StartAgain needs this: truncating does not move
    // the file offset, and a plain write would leave a gap of zero bytes before the new text.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, (flags & ~O_NONBLOCK) | O_APPEND);
    fd_ = fd;
    path_ = path;
    return "";
}

bool ReplayWriter::Append(const std::string& text)
{
    if (fd_ < 0)
        return false;
    if (WriteAll(fd_, text))
        return true;
    // path_ is kept, so Path() still names the file that holds what was recorded up to the
    // failure.
    close(fd_);
    fd_ = -1;
    return false;
}

bool ReplayWriter::StartAgain(const std::string& text)
{
    if (fd_ < 0)
        return false;
    if (ftruncate(fd_, 0) == 0)
        return Append(text);  // at the end, which is the start now
    close(fd_);
    fd_ = -1;
    return false;
}

void ReplayWriter::Discard()
{
    // Comes before Forget, which gives up both the lock and the path. When the recording is
    // already closed the file stays, and only its path is forgotten.
    if (fd_ >= 0)
        unlink(path_.c_str());
    Forget();
}

void ReplayWriter::Close()
{
    if (fd_ < 0)
        return;
    fsync(fd_);
    close(fd_);
    fd_ = -1;
}

ReplayFileText ReadReplayFile(const std::string& path)
{
    ReplayFileText f;
    Refused why = Refused::kNone;
    int err = 0;
    int fd = OpenPlain(path, O_RDONLY, 0, &why, &err);
    if (fd < 0) {
        f.error = why == Refused::kLink       ? "is a symbolic link"
                  : why == Refused::kNotPlain ? "is not a plain file"
                                              : "cannot be read (" + Why(err) + ")";
        return f;
    }
    char buffer[65536];
    // Stops once the text is longer than kMaxReplayBytes, by at most one buffer, and still reports
    // ok: ParseReplay is what refuses the length.
    while (f.text.size() <= static_cast<size_t>(kMaxReplayBytes)) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f.error = "cannot be read (" + Why(errno) + ")";
            close(fd);
            return f;
        }
        if (n == 0)
            break;
        f.text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    f.ok = true;
    return f;
}

std::string ReplayFolder(const char* xdgDataHome, const char* home)
{
    std::string folder = DataFolder(xdgDataHome, home);
    // An empty folder is passed on as "", or the result would be "/replays" at the root.
    return folder.empty() ? "" : folder + "/replays";
}

std::string ReplayFolder()
{
    std::string folder = DataFolder();
    return folder.empty() ? "" : folder + "/replays";
}

std::string MakeFolder(const std::string& folder)
{
    return MakeFolders(folder);
}

std::string NewReplayPath(const std::string& folder)
{
    // Tells apart games this process starts within the same second.
    static int count = 0;
    std::time_t now = std::time(nullptr);
    struct tm t {};
    gmtime_r(&now, &t);
    char name[96];
    // Fixed widths with the year first make the order of names the order of times, which
    // PruneReplays sorts by; KeptReplayName starts the same way.
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%ld-%d.replay", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<long>(getpid()), ++count);
    return folder + "/" + name;
}

std::string KeptReplayName(long long when, int layers, int pieces, long long millis)
{
    std::time_t t0 = static_cast<std::time_t>(when);
    struct tm t {};
    gmtime_r(&t0, &t);
    char name[128];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-L%d-P%d-T%lld.replay", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, layers, pieces, millis);
    return name;
}

std::string NthKeptName(const std::string& name, int n)
{
    const std::string ext = ".replay";
    // A name no longer than the ending has no stem to number. Otherwise the last seven characters
    // are taken to be ".replay" unchecked: "a.replay" with n 2 gives "a-2.replay".
    if (n <= 1 || name.size() <= ext.size())
        return name;
    return name.substr(0, name.size() - ext.size()) + "-" + std::to_string(n) + ext;
}

namespace {

// A replay's name without the "-2" a second replay of the same name takes.
std::string FirstKeptName(const std::string& name)
{
    const std::string ext = ".replay";
    // The name must be longer than ".replay", as PruneReplays checks first, or the subtraction
    // wraps. Only digits between the last dash and the ending are cut: "x-T93000-2.replay" gives
    // "x-T93000.replay", which itself stays whole because of its T.
    size_t dash = name.rfind('-', name.size() - ext.size());
    if (dash == std::string::npos || dash + 1 >= name.size() - ext.size() ||
        name.find_first_not_of("0123456789", dash + 1) != name.size() - ext.size())
        return name;
    return name.substr(0, dash) + ext;
}

}  // namespace

int PruneReplays(const std::string& folder, const std::vector<std::string>& kept, size_t keepOthers)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    std::set<std::string> keep(kept.begin(), kept.end());
    std::vector<std::string> others;
    const std::string suffix = ".replay";
    while (struct dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            !keep.count(name) && !keep.count(FirstKeptName(name)))
            others.push_back(name);
    }
    closedir(dir);
    std::sort(others.begin(), others.end());
    int removed = 0;
    // Written as a sum because others.size() - keepOthers would wrap when there are fewer files
    // than that. With 5 others and keepOthers 3, indexes 0 and 1 go; one that is skipped is not
    // made up for by a newer one.
    for (size_t i = 0; i + keepOthers < others.size(); i++) {
        std::string path = folder + "/" + others[i];
        Refused why = Refused::kNone;
        int err = 0;
        int fd = OpenPlain(path, O_RDONLY, 0, &why, &err);
        if (fd < 0)
            continue;
        // A game recording into it holds its lock.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0)
            removed++;
        close(fd);
    }
    return removed;
}
