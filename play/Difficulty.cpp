#include "Difficulty.h"

#include <algorithm>
#include <cstring>

#include "Main.h"

namespace {

const int kDefaultKinds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

// Runs the command line's reader of option on values; null or its error.
const char* Read(const char* option, std::vector<std::string> values)
{
    std::vector<char*> argv;
    for (std::string& v : values)
        argv.push_back(&v[0]);
    argv.push_back(nullptr);
    int used = 0;
    return FindOption(option)->read(argv.data(), static_cast<int>(values.size()), used);
}

void DefaultKinds()
{
    delete[] mypieces;
    numpieces = 11;
    mypieces = new int[11];
    std::copy(kDefaultKinds, kDefaultKinds + 11, mypieces);
}

// "2.5" as -FALLTIME's seconds and microseconds; false for what is not seconds.
bool FallTime(const std::string& text, std::string* sec, std::string* usec)
{
    size_t dot = text.find('.');
    *sec = text.substr(0, dot);
    std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (sec->empty() || part.size() > 6 || (dot != std::string::npos && part.empty()) ||
        (*sec + part).find_first_not_of("0123456789") != std::string::npos)
        return false;
    part.resize(6, '0');
    *usec = part;
    return true;
}

}  // namespace

const std::vector<Difficulty>& Difficulties()
{
    static const std::vector<Difficulty> all = {
        {"gentle", "Gentle", {3, 3, 3, 8}},
        {"classic", "Classic", {4, 4, 4, 10}},
        {"deep", "Deep", {5, 5, 5, 12}},
        {"custom", "Custom", {0, 0, 0, 0}},
    };
    return all;
}

int DifficultyIndex(const std::string& id)
{
    const std::vector<Difficulty>& all = Difficulties();
    for (size_t i = 0; i < all.size(); i++)
        if (id == all[i].id)
            return static_cast<int>(i);
    return 1;
}

std::string UseDifficulty(const std::string& id, const std::string& board, const std::string& kinds,
                          const std::string& fall)
{
    const Difficulty& d = Difficulties()[static_cast<size_t>(DifficultyIndex(id))];
    if (std::strcmp(d.id, "custom") != 0) {
        std::copy(d.board, d.board + 4, dims);
        DefaultKinds();
        fallsec = 4;
        fallusec = 0;
        AUTOFALL = 1;
        return "";
    }
    int oldDims[4];
    std::copy(dims, dims + 4, oldDims);
    int oldSec = fallsec, oldUsec = fallusec;
    std::vector<std::string> sizes = Split(board);
    std::vector<std::string> kindList = Split(kinds);
    kindList.insert(kindList.begin(), std::to_string(kindList.size()));
    std::string sec, usec;
    const char* error = Read("-DIM", sizes);
    if (!error)
        error = FallTime(fall, &sec, &usec) ? Read("-FALLTIME", {sec, usec})
                                            : "the fall period must be seconds, as 4 or 2.5";
    if (!error)
        error = Read("-MYPIECES", kindList);
    if (error) {
        std::copy(oldDims, oldDims + 4, dims);
        fallsec = oldSec;
        fallusec = oldUsec;
        return error;
    }
    AUTOFALL = 1;
    return "";
}

std::string GameInWords()
{
    std::string text = std::to_string(dims[0]) + " x " + std::to_string(dims[1]) + " x " + std::to_string(dims[2]) +
                       " in " + std::to_string(dims[3]) + " layers";
    std::vector<int> kinds(mypieces, mypieces + numpieces);
    std::vector<int> plain(kDefaultKinds, kDefaultKinds + 11);
    std::vector<int> sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != plain) {
        text += ", kinds";
        for (int k : kinds)
            text += " " + std::to_string(k);
    }
    if (fallsec != 4 || fallusec != 0) {
        std::string part = std::to_string(fallusec % 1000000 + 1000000).substr(1);
        while (!part.empty() && part.back() == '0')
            part.pop_back();
        text += ", a layer every " + std::to_string(fallsec) + (part.empty() ? "" : "." + part) + " s";
    }
    if (!AUTOFALL)
        text += ", no fall";
    return text;
}
