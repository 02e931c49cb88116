#include "DataHome.h"

#include <cstdlib>
#include <string>

namespace {

std::string made;

void RemoveMade()
{
    if (!made.empty() && made.compare(0, 5, "/tmp/") == 0) {
        std::string command = "rm -rf '" + made + "'";
        if (std::system(command.c_str()) != 0)
            made.clear();
    }
}

}  // namespace

std::string UseOwnDataHome()
{
    if (!made.empty())
        return made;
    char pattern[] = "/tmp/vierfall-data.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    made = pattern;
    setenv("XDG_DATA_HOME", made.c_str(), 1);
    std::atexit(RemoveMade);
    return made;
}
