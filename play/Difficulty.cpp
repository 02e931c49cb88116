#include "Difficulty.h"

#include <algorithm>
#include <cstring>

#include "GenPiece.h"
#include "Main.h"

namespace {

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
    numpieces = kDefaultKindCount;
    mypieces = new int[kDefaultKindCount];
    std::copy(kDefaultKinds, kDefaultKinds + kDefaultKindCount, mypieces);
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

// A piece of kind enters the board of dims, as the game deals it there: its cells
// from the same place above the middle, worked out on a wide board of the side.
bool KindFits(int kind, const int* board)
{
    int* realDim = DIM;
    float* realLen = LEN;
    float* realCorner = botcorner;
    int wide[4] = {1000, 1000, 1000, board[3]};
    float len[4] = {1, 1, 1, 1};
    float corner[4] = {0, 0, 0, 0};
    DIM = wide;
    LEN = len;
    botcorner = corner;
    GenPiece* piece = MakePiece(kind);
    bool fits = piece != nullptr;
    for (int i = 0; piece && i < piece->CellCount(); i++) {
        int pos[4];
        piece->CellPos(i, pos);
        for (int a = 0; a < 3; a++) {
            int at = board[a] / 2 + pos[a] - 500;
            fits = fits && at >= 0 && at < board[a];
        }
    }
    delete piece;
    DIM = realDim;
    LEN = realLen;
    botcorner = realCorner;
    return fits;
}

bool practice = false;  // the game set up last is Practice's

}  // namespace

const std::vector<Difficulty>& Difficulties()
{
    static const std::vector<Difficulty> all = {
        {"practice", "Practice", {3, 3, 3, 8}, "Practice: Gentle's board, nothing falls, undo"},
        {"gentle", "Gentle", {3, 3, 3, 8}, "Gentle: 3 x 3 x 3 in 8 layers"},
        {"classic", "Classic", {4, 4, 4, 10}, "Classic: 4 x 4 x 4 in 10 layers"},
        {"deep", "Deep", {5, 5, 5, 12}, "Deep: 5 x 5 x 5 in 12 layers"},
        {"custom", "Custom", {0, 0, 0, 0}, "Custom: a board of your own"},
    };
    return all;
}

int DifficultyIndex(const std::string& id)
{
    const std::vector<Difficulty>& all = Difficulties();
    int classic = 0;
    for (size_t i = 0; i < all.size(); i++) {
        if (id == all[i].id)
            return static_cast<int>(i);
        if (std::strcmp(all[i].id, "classic") == 0)
            classic = static_cast<int>(i);
    }
    return classic;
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
        practice = std::strcmp(d.id, "practice") == 0;
        AUTOFALL = practice ? 0 : 1;
        HINT = practice ? 1 : 0;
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
    for (int i = 0; !error && i < numpieces; i++)
        if (!KindFits(mypieces[i], dims))
            error = "Piece doesn't fit on board";
    if (error) {
        std::copy(oldDims, oldDims + 4, dims);
        fallsec = oldSec;
        fallusec = oldUsec;
        return error;
    }
    practice = false;
    AUTOFALL = 1;
    HINT = 0;
    return "";
}

bool PracticeSetUp()
{
    return practice;
}

void ClearDifficulty()
{
    practice = false;
}

std::string KindsText(const std::vector<int>& kinds)
{
    if (kinds.empty())
        return KindsText(std::vector<int>(kDefaultKinds, kDefaultKinds + kDefaultKindCount));
    std::string text;
    for (int k : kinds)
        text += (text.empty() ? "" : " ") + std::to_string(k);
    return text;
}

std::string GameInWords()
{
    std::string text = std::to_string(dims[0]) + " x " + std::to_string(dims[1]) + " x " + std::to_string(dims[2]) +
                       " in " + std::to_string(dims[3]) + " layers";
    std::vector<int> kinds(mypieces, mypieces + numpieces);
    std::vector<int> plain(kDefaultKinds, kDefaultKinds + kDefaultKindCount);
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

std::vector<std::string> DifficultyOptions()
{
    std::vector<std::string> words = {"-PLAY", "-DIM"};
    for (int a = 0; a < 4; a++)
        words.push_back(std::to_string(dims[a]));
    std::vector<int> sorted(mypieces, mypieces + numpieces);
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::vector<int>(kDefaultKinds, kDefaultKinds + kDefaultKindCount)) {
        words.push_back("-MYPIECES");
        words.push_back(std::to_string(numpieces));
        for (int i = 0; i < numpieces; i++)
            words.push_back(std::to_string(mypieces[i]));
    }
    if (fallsec != 4 || fallusec != 0) {
        words.push_back("-FALLTIME");
        words.push_back(std::to_string(fallsec));
        words.push_back(std::to_string(fallusec));
    }
    if (!AUTOFALL)
        words.push_back("-NOFALL");
    if (HINT)
        words.push_back("-HINT");
    return words;
}
