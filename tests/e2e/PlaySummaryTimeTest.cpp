// The summary line of a -PLAY game whose entry waits for the table's lock, held by
// another process: its time is the game's playing time, the same as the entry's, and
// the wait for the lock is no part of it.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ScoreFile.h"
#include "Stats.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// True when process pid has path open.
bool HasOpen(pid_t pid, const std::string& path)
{
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* d = readdir(dir)) {
        char target[PATH_MAX];
        ssize_t n = readlink((fds + "/" + d->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == path)
            found = true;
    }
    closedir(dir);
    return found;
}

TEST(PlaySummaryTimeTest, TheWaitForAHeldLockIsNoPlayingTime)
{
    char pattern[] = "/tmp/vierfall-e2e-held.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string data = pattern;
    std::string dir = data + "/vierfall";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string lockPath = dir + "/scores.lock";
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data, e2e::VierfallBinary(), "-PLAY",
                                     "-NOFALL"};
    std::string error;
    std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(argv, &error);
    ASSERT_TRUE(game) << error;
    e2e::XDriver x;
    Window w = 0;
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display);
    WaitGameOn(x, display, *game, &w);
    x.Focus(w);
    x.Key(XK_space);  // a piece laid down: the game is entered at its end
    ASSERT_FALSE(x.Redrawn(w).Empty());
    x.Key(XK_Escape);
    x.Sync();
    // The game's figures are taken; it waits for the lock. Hold it a while longer.
    bool waiting = false;
    for (int i = 0; i < 600 && !(waiting = HasOpen(game->Pid(), lockPath)); i++)
        Pause(50);
    ASSERT_TRUE(waiting) << "the game never opened the lock\n" << game->Stdout() << game->Stderr();
    Pause(2500);  // the length of the wait for the lock, which must not count as play
    close(lock);

    ASSERT_TRUE(game->WaitExit(Millis(60000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe();
    EXPECT_EQ(game->Stderr(), "");
    std::vector<ScoreEntry> kept = ReadScoreFile(dir + "/scores").parsed.entries;
    ASSERT_EQ(kept.size(), 1u) << game->Stdout();
    std::string pair = "Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: " +
                       ClockText(static_cast<long>(kept[0].millis)) + "\n";
    std::string out = game->Stdout();
    ASSERT_GE(out.size(), pair.size()) << out;
    EXPECT_EQ(out.substr(out.size() - pair.size()), pair) << "the entry's time is " << kept[0].millis << " ms";
    EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
}

}  // namespace
