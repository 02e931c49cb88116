// The file of the best games on a real file system: where it is, what a write leaves
// behind, and that no failure at any step loses the table that was there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ScoreFile.h"
#include "Scores.h"

namespace {

// A file that cannot be opened gives "", the same as an empty one, so tests that must tell the two
// apart ask Exists or Listing. Binary mode keeps each byte, which the comparisons with an old
// table rely on.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. It creates no directories and reports no failure, so the directory
// has to be there first; that is why tests run mkdir -p before spilling to path_.
void Spill(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// lstat looks at the name itself and does not follow a link, so a symbolic link counts as present
// even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The names in dir other than . and .., sorted.
std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    // The quotes keep the shell from splitting the path; a path with a single quote in it would
    // break the command. A missing directory gives an empty list.
    std::string command = "ls -A '" + dir + "'";
    FILE* ls = popen(command.c_str(), "r");
    char line[4096];
    while (ls && std::fgets(line, sizeof line, ls)) {
        std::string name = line;
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    if (ls)
        pclose(ls);
    return names;
}

// All games made here share one key and so belong to one table. The layers set the other figures:
// Game(7, "second") has 35 pieces and the time 1798137012, so games with different layers never
// tie.
ScoreEntry Game(int layers, const std::string& name)
{
    ScoreEntry e;
    e.key.kinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    e.layers = layers;
    e.pieces = layers * 5;
    e.when = 1798137005 + layers;
    e.name = name;
    return e;
}

// A directory of the test's own, removed afterwards.
class ScoreFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a literal. Just root_ exists after this; data/vierfall below it is left for the
        // test or the writer to create.
        char pattern[] = "/tmp/vierfall-scores.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        dir_ = root_ + "/data/vierfall";
        path_ = dir_ + "/scores";
    }
    void TearDown() override
    {
        // Clears a failure that a test set but its writer never reached, so that it does not carry
        // over into the next test of this process.
        FailScoreStep(ScoreStep::kNone, 0);
        // Some tests take the rights to a file or directory away, and rm could not enter such a
        // directory, so the rights come back first. After the semicolon the status checked is that
        // of rm alone.
        std::string command = "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // A table of two games in place.
    std::string OldTable()
    {
        // The table is made by the real writer, which also creates the directories and leaves
        // scores.lock behind; later listings count on that lock. A failure is an EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        ScoreWrite w = AddToScoreFile(path_, {Game(3, "first"), Game(7, "second")});
        EXPECT_TRUE(w.written) << w.warning;
        return Slurp(path_);
    }

    // Tests may point dir_ and path_ elsewhere, but they must stay below root_, the one tree
    // TearDown removes.
    std::string root_, dir_, path_;
};

// An absolute data directory wins, with or without its trailing slash. A null, empty or relative
// one falls back to .local/share under the home directory, and without an absolute home either the
// answer is "", no path at all.
TEST(ScorePath, XdgRules)
{
    EXPECT_EQ(ScorePath("/x/data", "/home/u"), "/x/data/vierfall/scores");
    EXPECT_EQ(ScorePath("/x/data/", "/home/u"), "/x/data/vierfall/scores");
    EXPECT_EQ(ScorePath(nullptr, "/home/u"), "/home/u/.local/share/vierfall/scores");
    EXPECT_EQ(ScorePath("", "/home/u"), "/home/u/.local/share/vierfall/scores");
    EXPECT_EQ(ScorePath("relative/data", "/home/u"), "/home/u/.local/share/vierfall/scores");
    EXPECT_EQ(ScorePath("/", "/home/u"), "/vierfall/scores");
    EXPECT_EQ(ScorePath(nullptr, "home/u"), "");
    EXPECT_EQ(ScorePath(nullptr, nullptr), "");
}

TEST(LoginName, FromThePasswordDatabase)
{
    FILE* id = popen("id -un", "r");
    ASSERT_NE(id, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, id), nullptr);
    pclose(id);
    std::string name = line;
    // Drops the newline that id prints after the name.
    name.pop_back();
    EXPECT_EQ(LoginName(), name);
}

