// The page's text files (the player's settings, the table of the best games): each is
// a value of the browser's storage, read whole and written whole. A bare name (no
// folder: "vierfall scores") is the storage's own name for it; a path is the value
// under "vierfall file " and the path. One page runs at a time in its callbacks, so
// the value read again here is the value written over, with no lock; a storage that
// cannot be had or refuses the text is a problem in words. The program's unit
// (files/TextFiles.cpp) is left out of the page (web/CMakeLists.txt).
#include <cerrno>

#include "Files.h"
#include "Storage.h"

namespace {

std::string Key(const std::string& path)
{
    return path.find('/') == std::string::npos ? path : "vierfall file " + path;
}

}  // namespace

TextFile ReadTextFile(const std::string& path, size_t)
{
    TextFile t;
    StoredText s = Fetch(Key(path).c_str());
    if (s.what == StoredText::kUnreadable) {
        t.what = TextFile::kUnreadable;
        t.problem = "cannot be read (the browser gives the page no storage)";
    } else if (s.what == StoredText::kRead) {
        t.what = TextFile::kRead;
        t.text = s.text;
    }
    return t;
}

std::string ChangeTextFile(const std::string& path, size_t maxBytes,
                           const std::function<bool(const TextFile& now, std::string* text)>& change)
{
    std::string text;
    if (!change(ReadTextFile(path, maxBytes), &text) || Store(Key(path).c_str(), text, false))
        return "";
    return "cannot write " + Printable(path) + " (the page's storage refuses it)";
}

std::string WriteTextFile(const std::string& path, const std::string& text)
{
    return ChangeTextFile(path, kMaxTextBytes, [&](const TextFile&, std::string* out) {
        *out = text;
        return true;
    });
}

// The text copied under a free name; the write that follows replaces the old.
std::string MoveAside(const std::string& path, const std::string& stem)
{
    StoredText s = Fetch(Key(path).c_str());
    if (s.what != StoredText::kRead) {
        errno = EIO;
        return "";
    }
    for (int n = 1; n <= 100; n++) {
        std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (Store(Key(name).c_str(), s.text, true))
            return name;
    }
    errno = EEXIST;
    return "";
}
