// The table of keys against what it drives and what documents it: each chart row
// names the keys it binds, -PLAY's keyboard does what the plain game's does for the
// same key, and the README's and the manual page's key tables name every binding of
// -PLAY and -LEARN with its action.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "Keys.h"
#include "Main.h"

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Key names written in a cell, lower case: "4 / 6, Left / Right" is 4, 6, left,
// right; "F2 … F12" every function key between; troff's fonts and quotes left out.
std::vector<std::string> KeyNames(std::string cell)
{
    cell = std::regex_replace(cell, std::regex(R"(\\f[BIPR])"), "");
    cell = std::regex_replace(cell, std::regex(R"(^\.B[RI]? )"), "");
    cell = std::regex_replace(cell, std::regex(R"(\\-)"), "-");
    cell = std::regex_replace(cell, std::regex("\""), "");
    std::smatch range;
    std::regex rangeRe(R"(F(\d+) *(…|\.\.\.|\.\\\|\.\\\|\.) *F(\d+))");
    while (std::regex_search(cell, range, rangeRe)) {
        std::string keys;
        for (int f = std::stoi(range[1]); f <= std::stoi(range[3]); f++)
            keys += (keys.empty() ? "F" : ", F") + std::to_string(f);
        cell = range.prefix().str() + keys + range.suffix().str();
    }
    cell = std::regex_replace(cell, std::regex(R"( or |[,/;])"), "|");
    std::vector<std::string> names;
    std::stringstream parts(cell);
    for (std::string part; std::getline(parts, part, '|');)
        if (!Trim(part).empty())
            names.push_back(Lower(Trim(std::regex_replace(part, std::regex(" +"), " "))));
    return names;
}

bool Names(const std::string& cell, const std::string& name)
{
    std::vector<std::string> names = KeyNames(cell);
    return std::find(names.begin(), names.end(), Lower(name)) != names.end();
}

// A line of a key table: its keys and what they do. A turn's line has the plane as
// its keys and the keys of each way apart.
struct Entry {
    std::string keys;
    std::string words;
    std::string plus, minus;  // a turn's keys, +1 and -1
};

// The README's tables: "| keys | words |" and "| (a, b) | +1 keys | -1 keys |".
std::vector<Entry> ReadmeEntries(const std::string& text)
{
    std::vector<Entry> entries;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 2 || line[0] != '|')
            continue;
        std::vector<std::string> cells;
        std::stringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');)
            cells.push_back(Trim(cell));
        if (cells.size() == 3 && cells[0].size() > 2 && cells[0][0] == '(')
            entries.push_back({cells[0], "", cells[1], cells[2]});
        else if (cells.size() >= 2)
            entries.push_back({cells[0], Lower(cells[1]), "", ""});
    }
    return entries;
}

// The manual page: each ".TP" item (its tag line, then its text), a turn's item as
// "+1: keys; -1: keys", and each clause of the text between them (its first word
// the key), for keys told in sentences.
std::vector<Entry> ManEntries(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<Entry> entries;
    std::string prose;
    auto clauses = [&] {
        std::string plain = std::regex_replace(prose, std::regex(R"(\\f[BIPR]|\\\(lq|\\\(rq)"), "");
        std::stringstream parts(plain);
        for (std::string clause; std::getline(parts, clause, ',');) {
            clause = Trim(std::regex_replace(clause, std::regex(R"(^ *(and|In a lesson) )"), ""));
            size_t space = clause.find(' ');
            if (space != std::string::npos)
                entries.push_back({clause.substr(0, space), Lower(clause), "", ""});
        }
        prose.clear();
    };
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].rfind(".TP", 0) == 0 && i + 1 < lines.size()) {
            clauses();
            std::string tag = lines[++i];
            std::string words;
            while (i + 1 < lines.size() && lines[i + 1].rfind(".", 0) != 0)
                words += " " + lines[++i];
            std::smatch turn;
            if (std::regex_search(words, turn, std::regex(R"(\+1: (.*); \\-1: (.*))")))
                entries.push_back({tag, "", turn[1], turn[2]});
            else
                entries.push_back({tag, Lower(words), "", ""});
        } else if (lines[i].rfind(".B ", 0) == 0) {
            prose += " " + lines[i].substr(3);
        } else if (lines[i].rfind(".", 0) == 0) {
            clauses();
        } else {
            prose += " " + lines[i];
        }
    }
    clauses();
    return entries;
}