TEST_F(ScoreFileTest, WritesMergesAndCreatesPrivateDirectories)
{
    // This directory is made beforehand with 0755, while deeper and vierfall are left to the
    // writer, so one write shows both rules: existing modes stay, and created directories get 0700
    // at each level.
    ASSERT_EQ(mkdir((root_ + "/data").c_str(), 0755), 0);
    dir_ = root_ + "/data/deeper/vierfall";
    path_ = dir_ + "/scores";
    // A table that does not exist yet is no fault: present is false and there is no warning.
    EXPECT_FALSE(ReadScoreFile(path_).present);
    EXPECT_EQ(ReadScoreFile(path_).warning, "");

    ScoreWrite w = AddToScoreFile(path_, {Game(3, "first")});
    ASSERT_TRUE(w.written) << w.warning;
    EXPECT_EQ(w.warning, "");
    w = AddToScoreFile(path_, {Game(7, "second")});
    ASSERT_TRUE(w.written) << w.warning;
    EXPECT_EQ(w.all.size(), 2u);
    EXPECT_EQ(Slurp(path_), FormatScores({Game(7, "second"), Game(3, "first")}));

    struct stat st {};
    ASSERT_EQ(stat((root_ + "/data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "a directory that was there is left as it was";
    for (const std::string& d : {root_ + "/data/deeper", dir_}) {
        ASSERT_EQ(stat(d.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    // The lock file stays after a write, while the scores.new used on the way must be gone.
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"scores", "scores.lock"}));
    ScoreRead r = ReadScoreFile(path_);
    EXPECT_TRUE(r.present);
    EXPECT_EQ(r.parsed.entries.size(), 2u);
}

// One kind of damage. The problem is compared word for word in the warnings of both the read and
// the write, so a change of wording in the program has to be made here too.
struct BadFile {
    const char* name;
    std::string text;  // written as the file; "->" links scores to what follows, "/" makes a directory
    const char* problem;
};

// Lets GoogleTest print a case by its name; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const BadFile& c)
{
    return out << c.name;
}

// The name a warning says the damaged file was kept under.
std::string KeptName(const std::string& warning)
{
    // 15 is the length of " kept aside as ", so from is the first character of the path. The
    // phrase must be in the warning: the result of find is not checked. From "P: binary; kept
    // aside as P.damaged-X, a fresh table started" the result is "P.damaged-X".
    size_t from = warning.find(" kept aside as ") + 15;
    return warning.substr(from, warning.rfind(", a fresh table") - from);
}

class ScoreFileDamaged : public ScoreFileTest, public testing::WithParamInterface<BadFile> {};

// The damaged file is moved aside whole, under a name no file had, with one warning
// naming both; a fresh table holds the new game. A second damaged file in the same
// second takes another name.
TEST_P(ScoreFileDamaged, KeptAsideAndAFreshTableStarted)
{
    const BadFile& c = GetParam();
    ASSERT_EQ(system(("mkdir -p '" + dir_ + "'").c_str()), 0);
    // Puts the damage in place, and is called twice so that the second round meets the same thing.
    // A failed ASSERT in here leaves the lambda and not the test.
    auto place = [&]() {
        if (c.text == "/")
            ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
        else if (c.text.compare(0, 2, "->") == 0)
            ASSERT_EQ(symlink((root_ + "/" + c.text.substr(2)).c_str(), path_.c_str()), 0);
        else
            Spill(path_, c.text);
    };
    // The target begins as a real table does, so the link case is turned down for being a link and
    // not for what it points to.
    Spill(root_ + "/target", "vierfall scores 1\n");
    place();

    ScoreRead seen = ReadScoreFile(path_);
    EXPECT_EQ(seen.warning, path_ + ": " + c.problem + "; no table shown (the next game kept puts it aside)");
    EXPECT_TRUE(seen.parsed.entries.empty());
    EXPECT_TRUE(Exists(path_)) << "reading changes nothing";

    ScoreWrite w = AddToScoreFile(path_, {Game(5, "after")});
    ASSERT_TRUE(w.written) << w.warning;
    // The end of the kept name cannot be known beforehand. The start of the warning is checked
    // first, then the name is cut out and the whole sentence is compared with it put back in.
    std::string prefix = path_ + ": " + c.problem + "; kept aside as " + path_ + ".damaged-";
    EXPECT_EQ(w.warning.compare(0, prefix.size(), prefix), 0) << w.warning;
    std::string aside = KeptName(w.warning);
    EXPECT_EQ(w.warning, path_ + ": " + c.problem + "; kept aside as " + aside + ", a fresh table started");
    EXPECT_EQ(Slurp(path_), FormatScores({Game(5, "after")}));
    if (c.text == "/") {
        struct stat st {};
        EXPECT_EQ(stat(aside.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    } else if (c.text.compare(0, 2, "->") == 0) {
        // readlink succeeds on nothing but a link, so a copy of the target under the new name
        // would fail here. The zeroed buffer, read one byte short, keeps its terminator.
        char target[4096] = {};
        EXPECT_GT(readlink(aside.c_str(), target, sizeof target - 1), 0) << "the link itself is kept";
        EXPECT_EQ(Slurp(root_ + "/target"), "vierfall scores 1\n") << "what it points to is untouched";
    } else {
        EXPECT_EQ(Slurp(aside), c.text);
    }

    // Again, at once: the name taken is not replaced.
    ASSERT_EQ(unlink(path_.c_str()), 0);
    place();
    w = AddToScoreFile(path_, {Game(6, "again")});
    ASSERT_TRUE(w.written) << w.warning;
    std::string second = KeptName(w.warning);
    EXPECT_NE(second, aside);
    EXPECT_TRUE(Exists(aside));
    EXPECT_TRUE(Exists(second));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreFileDamaged,
    testing::Values(BadFile{"garbage", "some notes of mine\n", "not a table of vierfall's scores"},
                    BadFile{"binary", std::string("\0\1\2\3\xff", 5), "not a table of vierfall's scores"},
                    BadFile{"truncated", "vierfall scores 1\nplayer 4x4x4x10 1,2", "line 2: cut short"},
                    BadFile{"absurd", "vierfall scores 1\nplayer 4x4x4x10 1 4,0 fall 1 1 1 1 99999-01-01T00:00:00Z a\n",
                            "line 2: the date is not a valid YYYY-MM-DDTHH:MM:SSZ"},
                    BadFile{"oversized", "vierfall scores 1\n" + std::string(kMaxScoreBytes, '\n'), "over 1 MiB"},
                    BadFile{"symlink", "->target", "a symbolic link"},
                    BadFile{"directory", "/", "not a plain file"}));

TEST_F(ScoreFileTest, NewerVersionIsShownAndNeverRewritten)
{
    // A higher version number, one entry in the known form and one line this version does not
    // know: the reader must still find the one entry.
    std::string newer = "vierfall scores 2\n" + EntryLine(Game(9, "future")) + "\nsome field of tomorrow\n";
    ASSERT_EQ(system(("mkdir -p '" + dir_ + "'").c_str()), 0);
    Spill(path_, newer);
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);

    ScoreRead r = ReadScoreFile(path_);
    EXPECT_EQ(r.parsed.state, ScoreState::kNewer);
    ASSERT_EQ(r.parsed.entries.size(), 1u);
    EXPECT_EQ(r.warning, path_ + ": written by a newer vierfall (version 2); shown as far as it can be read");

    ScoreWrite w = AddToScoreFile(path_, {Game(4, "today")});
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.warning,
              path_ + ": written by a newer vierfall (version 2); it is left as it is and this game is not kept");
    EXPECT_EQ(w.all.size(), 2u) << "shown with the game just played";
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(Slurp(path_), newer);
    // Equal text would not show a rewrite with the same content. A new file renamed into place
    // would have another inode, and a write in place another modification time.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"scores", "scores.lock"}));
}

// One injected failure: the step that fails, the errno it fails with, and words the warning must
// contain.
struct Failure {
    const char* name;
    ScoreStep step;
    int err;
    const char* said;  // part of the warning
};

std::ostream& operator<<(std::ostream& out, const Failure& c)
{
    return out << c.name;
}

class ScoreFileFailure : public ScoreFileTest, public testing::WithParamInterface<Failure> {};

// Whatever step fails, the old table is there byte for byte, nothing of the new one
// is left, and one warning says what failed; the next write goes through.
TEST_P(ScoreFileFailure, LeavesTheOldTable)
{
    const Failure& c = GetParam();
    std::string old = OldTable();
    // Set after OldTable, whose own write would otherwise meet the failure. It strikes once: the
    // later write goes through with nothing reset.
    FailScoreStep(c.step, c.err);
    ScoreWrite w = AddToScoreFile(path_, {Game(9, "lost")});
    EXPECT_FALSE(w.written);
    EXPECT_NE(w.warning.find(c.said), std::string::npos) << w.warning;
    EXPECT_EQ(w.warning.find('\n'), std::string::npos);
    EXPECT_EQ(Slurp(path_), old);
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"scores", "scores.lock"}));
    ASSERT_TRUE(AddToScoreFile(path_, {Game(9, "kept")}).written);
    // Two old games and "kept" make 3; a fourth would mean that "lost" had got in after all.
    EXPECT_EQ(ParseScores(Slurp(path_)).entries.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreFileFailure,
    testing::Values(Failure{"unreadable", ScoreStep::kOpenRead, EACCES, "cannot be read (Permission denied)"},
                    Failure{"lock", ScoreStep::kLock, ENOLCK, "cannot open the lock"},
                    Failure{"open", ScoreStep::kOpenNew, EMFILE, "cannot create " },
                    Failure{"write", ScoreStep::kWrite, EIO, "cannot write "},
                    Failure{"fsync", ScoreStep::kFsync, EIO, "cannot flush to disk "},
                    Failure{"rename", ScoreStep::kRename, EXDEV, "cannot rename "}));

TEST_F(ScoreFileTest, AGameOutOfBoundsIsNotWritten)
{
    std::string old = OldTable();
    ScoreEntry huge = Game(1, "huge");
    // One more repeat of kind 4 than kMaxKindRepeat allows, the smallest step out of bounds.
    huge.key.kinds.assign(static_cast<size_t>(kMaxKindRepeat) + 1, 4);
    ScoreWrite w = AddToScoreFile(path_, {huge});
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.warning, path_ + ": this game is not kept: its figures are out of the table's bounds");
    EXPECT_EQ(Slurp(path_), old);
}

