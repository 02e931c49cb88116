#include "Difficulty.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "GenPiece.h"
#include "Hud.h"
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

// A kind's cells as it enters, and the cells each of its twelve quarter turns would
// give it there, on a board wide enough for any kind. Turns are relative to the
// piece, so a move carries them along.
const int kWide = 1000;
using Cells = std::vector<std::array<int, 4>>;
struct Shapes {
    Cells entering;
    std::vector<Cells> turned;
};

bool ShapesOf(int kind, int height, Shapes* shapes)
{
    int* realDim = DIM;
    float* realLen = LEN;
    float* realCorner = botcorner;
    int wide[4] = {kWide, kWide, kWide, height};
    float len[4] = {1, 1, 1, 1};
    float corner[4] = {0, 0, 0, 0};
    DIM = wide;
    LEN = len;
    botcorner = corner;
    GenPiece* piece = MakePiece(kind);
    for (int i = 0; piece && i < piece->CellCount(); i++) {
        std::array<int, 4> pos{};
        piece->CellPos(i, pos.data());
        shapes->entering.push_back(pos);
    }
    for (int a = 0; piece && a < 4; a++)
        for (int b = a + 1; b < 4; b++)
            for (int sign : {1, -1}) {
                shapes->turned.emplace_back();
                for (int i = 0; i < piece->CellCount(); i++) {
                    std::array<int, 4> pos{};
                    piece->TurnedPos(a, b, sign, i, pos.data());
                    shapes->turned.back().push_back(pos);
                }
            }
    bool made = piece != nullptr;
    delete piece;
    DIM = realDim;
    LEN = realLen;
    botcorner = realCorner;
    return made;
}

// The entering cells lie inside size cells along axis, placed as the game deals a
// piece there: from the middle, size / 2.
bool FitsAlong(const Cells& cells, int size, int axis)
{
    for (const std::array<int, 4>& c : cells) {
        int at = size / 2 + c[static_cast<size_t>(axis)] - kWide / 2;
        if (at < 0 || at >= size)
            return false;
    }
    return true;
}

// Where a kind entering the board of these sizes does not fit, in words: "3 cells
// along axis 0 and 3 along axis 1", each axis too narrow with the size it needs
// there; "" when it fits. (Above the board the fall axis has room for any kind.)
std::string TooNarrow(const Shapes& shapes, const int* board)
{
    std::string narrow;
    for (int a = 0; a < 3; a++) {
        if (FitsAlong(shapes.entering, board[a], a))
            continue;
        int size = board[a];
        while (size < kWide && !FitsAlong(shapes.entering, size, a))
            size++;
        narrow += (narrow.empty() ? "" : " and ") + std::to_string(size) + (narrow.empty() ? " cells" : "") +
                  " along axis " + std::to_string(a);
    }
    return narrow;
}

// The extent of cells along axis: the lowest and the highest.
void Extent(const Cells& cells, size_t axis, int* low, int* high)
{
    for (const std::array<int, 4>& c : cells) {
        *low = std::min(*low, c[axis]);
        *high = std::max(*high, c[axis]);
    }
}

// The turn fits somewhere on the empty board: at a place where the piece lies inside
// the board across the layers both before the turn and after it. (Above the board the
// fall axis has room for any turn; on an empty board the turns that forgive find no
// turn that this misses.)
bool TurnFitsSomewhere(const Cells& entering, const Cells& turned, const int* board)
{
    for (size_t a = 0; a < 3; a++) {
        int low = kWide * 2, high = -kWide * 2;
        Extent(entering, a, &low, &high);
        Extent(turned, a, &low, &high);
        if (high - low + 1 > board[a])
            return false;
    }
    return true;
}