// The words that say what each kind of action does, in the README and the manual.
std::vector<std::string> WordsOf(const Action& a)
{
    switch (a.act) {
    case Act::kMove: return {"axis " + std::to_string(a.a)};
    case Act::kDrop: return {"drop"};
    case Act::kFalling: return {"falling"};
    case Act::kPause: return {"pause"};
    case Act::kViews: return {"view"};
    case Act::kChart: return {"chart"};
    case Act::kQuit: return {"end the game", "leaves"};
    case Act::kNewGame: return {"game"};
    case Act::kSkip: return {"skip"};
    case Act::kRestart: return {"again"};
    case Act::kLessonText: return {"text"};
    case Act::kNothing: return {"nothing"};
    case Act::kFullscreen: return {"whole screen"};
    case Act::kMenu: return {"menu"};
    case Act::kMute: return {"sound"};
    case Act::kUndo: return {"take back"};
    case Act::kStartAgain: return {"start again"};
    case Act::kLayerMap: return {"layer map"};
    default: return {};
    }
}

// The binding's key as the tables write it: "Alt+" before a key that wants Alt.
bool Documented(const std::vector<Entry>& entries, const Binding& b)
{
    std::string name = KeyName(b);
    if (b.action.act == Act::kTurn) {
        std::string plane = "(" + std::to_string(b.action.a) + ", " + std::to_string(b.action.b) + ")";
        for (const Entry& e : entries)
            if (Trim(e.keys) == plane && Names(b.action.sign > 0 ? e.plus : e.minus, name))
                return true;
        return false;
    }
    for (const Entry& e : entries) {
        if (!Names(e.keys, name))
            continue;
        for (const std::string& w : WordsOf(b.action))
            if (e.words.find(w) != std::string::npos)
                return true;
    }
    return false;
}

// Every binding of -PLAY and -LEARN that a chart lists (the codes no keyboard sends
// are in no chart and no document).
std::vector<Binding> DocumentedBindings()
{
    std::vector<Binding> all;
    for (const KeyRow& row : KeyTable())
        if (row.games & (kPlayGame | kLearnGame))
            for (const Binding& b : row.bindings)
                if (b.key != 'N')  // Shift+n, as the tables write n
                    all.push_back(b);
    return all;
}

const char* const kSourceDir = VIERFALL_SOURCE_DIR;

TEST(KeysTest, EveryChartRowNamesTheKeysItBinds)
{
    for (const KeyRow& row : KeyTable()) {
        if (!row.games || row.bindings.empty())
            continue;
        // "Alt + 0 2 6 4 8 1": the keys after "Alt + ", each wanting Alt.
        std::string keys = row.keys;
        bool alt = keys.rfind("Alt + ", 0) == 0;
        if (alt)
            keys = keys.substr(6);
        std::string spaced = " " + Lower(std::regex_replace(keys, std::regex(","), " ")) + " ";
        for (const Binding& b : row.bindings) {
            std::string name = KeyName(b);
            if (alt) {
                EXPECT_EQ(b.mods, Mods::kAlt) << row.keys << ": " << name;
                name = name.substr(4);
            }
            EXPECT_NE(spaced.find(" " + Lower(name) + " "), std::string::npos) << row.keys << " lacks " << name;
        }
    }
}

// In each game and each of its states (the game, the game-over screen, the menus, a
// replay watched) a key has one action at most.
TEST(KeysTest, NoKeyIsBoundTwiceInOneGame)
{
    for (unsigned game : {kPlainGame, kPlayGame, kLearnGame}) {
        for (unsigned where : {kInGame, kOnGameOver, kOnMenus, kOnWatch}) {
            std::vector<std::string> seen;
            for (const KeyRow& row : KeyTable()) {
                unsigned games = row.games ? row.games : row.where == kInGame ? kPlayGame | kLearnGame : kEveryGame;
                if (!(games & game) || !(row.where & where))
                    continue;
                for (const Binding& b : row.bindings) {
                    std::string id = std::to_string(b.key) + (b.special ? "s" : "c") +
                                     std::to_string(static_cast<int>(b.mods));
                    EXPECT_EQ(std::find(seen.begin(), seen.end(), id), seen.end())
                        << KeyName(b) << " in " << game << " where " << where;
                    seen.push_back(id);
                }
            }
        }
    }
}

