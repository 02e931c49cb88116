// A page has no file of its own to keep the best games in (scores/ScoreFile.cpp: the
// file under XDG_DATA_HOME, its lock and its rename); it keeps the same text, in the
// same version and under the same rules, in the browser's storage for the page
// (localStorage), under the name "vierfall scores": at most 100 games a table, a
// damaged text kept aside under a name of its own with one warning, a later
// version's left as it is. A storage that cannot be had (switched off, full) keeps no
// game, and the page goes on. The other text files (the player's settings) are kept
// there too (web/TextFiles.cpp). The program's unit is left out of the page
// (web/CMakeLists.txt).
#include "ScoreFile.h"

#include <ctime>

#include "Storage.h"

namespace {

const char* const kKey = "vierfall scores";

// The damaged text under a name of its own beside the table's; the name, or "".
std::string KeepAside(const std::string& text)
{
    std::string base = std::string(kKey) + ".damaged-" + UtcText(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; n <= 100; n++) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (Store(name.c_str(), text, true))
            return name;
    }
    return "";
}

std::vector<ScoreEntry> Joined(std::vector<ScoreEntry> a, const std::vector<ScoreEntry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const kUnusable = "the browser gives the page no storage";

}  // namespace

std::string ScorePath(const char*, const char*)
{
    return ScorePath();
}

std::string ScorePath()
{
    return std::string("the page's storage, \"") + kKey + "\"";
}

std::string LoginName()
{
    return "you";
}

ScoreRead ReadScoreFile(const std::string& path)
{
    ScoreRead r;
    StoredText s = Fetch(kKey);
    r.present = s.what == StoredText::kRead;
    if (s.what == StoredText::kUnreadable) {
        r.readable = false;
        r.warning = path + ": " + kUnusable;
        return r;
    }
    if (s.what == StoredText::kRead)
        r.parsed = ParseScores(s.text);
    if (r.parsed.state == ScoreState::kDamaged)
        r.warning = path + ": " + r.parsed.problem + "; no table shown (the next game kept puts it aside)";
    else if (r.parsed.state == ScoreState::kNewer)
        r.warning = path + ": " + r.parsed.problem + "; shown as far as it can be read";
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
    if (fresh.empty()) {
        w.warning = path + ": this game is not kept: its figures are out of the table's bounds";
        return w;
    }
    // One page runs at a time in its callbacks: the storage is read again right here.
    StoredText s = Fetch(kKey);
    if (s.what == StoredText::kUnreadable) {
        w.warning = path + ": this game is not kept: " + kUnusable;
        return w;
    }
    ParsedScores parsed = ParseScores(s.text);
    std::vector<ScoreEntry> old;
    std::string aside;
    if (parsed.state == ScoreState::kNewer) {
        w.all = Joined(parsed.entries, fresh);
        w.warning = path + ": " + parsed.problem + "; it is left as it is and this game is not kept";
        return w;
    }
    if (s.what == StoredText::kRead && parsed.state == ScoreState::kDamaged) {
        std::string kept = KeepAside(s.text);
        if (kept.empty()) {
            w.warning = path + ": " + parsed.problem + " and cannot be put aside; it is left as it is and this game is not kept";
            return w;
        }
        aside = path + ": " + parsed.problem + "; kept aside as \"" + kept + "\", a fresh table started";
    } else {
        old = parsed.entries;
    }
    std::vector<ScoreEntry> merged = Trimmed(Joined(old, fresh));
    if (!Store(kKey, FormatScores(merged), false)) {
        w.all = Joined(old, fresh);
        w.warning = aside.empty() ? path + ": this game is not kept, the old table stays: the storage refuses it"
                                  : aside + ", but this game is not kept: the storage refuses it";
        return w;
    }
    w.written = true;
    w.all = merged;
    w.warning = aside;
    return w;
}

void FailScoreStep(ScoreStep, int)
{
}

// The name of a game of the table, changed in the storage's table as the file's is.
std::string RenameInScoreFile(const std::string& path, const ScoreEntry& entry, const std::string& name)
{
    ScoreEntry renamed = entry;
    renamed.name = name;
    if (!ValidEntry(renamed))
        return path + ": the name is not kept: it is not a name the table takes";
    StoredText s = Fetch(kKey);
    ParsedScores parsed = s.what == StoredText::kRead ? ParseScores(s.text) : ParsedScores();
    if (s.what != StoredText::kRead || parsed.state != ScoreState::kGood)
        return path + ": the name is not kept: the table is not as the game wrote it";
    bool found = false;
    for (ScoreEntry& e : parsed.entries)
        if (!found && e.key == entry.key && e.layers == entry.layers && e.pieces == entry.pieces &&
            e.level == entry.level && e.millis == entry.millis && e.when == entry.when && e.name == entry.name) {
            e.name = name;
            found = true;
        }
    if (!found)
        return "";
    return Store(kKey, FormatScores(parsed.entries), false)
               ? ""
               : path + ": the name is not kept: the storage refuses it";
}
