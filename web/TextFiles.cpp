// The page's text files (the player's settings): each is the storage's value under
// "vierfall file " and its path, read whole and written whole. One page runs at a time
// in its callbacks, so the value read again here is the value written over; a storage
// that cannot be had or refuses the text is a problem in words. The program's unit
// (files/TextFiles.cpp) is left out of the page (web/CMakeLists.txt).
#include "Files.h"

#include "Storage.h"

namespace {

const std::string kFileKey = "vierfall file ";

}  // namespace

TextFile ReadTextFile(const std::string& path, size_t)
{
    TextFile t;
    StoredText s = Fetch((kFileKey + path).c_str());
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
    if (!change(ReadTextFile(path, maxBytes), &text) || Store((kFileKey + path).c_str(), text, false))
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
