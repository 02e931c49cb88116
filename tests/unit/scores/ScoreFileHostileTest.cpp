// The file of the best games against what a hostile or careless user leaves in its
// place, run as a user (not the superuser, whose rights would hide the faults): a FIFO
// or a directory as the lock, a table its owner may not write, and the permissions a
// table written again keeps.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ScoreFile.h"
#include "Scores.h"

namespace {

const uid_t kNobody = 65534;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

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

// Runs check in a child process as a user: the superuser's child becomes nobody
// first, and the test's directory becomes nobody's. check's answer is "" or what went
// wrong; a check that hangs is ended after a minute and says so.
std::string AsUser(const std::string& root, const std::function<std::string()>& check)
{
    if (geteuid() == 0 && chown(root.c_str(), kNobody, kNobody) != 0)
        return std::string("chown failed: ") + std::strerror(errno);
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string answer;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            answer = std::string("cannot become nobody: ") + std::strerror(errno);
        else {
            alarm(60);
            answer = check();
        }
        ssize_t n = write(out[1], answer.data(), answer.size());
        _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "the check did not come back (signal " + std::to_string(WTERMSIG(status)) + ")";
    return answer;
}

class ScoreFileHostileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-hostile.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        dir_ = root_ + "/vierfall";
        path_ = dir_ + "/scores";
    }
    void TearDown() override
    {
        std::string command = "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string root_, dir_, path_;
};

// Whatever stands in the lock's place that is not a plain file, the write gives up at
// once with one warning, leaves the table as it was and never waits in the open: a
// FIFO nobody writes to (as a user the read-write open is refused, and the read-only
// one would wait for a writer for good), one that may be opened both ways, a directory.
TEST_F(ScoreFileHostileTest, ALockThatIsNoPlainFileIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        std::function<int(const std::string&)> make;
    };
    const Case cases[] = {
        {"FIFO 0444", [](const std::string& p) { return mkfifo(p.c_str(), 0444); }},
        {"FIFO 0644", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
        {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = AsUser(root_, [&]() -> std::string {
            ScoreWrite first = AddToScoreFile(path_, {Game(3, "first")});
            if (!first.written)
                return "the first table was not written: " + first.warning;
            std::string old = Slurp(path_);
            std::string lock = path_ + ".lock";
            if (unlink(lock.c_str()) != 0 || c.make(lock) != 0)
                return std::string("cannot make the lock: ") + std::strerror(errno);
            ScoreWrite w = AddToScoreFile(path_, {Game(9, "second")});
            rmdir(lock.c_str());
            unlink(lock.c_str());
            if (w.written)
                return "the write went through";
            if (w.warning.find("lock") == std::string::npos || w.warning.find("not a plain file") == std::string::npos)
                return "the warning does not say the lock is no plain file: " + w.warning;
            if (w.warning.find('\n') != std::string::npos)
                return "more than one line: " + w.warning;
            if (Slurp(path_) != old)
                return "the old table changed";
            if (Exists(path_ + ".new"))
                return "a new file was left behind";
            return "";
        });
        EXPECT_EQ(answer, "");
    }
}

// A table of mode 0400 in a directory its user may write: not renamed over, kept as
// it is, the game not entered, one warning.
TEST_F(ScoreFileHostileTest, ATableItsOwnerMayNotWriteIsKept)
{
    std::string answer = AsUser(root_, [&]() -> std::string {
        ScoreWrite first = AddToScoreFile(path_, {Game(3, "first")});
        if (!first.written)
            return "the first table was not written: " + first.warning;
        if (chmod(path_.c_str(), 0400) != 0)
            return "chmod failed";
        std::string old = Slurp(path_);
        ScoreWrite w = AddToScoreFile(path_, {Game(9, "second")});
        if (w.written)
            return "the write went through";
        if (w.warning.find("cannot be written (Permission denied)") == std::string::npos)
            return "the warning does not say the table cannot be written: " + w.warning;
        if (Slurp(path_) != old)
            return "the old table changed";
        if (ModeOf(path_) != 0400)
            return "the mode changed to " + std::to_string(ModeOf(path_));
        if (Exists(path_ + ".new"))
            return "a new file was left behind";
        if (w.all.size() != 2)
            return "the screen's table does not hold both games";
        return "";
    });
    EXPECT_EQ(answer, "");
}

// A table written again keeps the permissions its owner gave it; a new one is 0600,
// and so is the fresh table that follows a damaged one.
TEST_F(ScoreFileHostileTest, ATableWrittenAgainKeepsItsPermissions)
{
    for (mode_t mode : {0600, 0640, 0644, 0604}) {
        SCOPED_TRACE(std::to_string(mode));
        ScoreWrite first = AddToScoreFile(path_, {Game(3, "first")});
        ASSERT_TRUE(first.written) << first.warning;
        EXPECT_EQ(ModeOf(path_), 0600u);
        ASSERT_EQ(chmod(path_.c_str(), mode), 0);
        ScoreWrite w = AddToScoreFile(path_, {Game(9, "second")});
        ASSERT_TRUE(w.written) << w.warning;
        EXPECT_EQ(ModeOf(path_), mode);
        EXPECT_EQ(w.all.size(), 2u);
        ASSERT_EQ(unlink(path_.c_str()), 0);
    }
    std::ofstream(path_) << "not a table\n";
    ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
    ScoreWrite w = AddToScoreFile(path_, {Game(9, "second")});
    ASSERT_TRUE(w.written) << w.warning;
    EXPECT_EQ(ModeOf(path_), 0600u) << "the fresh table took the damaged file's permissions";
}

}  // namespace
