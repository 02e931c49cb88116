// A -PLAY game lost by a user (not the superuser) whose table's lock is a FIFO only
// readable: the game says so in one warning, keeps its game-over screen and still
// ends on SIGTERM with its two lines, as it does with no table at all.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const uid_t kNobody = 65534;

TEST(PlayHostileLockTest, AFifoAsTheLockNeitherHangsTheGameNorItsSignals)
{
    char pattern[] = "/tmp/vierfall-e2e-fifo.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string data = pattern;
    std::string dir = data + "/vierfall";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir + "/scores.lock").c_str(), 0444), 0);
    // Settings of its own, which the user the game runs as may read.
    std::string config = data + "/config";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/vierfall").c_str(), 0700), 0);
    std::ofstream(config + "/vierfall/vierfall.conf") << "views = flat\npause-when-away = no\n";
    std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config};
    std::string binary = e2e::VierfallBinary();
    if (geteuid() == 0) {
        // The superuser opens the FIFO for writing too; nobody cannot. Nor may nobody
        // reach the build's program in a checkout under a private folder: a copy of it
        // here, in what becomes nobody's own folder.
        binary = data + "/game";
        ASSERT_EQ(std::system(("cp '" + e2e::VierfallBinary() + "' '" + binary + "'").c_str()), 0);
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + data + "'").c_str()), 0);
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups"});
    }
    std::vector<std::string> game = {binary, "-PLAY", "-NOFALL", "-DIM", "1", "1", "1", "1",
                                     "-MYPIECES", "1", "4"};
    argv.insert(argv.end(), game.begin(), game.end());
    std::string error;
    std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(argv, &error);
    ASSERT_TRUE(p) << error;
    e2e::XDriver x;
    Window w = 0;
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display);
    WaitGameOn(x, display, *p, &w);
    x.Focus(w);
    x.Key(XK_space);  // the column of four rests above the one layer: lost
    x.Sync();
    bool warned = false;
    for (int i = 0; i < 600 && !(warned = p->Stderr().find("not a plain file") != std::string::npos); i++)
        Pause(50);
    ASSERT_TRUE(warned) << "no warning about the lock; stderr:\n" << p->Stderr();
    ASSERT_EQ(kill(p->Pid(), SIGTERM), 0);
    ASSERT_TRUE(p->WaitExit(Millis(30000))) << "the game did not act on SIGTERM";
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 128 + SIGTERM) << p->Exit().Describe();
    // The two lines last; the game's time is the machine's, a second or more when it is busy.
    const std::string pair = "Game Over, Man!\nLayers removed: 0, level: 0, pieces: 1, time: ";
    std::string out = p->Stdout();
    size_t at = out.rfind(pair);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_TRUE(std::regex_match(out.substr(at + pair.size()), std::regex("[0-9]+:[0-5][0-9]\n"))) << out;
    std::string err = p->Stderr();
    EXPECT_EQ(err.rfind("***Warning: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line:\n" << err;
    EXPECT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
}

}  // namespace
