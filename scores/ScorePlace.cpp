// Where the program keeps its table of the best games and whose games they are (the
// page has its own, web/ScorePlace.cpp).
#include <pwd.h>
#include <unistd.h>

#include "ScoreFile.h"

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