// The screens name an act's keys as they are bound: both cases of a letter once, as
// a capital; an action's new keys in place of its old ones.
TEST(KeysTest, TheScreensNameTheKeysAsBound)
{
    struct Case {
        const char* action;  // rebound first, unless null
        std::vector<std::string> keys;
        unsigned game;
        Act act;
        const char* all;
        const char* first;
    };
    const Case cases[] = {
        {nullptr, {}, kPlayGame, Act::kNewGame, "Enter or N", "Enter"},
        {nullptr, {}, kLearnGame, Act::kNewGame, "Enter", "Enter"},
        {nullptr, {}, kPlayGame, Act::kChart, "? or F1", "?"},
        {nullptr, {}, kLearnGame, Act::kChart, "?", "?"},
        {nullptr, {}, kPlayGame, Act::kMenu, "M", "M"},
        {nullptr, {}, kPlayGame, Act::kSkip, "", ""},
        {"new-game", {"z"}, kPlayGame, Act::kNewGame, "Z", "Z"},
        {"quit", {"Delete", "Escape"}, kPlayGame, Act::kQuit, "Escape or Delete", "Escape"},
        {"lesson-skip", {"Tab", "x"}, kLearnGame, Act::kSkip, "Tab or X", "Tab"},
        {"pause", {"Alt+F2"}, kPlayGame, Act::kPause, "Alt+F2", "Alt+F2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        DefaultKeys();
        if (c.action) {
            ASSERT_EQ(SetActionKeys(c.action, c.keys), "");
        }
        EXPECT_EQ(KeysText(c.game, c.act), c.all);
        EXPECT_EQ(FirstKeyText(c.game, c.act), c.first);
    }
    DefaultKeys();
}

TEST(KeysTest, TheReadmeAndTheManualPageNameEveryBinding)
{
    std::string readme = ReadFile(std::string(kSourceDir) + "/README.md");
    std::string man = ReadFile(std::string(kSourceDir) + "/data/vierfall.6");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    std::vector<Entry> readmeEntries = ReadmeEntries(readme);
    std::vector<Entry> manEntries = ManEntries(man);
    std::vector<Binding> bindings = DocumentedBindings();
    ASSERT_GT(bindings.size(), 40u);
    for (const Binding& b : bindings) {
        EXPECT_TRUE(Documented(readmeEntries, b)) << "the README lacks " << KeyName(b);
        EXPECT_TRUE(Documented(manEntries, b)) << "the manual page lacks " << KeyName(b);
    }
}

// The checker itself: a table that leaves out a key, or gives it another action, is
// caught.
TEST(KeysTest, TheDocumentCheckCatchesAMissingOrWrongKey)
{
    std::vector<Entry> entries = ReadmeEntries("| 4 / 6, Left / Right | move along axis 0 |\n"
                                               "| (0, 1) | q, Alt+0 | a |\n| space | drop |\n");
    EXPECT_TRUE(Documented(entries, {GLUT_KEY_LEFT, true, Mods::kNotAlt, {Act::kMove, 0, 0, -1}}));
    EXPECT_FALSE(Documented(entries, {GLUT_KEY_UP, true, Mods::kNotAlt, {Act::kMove, 1, 0, 1}}));
    EXPECT_FALSE(Documented(entries, {' ', false, Mods::kNotAlt, {Act::kPause, 0, 0, 0}}));
    EXPECT_TRUE(Documented(entries, {'0', false, Mods::kAlt, {Act::kTurn, 0, 1, 1}}));
    EXPECT_FALSE(Documented(entries, {'0', false, Mods::kAlt, {Act::kTurn, 0, 1, -1}}));
    EXPECT_FALSE(Documented(entries, {'0', false, Mods::kNotAlt, {Act::kTurn, 0, 1, 1}}));
}

// Under -PLAY every key the plain game binds moves or turns the piece exactly as the
// plain game's keyboard does.
using KeysGameTest = ControlTest;

TEST_F(KeysGameTest, PlaySendsEveryMoveAndTurnAsThePlainGameDoes)
{
    // A copy: each start-up sets the table up again.
    const std::vector<KeyRow> table = KeyTable();
    for (const KeyRow& row : table) {
        for (const Binding& b : row.bindings) {
            if (b.action.act != Act::kMove && b.action.act != Act::kTurn)
                continue;
            SCOPED_TRACE(KeyName(b));
            auto play = [&](const std::vector<std::string>& args) {
                StartUp(args);
                fakegl::modifiers = b.mods == Mods::kAlt ? GLUT_ACTIVE_ALT : 0;
                if (b.special)
                    SpecialKeyboard(b.key, 0, 0);
                else
                    Keyboard(static_cast<unsigned char>(b.key), 0, 0);
                fakegl::modifiers = 0;
                return CellsOf(dude);
            };
            std::vector<std::string> board = {"-NOFALL", "-DIM", "6", "6", "6", "12", "-MYPIECES", "1", "7"};
            Cells plain = play(board);
            std::vector<std::string> played = board;
            played.push_back("-PLAY");
            Cells moved = play(played);
            EXPECT_EQ(moved, plain);
            StartUp(played);
            EXPECT_NE(moved, CellsOf(dude)) << "the key did nothing";
        }
    }
}

}  // namespace