// A leftover scores.new that points elsewhere is replaced, never written through.
TEST_F(ScoreFileTest, NewFileNeverFollowsALink)
{
    std::string old = OldTable();
    Spill(root_ + "/victim", "precious\n");
    // If the writer opened this name through the link, the new table would overwrite victim.
    ASSERT_EQ(symlink((root_ + "/victim").c_str(), (path_ + ".new").c_str()), 0);
    ASSERT_TRUE(AddToScoreFile(path_, {Game(1, "third")}).written);
    EXPECT_EQ(Slurp(root_ + "/victim"), "precious\n");
    EXPECT_EQ(ParseScores(Slurp(path_)).entries.size(), 3u);

    // A lock that is a link is not taken.
    ASSERT_EQ(unlink((path_ + ".lock").c_str()), 0);
    ASSERT_EQ(symlink((root_ + "/victim").c_str(), (path_ + ".lock").c_str()), 0);
    std::string now = Slurp(path_);
    ScoreWrite w = AddToScoreFile(path_, {Game(2, "fourth")});
    EXPECT_FALSE(w.written);
    EXPECT_NE(w.warning.find("cannot open the lock"), std::string::npos) << w.warning;
    EXPECT_EQ(Slurp(path_), now);
    // Two games from OldTable, "third" and the unwritten "fourth" make 4.
    EXPECT_EQ(w.all.size(), 4u) << "the table as it is, with the game just played";
}

