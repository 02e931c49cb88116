// The table of the best games as a text file of the game's (files/Files.h): the
// program's on the disk, the page's in the browser's storage, through the same reads
// and writes.
#include "ScoreFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

TextFile Slurp(const std::string& path)
{
    // The limit is the one both writers below pass to ChangeTextFile.
    return ReadTextFile(path, static_cast<size_t>(kMaxScoreBytes));
}

// What a file that is no plain file is, in the table's words.
std::string NotPlain(const TextFile& f)
{
    return f.refused == Refused::kLink ? "a symbolic link" : "not a plain file";
}

// The table as the file now holds it.
ParsedScores Parsed(const TextFile& f)
{
    // A link or other special file counts as damaged, so AddToScoreFile puts it aside like a table
    // that cannot be parsed.
    return f.what == TextFile::kNotPlain ? DamagedScores(NotPlain(f)) : ParseScores(f.text);
}

std::vector<ScoreEntry> Joined(std::vector<ScoreEntry> a, const std::vector<ScoreEntry>& b)
{
    // The first list is taken by value, so the caller's own stays whole; AddToScoreFile joins old
    // with fresh once for the text and again for its result.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

ScoreRead ReadScoreFile(const std::string& path)
{
    ScoreRead r;
    TextFile f = Slurp(path);
    // An absent file is no error: it leaves an empty table and no warning.
    r.present = f.what != TextFile::kAbsent;
    if (f.what == TextFile::kUnreadable) {
        r.readable = false;
        r.warning = Printable(path) + ": " + f.problem;
        return r;
    }
    if (f.what != TextFile::kAbsent)
        r.parsed = Parsed(f);
    if (r.parsed.state == ScoreState::kDamaged)
        r.warning = Printable(path) + ": " + r.parsed.problem + "; no table shown (the next game kept puts it aside)";
    else if (r.parsed.state == ScoreState::kNewer)
        r.warning = Printable(path) + ": " + r.parsed.problem + "; shown as far as it can be read";
    return r;
}

ScoreWrite AddToScoreFile(const std::string& path, const std::vector<ScoreEntry>& entries)
{
    // ChangeTextFile calls change with the file's state, and change answers whether to write the
    // text it made. It reports through looked, old, aside and w, which are then checked in a fixed
    // order: never called, refused, failed to write, written.
    ScoreWrite w;
    std::vector<ScoreEntry> fresh;
    // One line that cannot be read back makes ParseScores call the whole file damaged, so such an
    // entry must never reach it.
    for (const ScoreEntry& e : entries)
        if (ValidEntry(e))
            fresh.push_back(e);
    // Set early, so that a caller still gets its new games to show when the file cannot be read.
    w.all = fresh;
    std::string where = Printable(path);
    if (fresh.empty()) {
        w.warning = where + ": this game is not kept: its figures are out of the table's bounds";
        return w;
    }
    // Decided under the lock, on the file read again there.
    bool looked = false;
    std::vector<ScoreEntry> old;
    std::string aside;
    auto change = [&](const TextFile& f, std::string* text) {
        looked = true;
        if (f.what == TextFile::kUnreadable) {
            w.warning = where + ": " + f.problem + "; it is left as it is and this game is not kept";
            return false;
        }
        ParsedScores parsed = Parsed(f);
        if (parsed.state == ScoreState::kNewer) {
            // The joined list lets the caller rank the game although nothing is written. Writing
            // would put this program's version on the file and drop the lines it could not read.
            w.all = Joined(parsed.entries, fresh);
            w.warning = where + ": " + parsed.problem + "; it is left as it is and this game is not kept";
            return false;
        }
        // Tested before the damage below, so that a damaged file that cannot be written is left in
        // place and not moved.
        if (f.what == TextFile::kRead && !f.unwritable.empty()) {
            w.all = Joined(parsed.entries, fresh);
            w.warning = where + ": cannot be written (" + f.unwritable + "); it is left as it is and this game is not kept";
            return false;
        }
        // An absent file has no version line either and would parse as damaged, but there is
        // nothing to move.
        if (f.what != TextFile::kAbsent && parsed.state == ScoreState::kDamaged) {
            // A table damaged at noon on 1 May 2024 is to become
            // scores.damaged-2024-05-01T12:00:00Z. The message names what MoveAside returns, and
            // an empty result means the move failed. After a move old stays empty, so the new
            // table starts with the fresh games alone.
            std::string kept = MoveAside(path, path + ".damaged-" + UtcText(static_cast<long long>(std::time(nullptr))));
            if (kept.empty()) {
                w.warning = where + ": " + parsed.problem + " and cannot be put aside (" + std::strerror(errno) +
                            "); it is left as it is and this game is not kept";
                return false;
            }
            aside = where + ": " + parsed.problem + "; kept aside as " + Printable(kept) + ", a fresh table started";
        } else {
            old = parsed.entries;
        }
        *text = FormatScores(Trimmed(Joined(old, fresh)));
        return true;
    };
    std::string problem = ChangeTextFile(path, static_cast<size_t>(kMaxScoreBytes), change);
    if (!looked) {
        // No lock, or no folder for it: nothing was written.
        w.all = Joined(ReadScoreFile(path).parsed.entries, fresh);
        w.warning = where + ": this game is not kept: " + problem;
        return w;
    }
    // A warning at this point means that change refused, and w is already complete. That is why
    // the news of a file put aside waits in aside: in w.warning it would pass for a refusal.
    if (!w.warning.empty())
        return w;
    // If the damaged file was already moved when the write failed, no old table is left in place,
    // so the message must differ.
    if (!problem.empty()) {
        w.all = Joined(old, fresh);
        w.warning = aside.empty() ? where + ": this game is not kept, the old table stays: " + problem
                                  : aside + ", but this game is not kept: " + problem;
        return w;
    }
    w.written = true;
    // Trimmed just as the written text was, so the result matches the file.
    w.all = Trimmed(Joined(old, fresh));
    // Success can carry a warning too, when a damaged table was put aside.
    w.warning = aside;
    return w;
}

std::string RenameInScoreFile(const std::string& path, const ScoreEntry& entry, const std::string& name)
{
    std::string where = Printable(path);
    ScoreEntry renamed = entry;
    renamed.name = name;
    // Checked on a copy before the lock is taken. A name with a space, for one, would split the
    // line into 12 fields and damage the table.
    if (!ValidEntry(renamed))
        return where + ": the name is not kept: it is not a name the table takes";
    std::string refused;
    std::string problem = ChangeTextFile(path, static_cast<size_t>(kMaxScoreBytes), [&](const TextFile& f, std::string* text) {
        ParsedScores parsed = f.what == TextFile::kRead ? ParseScores(f.text) : ParsedScores();
        // Stricter than adding a game: a damaged or newer table is neither moved nor rewritten
        // just for a name.
        if (f.what != TextFile::kRead || parsed.state != ScoreState::kGood) {
            refused = "the table is not as the game wrote it";
            return false;
        }
        // Games have no number of their own, so all figures, the date and the old name must agree.
        // Of several identical games only the first is renamed.
        for (ScoreEntry& e : parsed.entries)
            if (e.key == entry.key && e.layers == entry.layers && e.pieces == entry.pieces && e.level == entry.level &&
                e.millis == entry.millis && e.when == entry.when && e.name == entry.name) {
                e.name = name;
                *text = FormatScores(parsed.entries);
                return true;
            }
        return false;  // not in the table (any more): nothing to rename
    });
    // The reason noted under the lock is more exact than what ChangeTextFile returns, so it takes
    // precedence.
    if (!refused.empty())
        problem = refused;
    return problem.empty() ? "" : where + ": the name is not kept: " + problem;
}

void FailScoreStep(ScoreStep step, int err)
{
    FailFileStep(step, err);
}
