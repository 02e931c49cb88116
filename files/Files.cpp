#include "Files.h"

#include <dirent.h>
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

namespace {

FileStep failAt = FileStep::kNone;
int failErr = 0;

std::string Why(int err)
{
    return std::strerror(err);
}

// base + "/vierfall" for an absolute base, else fallback + "/vierfall" under home.
std::string Folder(const char* xdg, const char* home, const char* underHome)
{
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (home && home[0] == '/')
        base = std::string(home) + underHome;
    else
        return "";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? "" : base) + "/vierfall";
}

// The folder from the environment's variable, else from the password database's home.
std::string FromEnvironment(const char* variable, std::string (*folder)(const char*, const char*))
{
    std::string found = folder(std::getenv(variable), std::getenv("HOME"));
    if (!found.empty())
        return found;
    char buffer[4096];
    struct passwd pw {};
    struct passwd* entry = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &entry) == 0 && entry)
        return folder(nullptr, entry->pw_dir);
    return "";
}

// Renames from to to unless to exists: 0, or -1 with errno (EEXIST when taken).
int RenameNoReplace(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // A file system without the exclusive rename: a second link, then the first goes.
    if (link(from, to) == 0) {
        if (unlink(from) == 0)
            return 0;
        int err = errno;
        unlink(to);
        errno = err;
        return -1;
    }
#ifdef __EMSCRIPTEN__
    // The page's own file system has no links, and the page is the one process on it.
    if (errno != EEXIST) {
        struct stat st {};
        if (lstat(to, &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        return std::rename(from, to);
    }
#endif
    return -1;
}

}  // namespace

bool Injected(FileStep step)
{
    if (failAt != step)
        return false;
    failAt = FileStep::kNone;
    errno = failErr;
    return true;
}

std::string Printable(const std::string& text)
{
    std::string clean = text;
    for (char& c : clean)
        if (c < ' ' || c > '~')
            c = '?';
    return clean;
}

std::string DataFolder(const char* xdgDataHome, const char* home)
{
    return Folder(xdgDataHome, home, "/.local/share");
}

std::string ConfigFolder(const char* xdgConfigHome, const char* home)
{
    return Folder(xdgConfigHome, home, "/.config");
}

std::string DataFolder()
{
    return FromEnvironment("XDG_DATA_HOME", DataFolder);
}

std::string ConfigFolder()
{
    return FromEnvironment("XDG_CONFIG_HOME", ConfigFolder);
}

std::string MakeFolders(const std::string& dir)
{
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create the directory " + Printable(part) + " (" + Why(errno) + ")";
    }
    return "";
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenPlain(const std::string& path, int flags, mode_t mode, Refused* why, int* err)
{
    *why = Refused::kNone;
    *err = 0;
    // Never waits in the open: a FIFO in the file's place would wait for a writer for
    // good, and with it the game's loop, its window and its signals.
    int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        *err = errno;
        *why = errno == ENOENT ? Refused::kAbsent : errno == ELOOP ? Refused::kLink : Refused::kError;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *why = Refused::kNotPlain;
        return -1;
    }
    return fd;
}

FileLock::FileLock(const std::string& path)
{
    Refused why = Refused::kNone;
    int err = 0;
    fd_ = OpenPlain(path, O_RDWR | O_CREAT, 0600, &why, &err);
    if (fd_ < 0 && why == Refused::kError) {
        // A folder the user may read but not write: a lock someone made there serves.
        int first = err;
        fd_ = OpenPlain(path, O_RDONLY, 0, &why, &err);
        if (why == Refused::kAbsent) {
            // There is none, and none can be made: the first refusal is the cause.
            why = Refused::kError;
            err = first;
        }
    }
    if (fd_ >= 0 && Injected(FileStep::kLock)) {
        close(fd_);
        fd_ = -1;
        why = Refused::kError;
        err = errno;
    }
    if (fd_ < 0) {
        problem_ = why == Refused::kNotPlain ? "cannot use the lock " + Printable(path) + " (not a plain file)"
                                             : "cannot open the lock " + Printable(path) + " (" + Why(err) + ")";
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

FileLock::~FileLock()
{
    if (fd_ >= 0)
        close(fd_);
}

std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode)
{
    std::string fresh = path + ".new";
    // Under the lock no other writer is at work: a file of this name is what a
    // writer that died left, and the name, not what it may point to, goes.
    unlink(fresh.c_str());
    int fd = Injected(FileStep::kOpenNew)
                 ? -1
                 : open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return "cannot create " + Printable(fresh) + " (" + Why(errno) + ")";
    const char* step = nullptr;
    // The file a user made read-only for others, or shares, stays as they made it.
    if (fchmod(fd, mode) != 0)
        step = "set the permissions of";
    else if (!WriteAll(fd, text))
        step = "write";
    else if (Injected(FileStep::kFsync) || fsync(fd) != 0)
        step = "flush to disk";
    int err = errno;
    if (close(fd) != 0 && !step) {
        step = "write";
        err = errno;
    }
    if (!step && (Injected(FileStep::kRename) || std::rename(fresh.c_str(), path.c_str()) != 0)) {
        step = "rename";
        err = errno;
    }
    if (step) {
        unlink(fresh.c_str());
        return std::string("cannot ") + step + " " + Printable(fresh) + " (" + Why(err) + ")";
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return "";
}

std::string MoveToFreeName(const std::string& from, const std::string& stem, const std::string& ext)
{
    for (int n = 1; n <= 100; n++) {
        std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
        if (RenameNoReplace(from.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            return "";
    }
    errno = EEXIST;
    return "";
}

std::vector<std::string> PlainFilesIn(const std::string& dir, const std::string& ext)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return names;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() <= ext.size() || n.compare(n.size() - ext.size(), ext.size(), ext) != 0)
            continue;
        struct stat st;
        if (lstat((dir + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(n);
    }
    closedir(d);
    return names;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

void FailFileStep(FileStep step, int err)
{
    failAt = step;
    failErr = err;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        if (Injected(FileStep::kWrite))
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