// Twenty processes add a game each at the same moment, through the real writer.
TEST_F(ScoreFileTest, TwentyWritersAtOnceAllKept)
{
    std::string old = OldTable();
    // The pipe is a starting gate: nothing is ever written to it, and the children wait in read
    // until its last write end is closed.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 20; i++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child inherits the write end as well. If one kept it open, read would never see
            // the end of the pipe and the children would wait forever.
            close(gate[1]);
            char c;
            // Repeats just when a signal interrupts the wait. At the end of the pipe read returns
            // 0 and the child goes on.
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            ScoreWrite w = AddToScoreFile(path_, {Game(10 + i, "w" + std::to_string(i))});
            // _exit keeps the child from running the rest of the test and TearDown, and from
            // flushing output buffers copied from the parent. The status is its one report.
            _exit(w.written && w.warning.empty() ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // all go
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ParsedScores p = ParseScores(Slurp(path_));
    ASSERT_EQ(p.state, ScoreState::kGood) << p.problem;
    // The 2 games of the old table and 20 new ones. A writer that read the table before another's
    // rename and wrote after it would drop a game and lower the count.
    EXPECT_EQ(p.entries.size(), 22u);
    std::vector<bool> seen(20, false);
    // The old names begin with f and s, so w picks out the children's games; "w17" marks place 17.
    for (const ScoreEntry& e : p.entries)
        if (e.name[0] == 'w')
            seen[static_cast<size_t>(std::atoi(e.name.c_str() + 1))] = true;
    for (int i = 0; i < 20; i++)
        EXPECT_TRUE(seen[static_cast<size_t>(i)]) << "w" << i;
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"scores", "scores.lock"}));
}