// The cells moved to the corner of the board, in order: two pieces of one shape
// turned the same way, wherever they are, have the same.
Cells ShapeOf(Cells cells)
{
    for (size_t a = 0; a < 4; a++) {
        int low = kWide * 2, high = -kWide * 2;
        Extent(cells, a, &low, &high);
        for (std::array<int, 4>& c : cells)
            c[a] -= low;
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Custom's values in a player's words: "" when the command line's readers will take
// them, else what is wrong.
std::string CustomRefusal(const std::vector<std::string>& sizes, const std::vector<std::string>& kinds,
                          const std::string& fall)
{
    if (sizes.size() != 4)
        return "The board needs four sizes: the cells along axes 0, 1 and 2 and the layers";
    for (int a = 0; a < 4; a++) {
        const std::string& v = sizes[static_cast<size_t>(a)];
        bool digits = !v.empty() && v.size() <= 5 && v.find_first_not_of("0123456789") == std::string::npos;
        int n = digits ? std::atoi(v.c_str()) : 0;
        if (n < 1 || n > kMaxDim)
            return SizeWords(a) + " must be from 1 to " VIERFALL_MAX_DIM_TEXT;
    }
    if (kinds.empty())
        return "Take at least one kind of piece into the game";
    for (const std::string& k : kinds) {
        bool digits = !k.empty() && k.size() <= 2 && k.find_first_not_of("0123456789") == std::string::npos;
        int n = digits ? std::atoi(k.c_str()) : 0;
        if (n < 1 || n > 12)
            return "There is no kind " + k + ": the kinds are 1 to 12";
    }
    std::string sec, usec;
    if (!FallTime(fall, &sec, &usec))
        return "The fall period must be seconds, as 4 or 2.5";
    return "";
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
    std::vector<std::string> sizes = Split(board);
    std::vector<std::string> kindList = Split(kinds);
    std::string error = CustomRefusal(sizes, kindList, fall);
    int oldDims[4];
    std::copy(dims, dims + 4, oldDims);
    int oldSec = fallsec, oldUsec = fallusec;
    std::vector<int> oldKinds(mypieces, mypieces + numpieces);
    // The command line's readers set the game; what they would refuse is refused above,
    // in a player's words.
    std::string sec, usec;
    if (error.empty() && FallTime(fall, &sec, &usec)) {
        kindList.insert(kindList.begin(), std::to_string(kindList.size()));
        const char* problem = Read("-DIM", sizes);
        if (!problem)
            problem = Read("-FALLTIME", {sec, usec});
        if (!problem)
            problem = Read("-MYPIECES", kindList);
        if (problem)
            error = problem;
    }
    for (int i = 0; error.empty() && i < numpieces; i++) {
        Shapes shapes;
        std::string narrow = ShapesOf(mypieces[i], dims[3], &shapes) ? TooNarrow(shapes, dims) : "";
        if (!narrow.empty())
            error = "The " + KindInWords(mypieces[i]) + " does not fit on this board: it needs " + narrow;
    }
    if (!error.empty()) {
        std::copy(oldDims, oldDims + 4, dims);
        fallsec = oldSec;
        fallusec = oldUsec;
        delete[] mypieces;
        numpieces = static_cast<int>(oldKinds.size());
        mypieces = new int[oldKinds.size()];
        std::copy(oldKinds.begin(), oldKinds.end(), mypieces);
        return error;
    }
    practice = false;
    AUTOFALL = 1;
    HINT = 0;
    return "";
}

std::string KindInWords(int kind)
{
    return std::string(KindName(kind)) + " (kind " + std::to_string(kind) + ")";
}

std::string SizeWords(int axis)
{
    return axis == 3 ? "Layers along the fall axis 3" : "Cells along axis " + std::to_string(axis);
}

std::vector<int> KindsThatCannotTurn(const int* board, const std::vector<int>& kinds)
{
    std::vector<int> stuck;
    for (int kind : kinds) {
        Shapes shapes;
        if (!ShapesOf(kind, board[3], &shapes) || !TooNarrow(shapes, board).empty() ||
            std::find(stuck.begin(), stuck.end(), kind) != stuck.end())
            continue;
        // A turn that gives the same shape, only moved (a single cube's), turns nothing.
        bool turns = false, anyTurn = false;
        for (const Cells& turned : shapes.turned) {
            if (ShapeOf(turned) == ShapeOf(shapes.entering))
                continue;
            anyTurn = true;
            turns = turns || TurnFitsSomewhere(shapes.entering, turned, board);
        }
        if (anyTurn && !turns)
            stuck.push_back(kind);
    }
    return stuck;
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
