// The game's files: their folders, a name taken by several processes at once without
// one replacing another's file, and the words of a lock that cannot be had.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataHome.h"
#include "Files.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FilesTest, FoldersFollowXdgElseHome)
{
    const struct {
        const char* xdg;
        const char* home;
        const char* data;
        const char* config;
    } kCases[] = {
        {"/x", "/h", "/x/vierfall", "/x/vierfall"},
        {"/x//", "/h", "/x/vierfall", "/x/vierfall"},
        {nullptr, "/h", "/h/.local/share/vierfall", "/h/.config/vierfall"},
        {"", "/h", "/h/.local/share/vierfall", "/h/.config/vierfall"},
        {"relative", "/h", "/h/.local/share/vierfall", "/h/.config/vierfall"},
        {"/", nullptr, "/vierfall", "/vierfall"},
        {"relative", "also", "", ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(DataFolder(c.xdg, c.home), c.data) << (c.xdg ? c.xdg : "unset");
        EXPECT_EQ(ConfigFolder(c.xdg, c.home), c.config) << (c.xdg ? c.xdg : "unset");
    }
}

// Sixteen processes move a file each to the same name at the same moment: each gets a
// name of its own, and every file is there with what it held.
TEST(FilesTest, ProcessesTakingOneNameEachKeepTheirOwn)
{
    TempDir dir("free-name");
    ASSERT_FALSE(dir.Path().empty());
    const int kProcesses = 16;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; i++) {
        std::string mine = dir.Path() + "/working-" + std::to_string(i);
        std::ofstream(mine) << "game " << i << "\n";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            // All wait on the one pipe and start together once it closes.
            while (read(go[0], &c, 1) > 0) {
            }
            _exit(MoveToFreeName(mine, dir.Path() + "/end", ".replay").empty() ? 1 : 0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> held;
    int files = 0;
    DIR* d = opendir(dir.Path().c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.')
            continue;
        files++;
        EXPECT_EQ(name.rfind("end", 0), 0u) << name << " was not moved";
        held.insert(Contents(dir.Path() + "/" + name));
    }
    closedir(d);
    EXPECT_EQ(files, kProcesses);
    EXPECT_EQ(held.size(), static_cast<size_t>(kProcesses)) << "a file replaced another";
    EXPECT_EQ(Contents(dir.Path() + "/end.replay").rfind("game ", 0), 0u);
}

// A lock that cannot be made in a folder the user may only read names the cause, not
// the lock's absence. The superuser may write anywhere: the lock is tried as nobody.
TEST(FilesTest, ALockThatCannotBeMadeSaysWhy)
{
    TempDir dir("lock-words");
    ASSERT_FALSE(dir.Path().empty());
    std::string closed = dir.Path() + "/closed";
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(said[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(1);
        FileLock lock(closed + "/f.lock");
        std::string problem = lock.Locked() ? "locked" : lock.Problem();
        _exit(write(said[1], problem.data(), problem.size()) == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    close(said[1]);
    std::string problem;
    char buffer[512];
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<size_t>(n));
    close(said[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(problem, "cannot open the lock " + closed + "/f.lock (Permission denied)");
    chmod(closed.c_str(), 0700);
}

TEST(FilesTest, ALockThatIsNoPlainFileIsRefused)
{
    TempDir dir("lock-plain");
    ASSERT_FALSE(dir.Path().empty());
    std::string lock = dir.Path() + "/f.lock";
    ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    FileLock fifo(lock);
    EXPECT_FALSE(fifo.Locked());
    EXPECT_EQ(fifo.Problem(), "cannot use the lock " + lock + " (not a plain file)");
}

}  // namespace