// Runs check in a child process with a small file system of its own (tmpfs of size
// bytes) mounted at dir, in a mount namespace of its own; check's answer is "" or what
// went wrong. "skip: ..." when the system gives no such file system.
std::string InOwnFileSystem(const std::string& dir, long size, const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string answer;
        // Read before unshare, because in a new user namespace without a mapping getuid no longer
        // gives the real number.
        uid_t uid = getuid();
        gid_t gid = getgid();
        // The superuser may mount in a mount namespace alone; another user needs a user namespace
        // too, in which it holds that right.
        bool ok = unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0;
        if (ok && uid != 0) {
            // The kernel takes gid_map from an ordinary user only after setgroups is denied, so
            // this comes first. Each stream is a temporary and is written out and closed at the
            // end of its statement. For uid 1000 the map "0 1000 1" makes the user 0 inside.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Without this the mount below could spread back to the namespace the child came from.
        ok = ok && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        std::string options = "size=" + std::to_string(size) + ",mode=0700";
        ok = ok && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!ok)
            answer = std::string("skip: no file system of the test's own (") + std::strerror(errno) + ")";
        else
            answer = check();
        // The check runs in the child, where a failed EXPECT would not reach the parent's result,
        // so the answer travels through the pipe as text.
        ssize_t n = write(out[1], answer.data(), answer.size());
        _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed, or the loop below would never see the end
    // of the answer. Reading comes before waitpid so that a long answer cannot block the child on
    // a full pipe.
    close(out[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that crashed may have sent nothing, and "" means success, so its status is checked
    // before the answer counts.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed: " + answer;
    return answer;
}

// What a failed write must leave: the old table, no new file, written false and the
// warning naming the cause.
std::string OldTableStays(const std::string& path, const std::string& old, const std::string& cause)
{
    ScoreWrite w = AddToScoreFile(path, {Game(9, "lost")});
    if (w.written)
        return "the write went through";
    if (w.warning.find(cause) == std::string::npos)
        return "the warning does not say " + cause + ": " + w.warning;
    if (Slurp(path) != old)
        return "the old table changed";
    if (Exists(path + ".new"))
        return "a new file was left behind";
    return "";
}

// Without the superuser's right to read anything, the real thing: a table and then a
// directory nobody may read.
TEST_F(ScoreFileTest, UnreadableFileOrDirectoryLeavesTheOldTable)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads any file; the failure injected at the read stands for it";
    std::string old = OldTable();
    for (const std::string& locked : {path_, dir_}) {
        struct stat st {};
        ASSERT_EQ(stat(locked.c_str(), &st), 0);
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        ScoreWrite w = AddToScoreFile(path_, {Game(9, "lost")});
        EXPECT_FALSE(w.written) << locked;
        EXPECT_NE(w.warning.find("Permission denied"), std::string::npos) << w.warning;
        // The rights return before the comparison, since Slurp would read "" from a locked file.
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        ASSERT_EQ(chmod(locked.c_str(), st.st_mode & 07777), 0);
        EXPECT_EQ(Slurp(path_), old) << locked;
        EXPECT_FALSE(Exists(path_ + ".new"));
    }
}

TEST_F(ScoreFileTest, FullFileSystemLeavesTheOldTable)
{
    ASSERT_EQ(system(("mkdir -p '" + dir_ + "'").c_str()), 0);
    std::string answer = InOwnFileSystem(dir_, 64 * 1024, [&]() -> std::string {
        // Made inside the child, because the mount hides whatever dir_ held before.
        std::string old = OldTable();
        // Fill what is left.
        int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        std::string block(4096, 'f');
        // Whole blocks first, then single bytes, until not even one fits. errno is looked at
        // before close, which could change it.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        if (errno != ENOSPC)
            return std::string("filling ended with ") + std::strerror(errno);
        close(fd);
        return OldTableStays(path_, old, "No space left on device");
    });
    if (answer.compare(0, 5, "skip:") == 0) {
        // A limit on the size of files written by the process fails the write the
        // same way, at the same step.
        pid_t pid = fork();
        if (pid == 0) {
            std::string old = OldTable();
            // By default SIGXFSZ ends the process; ignored, it lets write fail with EFBIG, "File
            // too large".
            signal(SIGXFSZ, SIG_IGN);
            // Half the old table's size: the new table, with a third game, cannot fit, while the
            // old one is already on disk.
            struct rlimit limit = {static_cast<rlim_t>(old.size() / 2), static_cast<rlim_t>(old.size() / 2)};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(OldTableStays(path_, old, "File too large").empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        GTEST_SKIP() << answer << "; the write failed under a file size limit instead";
    }
    EXPECT_EQ(answer, "");
}

TEST_F(ScoreFileTest, ReadOnlyPlaceLeavesTheOldTable)
{
    ASSERT_EQ(system(("mkdir -p '" + dir_ + "'").c_str()), 0);
    std::string answer = InOwnFileSystem(dir_, 1024 * 1024, [&]() -> std::string {
        std::string old = OldTable();
        // Turned read-only after the old table is written, which needs the place writable.
        if (mount("tmpfs", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("remount failed: ") + std::strerror(errno);
        return OldTableStays(path_, old, "Read-only file system");
    });
    if (answer.compare(0, 5, "skip:") == 0) {
        if (geteuid() == 0)
            GTEST_SKIP() << answer << "; and the superuser writes to any directory";
        std::string old = OldTable();
        // Read and search rights without write: the table can still be read, but no name can be
        // added or renamed in the directory. TearDown gives the rights back.
        ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
        EXPECT_EQ(OldTableStays(path_, old, "Permission denied"), "");
        return;
    }
    EXPECT_EQ(answer, "");
}

}  // namespace
