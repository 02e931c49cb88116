#include "DataHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The directory made, kept where it is built on first use whatever the order in
// which the test program's statics are set up.
std::string& Made()
{
    static std::string made;
    return made;
}

pid_t maker = 0;

// At the exit of the process that made it; a child that forked from it (a death test)
// leaves it to the parent.
void RemoveMade()
{
    const std::string& made = Made();
    if (getpid() == maker && made.compare(0, 5, "/tmp/") == 0) {
        std::string command = "rm -rf '" + made + "'";
        if (std::system(command.c_str()) != 0)
            return;
    }
}

}  // namespace

TempDir::TempDir(const char* what)
{
    std::string pattern = std::string("/tmp/") + what + ".XXXXXX";
    if (mkdtemp(&pattern[0]))
        path_ = pattern;
}

TempDir::~TempDir()
{
    Remove();
}

bool TempDir::Remove()
{
    if (path_.empty())
        return true;
    bool gone = std::system(("rm -rf '" + path_ + "'").c_str()) == 0;
    if (gone)
        path_.clear();
    return gone;
}

std::string UseOwnDataHome()
{
    std::string& made = Made();
    if (!made.empty())
        return made;
    char pattern[] = "/tmp/vierfall-data.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    made = pattern;
    maker = getpid();
    setenv("XDG_DATA_HOME", made.c_str(), 1);
    // The settings too: the plain game's start views and no pause when the focus
    // goes, which the tests of -PLAY were written for; a test of the settings points
    // XDG_CONFIG_HOME elsewhere.
    std::string config = made + "/config";
    mkdir(config.c_str(), 0700);
    mkdir((config + "/vierfall").c_str(), 0700);
    std::ofstream(config + "/vierfall/vierfall.conf") << "views = flat\npause-when-away = no\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::atexit(RemoveMade);
    return made;
}
