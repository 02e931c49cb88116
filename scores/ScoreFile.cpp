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

std::string Why(int err)
{
    return std::strerror(err);
}

TextFile Slurp(const std::string& path)
{
    return ReadTextFile(path, static_cast<size_t>(kMaxScoreBytes));
}

// What a file that is no plain file is, in the table's words.
std::string NotPlain(const TextFile& f)
{
    return f.refused == Refused::kLink ? "a symbolic link" : "not a plain file";
}

// Moves the file at path to a name of its own beside it, never replacing a file;
// the new name, or "" with errno set.
std::string KeepAside(const std::string& path)
{
    return MoveToFreeName(path, path + ".damaged-" + UtcText(static_cast<long long>(std::time(nullptr))), "");
}

std::vector<ScoreEntry> Joined(std::vector<ScoreEntry> a, const std::vector<ScoreEntry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::string ScorePath(const char* xdgDataHome, const char* home)
{
    std::string folder = DataFolder(xdgDataHome, home);
    return folder.empty() ? "" : folder + "/scores";
}

std::string ScorePath()
{
    std::string folder = DataFolder();
    return folder.empty() ? "" : folder + "/scores";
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
    TextFile f = Slurp(path);
    r.present = f.what != TextFile::kAbsent;
    if (f.what == TextFile::kUnreadable) {
        r.readable = false;
        r.warning = Printable(path) + ": " + f.problem;
        return r;
    }
    if (f.what == TextFile::kNotPlain)
        r.parsed = DamagedScores(NotPlain(f));
    else if (f.what == TextFile::kRead)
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
    std::string problem = MakeFolders(FolderOf(path));
    if (!problem.empty()) {
        w.warning = where + ": this game is not kept: " + problem;
        return w;
    }
    FileLock lock(path + ".lock");
    if (!lock.Locked()) {
        ScoreRead old = ReadScoreFile(path);
        w.all = Joined(old.parsed.entries, fresh);
        w.warning = where + ": this game is not kept: " + lock.Problem();
        return w;
    }
    TextFile f = Slurp(path);
    std::vector<ScoreEntry> old;
    std::string aside;
    if (f.what == TextFile::kUnreadable) {
        w.warning = where + ": " + f.problem + "; it is left as it is and this game is not kept";
        return w;
    }
    ParsedScores parsed = f.what == TextFile::kNotPlain ? DamagedScores(NotPlain(f)) : ParseScores(f.text);
    if (parsed.state == ScoreState::kNewer) {
        w.all = Joined(parsed.entries, fresh);
        w.warning = where + ": " + parsed.problem + "; it is left as it is and this game is not kept";
        return w;
    }
    // A table its owner may not write is a read-only one, even where the directory
    // would let a new file be renamed over it.
    if (f.what == TextFile::kRead && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        w.all = Joined(parsed.entries, fresh);
        w.warning = where + ": cannot be written (" + Why(errno) + "); it is left as it is and this game is not kept";
        return w;
    }
    if (f.what != TextFile::kAbsent && parsed.state == ScoreState::kDamaged) {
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
    problem = ReplaceFile(path, FormatScores(merged), aside.empty() ? f.mode : 0600);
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
    FileLock lock(path + ".lock");
    if (!lock.Locked())
        return where + ": the name is not kept: " + lock.Problem();
    TextFile f = Slurp(path);
    ParsedScores parsed = f.what == TextFile::kRead ? ParseScores(f.text) : ParsedScores();
    if (f.what != TextFile::kRead || parsed.state != ScoreState::kGood)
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
    std::string problem = ReplaceFile(path, FormatScores(parsed.entries), f.mode);
    return problem.empty() ? "" : where + ": the name is not kept: " + problem;
}

void FailScoreStep(ScoreStep step, int err)
{
    FailFileStep(step, err);
}
