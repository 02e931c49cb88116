#pragma once

// What the server's tests share: the games recorded by the real game
// (tests/server/replays/), a forgery's one change, a folder of their own.

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#ifndef VIERFALL_SOURCE_DIR
#error "the server's tests read their replays from the source folder"
#endif

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(VIERFALL_SOURCE_DIR) + "/tests/server/replays/" + name + ".replay");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// text with its first from made to; unchanged when from is not in it.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Every event at or after the line that starts with from comes by later.
inline std::string Later(const std::string& text, const std::string& from, long long by)
{
    std::istringstream in(text);
    std::string line, out;
    bool moving = false;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        moving = moving || line.compare(0, from.size(), from) == 0;
        if (moving && number > 2) {
            size_t space = line.find(' ');
            line = std::to_string(std::stoll(line.substr(0, space)) + by) + line.substr(space);
        }
        out += line + "\n";
    }
    return out;
}

// The same game with another -RECORD path in its header: another replay, the same play.
inline std::string Renamed(const std::string& text, const std::string& name)
{
    size_t at = text.find("-RECORD ");
    size_t end = text.find('\n', at);
    return text.substr(0, at) + "-RECORD " + name + text.substr(end);
}

// A new empty folder under TMPDIR, removed with what it holds when the test is over.
class TempFolder {
public:
    TempFolder()
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vierfall-server-test.XXXXXX";
        path = mkdtemp(&pattern[0]) ? pattern : "";
    }
    ~TempFolder()
    {
        if (!path.empty())
            (void)!system(("rm -rf '" + path + "'").c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};
