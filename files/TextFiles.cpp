#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The game's text files on the disk (the page has its own, web/TextFiles.cpp).

TextFile ReadTextFile(const std::string& path, size_t maxBytes)
{
    TextFile f;
    Refused why = Refused::kNone;
    int err = 0;
    int fd = -1;
    if (Injected(FileStep::kOpenRead)) {
        why = Refused::kError;
        err = errno;
    } else {
        fd = OpenPlain(path, O_RDONLY, 0, &why, &err);
    }
    if (fd < 0) {
        f.what = why == Refused::kAbsent ? TextFile::kAbsent
                 : why == Refused::kError ? TextFile::kUnreadable
                                          : TextFile::kNotPlain;
        f.refused = why;
        f.problem = why == Refused::kLink       ? "is a symbolic link"
                    : why == Refused::kNotPlain ? "is not a plain file"
                    : why == Refused::kError    ? std::string("cannot be read (") + std::strerror(err) + ")"
                                                : "";
        return f;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0)
        f.mode = st.st_mode & 0777;
    f.what = TextFile::kRead;
    // A file its owner made read-only stays so, even where the folder would let a new
    // file be renamed over it.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        f.unwritable = std::strerror(errno);
    char buffer[65536];
    while (f.text.size() <= maxBytes) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f.what = TextFile::kUnreadable;
            f.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0)
            break;
        f.text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return f;
}

std::string ChangeTextFile(const std::string& path, size_t maxBytes,
                           const std::function<bool(const TextFile& now, std::string* text)>& change)
{
    std::string made = MakeFolders(FolderOf(path));
    if (!made.empty())
        return made;
    FileLock lock(path + ".lock");
    if (!lock.Locked())
        return lock.Problem();
    TextFile now = ReadTextFile(path, maxBytes);
    std::string text;
    if (!change(now, &text))
        return "";
    // A file written again keeps the permissions its user gave it; one that change
    // put aside is followed by a new one.
    struct stat st {};
    bool kept = now.what == TextFile::kRead && lstat(path.c_str(), &st) == 0;
    return ReplaceFile(path, text, kept ? now.mode : 0600);
}

std::string MoveAside(const std::string& path, const std::string& stem)
{
    return MoveToFreeName(path, stem, "");
}

std::string WriteTextFile(const std::string& path, const std::string& text)
{
    return ChangeTextFile(path, kMaxTextBytes, [&](const TextFile&, std::string* out) {
        *out = text;
        return true;
    });
}

