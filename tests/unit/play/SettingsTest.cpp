// The player's settings file: where it is, what it reads (each line it cannot use
// warned of with its number and kept for the next writing), the whole file written
// and read back the same, the keys of the file in force and refused when taken, and
// a file that is no plain file read without blocking.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Keys.h"
#include "ScoreFile.h"
#include "Settings.h"

namespace {

class SettingsTest : public testing::Test {
protected:
    void TearDown() override { ClearSettings(); }

    // Reads text as the file at "f.conf"; the warnings.
    std::vector<std::string> Read(const std::string& text)
    {
        std::vector<std::string> warnings;
        ParseSettings(text, "f.conf", settings_, warnings, unused_);
        return warnings;
    }

    PlayerSettings settings_;
    std::vector<std::string> unused_;
};

TEST_F(SettingsTest, PathFollowsXdgConfigHomeElseHome)
{
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } kCases[] = {
        {"/x", "/h", "/x/vierfall/vierfall.conf"},
        {nullptr, "/h", "/h/.config/vierfall/vierfall.conf"},
        {"", "/h", "/h/.config/vierfall/vierfall.conf"},
        {"relative", "/h", "/h/.config/vierfall/vierfall.conf"},
        {"relative", "also", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SettingsPath(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "unset");
}

TEST_F(SettingsTest, WholeFileReadsBackTheSame)
{
    settings_.difficulty = "custom";
    settings_.board[3] = 7;
    settings_.kinds = {3, 3, 12};
    settings_.fall = "2.5";
    settings_.pauseWhenAway = false;
    settings_.turnedViews = false;
    settings_.fullscreen = true;
    settings_.name = "ada";
    ASSERT_EQ(SetActionKeys("drop", {"Insert", "KP_0"}), "");
    std::string text = FormatSettings(settings_, {});
    for (const char* line : {"difficulty = custom\n", "board = 4 4 4 7\n", "kinds = 3 3 12\n", "fall = 2.5\n",
                             "pause-when-away = no\n", "views = flat\n", "fullscreen = yes\n", "name = ada\n",
                             "key.drop = Insert 0\n", "key.turn-01-plus = q Alt+0 Alt+Right\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    // Every action of the table has its line.
    for (const std::string& action : ActionNames())
        EXPECT_NE(text.find("\nkey." + action + " = "), std::string::npos) << action;

    DefaultKeys();
    PlayerSettings again;
    std::vector<std::string> warnings;
    ParseSettings(text, "f.conf", again, warnings, unused_);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(FormatSettings(again, {}), text);
}

// A file of the default keys, as the first start writes it, leaves the table and the
// charts as they were.
TEST_F(SettingsTest, DefaultKeysReadBackLeaveTheChartsAsTheyWere)
{
    std::vector<ChartLine> play = ChartOf(kPlayGame);
    std::vector<ChartLine> learn = ChartOf(kLearnGame);
    EXPECT_TRUE(Read(FormatSettings(PlayerSettings(), {})).empty());
    std::vector<ChartLine> playAfter = ChartOf(kPlayGame);
    std::vector<ChartLine> learnAfter = ChartOf(kLearnGame);
    ASSERT_EQ(playAfter.size(), play.size());
    ASSERT_EQ(learnAfter.size(), learn.size());
    for (size_t i = 0; i < play.size(); i++)
        EXPECT_EQ(playAfter[i].keys, play[i].keys) << play[i].words;
    for (size_t i = 0; i < learn.size(); i++)
        EXPECT_EQ(learnAfter[i].keys, learn[i].keys) << learn[i].words;
}

TEST_F(SettingsTest, LinesItCannotUseAreWarnedOfAndKept)
{
    const struct {
        const char* line;
        const char* warning;
    } kCases[] = {
        {"colour = red", "f.conf line 2: no setting is named colour; the line is not used"},
        {"views = sideways", "f.conf line 2: views must be turned or flat; kept: turned"},
        {"pause-when-away = maybe", "f.conf line 2: pause-when-away must be yes or no; kept: yes"},
        {"board = 4 4 0 10", "f.conf line 2: board needs four sizes, each 1 to 5962; kept: 4 4 4 10"},
        {"board = 4 4 4", "f.conf line 2: board needs four sizes, each 1 to 5962; kept: 4 4 4 10"},
        {"kinds = 1 13", "f.conf line 2: kinds must each be from 1 to 12; kept: 1 2 3 4 5 6 7 9 10 11 12"},
        {"fall = -1", "f.conf line 2: fall must be seconds, as 4 or 2.5; kept: 4"},
        {"difficulty = hard", "f.conf line 2: difficulty must be practice, gentle, classic, deep or custom; kept: classic"},
        {"name = two words", "f.conf line 2: name must be 1 to 32 printable characters without a space; kept: the login"},
        {"key.drop = Hyper_Q", "f.conf line 2: no key is named Hyper_Q; kept: space"},
        {"key.drop = q", "f.conf line 2: q is already the key of turn in plane 01, +; kept: space"},
        {"key.fly = f", "f.conf line 2: no action is named fly; the line is not used"},
        {"just words", "f.conf line 2: not a line of name = value; the line is not used"},
        {"name = \x1b[2J", "f.conf line 2: name must be 1 to 32 printable characters without a space; kept: the login"},
    };
    for (const auto& c : kCases) {
        settings_ = PlayerSettings();
        unused_.clear();
        std::vector<std::string> warnings = Read(std::string("# comment\n") + c.line + "\nfullscreen = yes\n");
        ASSERT_EQ(warnings.size(), 1u) << c.line;
        EXPECT_EQ(warnings[0].substr(0, std::string(c.warning).size()), c.warning) << c.line;
        EXPECT_TRUE(settings_.fullscreen) << "the rest of the file is used: " << c.line;
        ASSERT_EQ(unused_.size(), 1u);
        std::string text = FormatSettings(settings_, unused_);
        EXPECT_EQ(text.substr(text.size() - std::string(c.line).size() - 1), std::string(c.line) + "\n");
    }
    // Two bad lines, two warnings, each with its number.
    settings_ = PlayerSettings();
    std::vector<std::string> warnings = Read("speed = 11\n\nviews = up\n");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].substr(0, 14), "f.conf line 1:");
    EXPECT_EQ(warnings[1].substr(0, 14), "f.conf line 3:");
}

TEST_F(SettingsTest, KeysOfTheFileAreTheKeysOfTheGame)
{
    EXPECT_TRUE(Read("key.pause = x\nkey.move-0-plus = KP_6 Alt+F5\nkey.chart = question F1\n").empty());
    EXPECT_EQ(FindAction(kPlayGame, 'x', false, 0).act, Act::kPause);
    EXPECT_EQ(FindAction(kPlayGame, 'b', false, 0).act, Act::kNone);
    EXPECT_EQ(FindAction(kPlayGame, '6', false, 0).act, Act::kMove);
    EXPECT_EQ(FindAction(kPlayGame, GLUT_KEY_RIGHT, true, 0).act, Act::kNone);
    Action altF5 = FindAction(kPlayGame, GLUT_KEY_F5, true, GLUT_ACTIVE_ALT);
    EXPECT_EQ(altF5.act, Act::kMove);
    EXPECT_EQ(altF5.sign, 1);
    EXPECT_EQ(FindAction(kPlayGame, GLUT_KEY_F5, true, 0).act, Act::kNothing);
    // The lessons have their own chart key, which the file leaves as it was.
    EXPECT_EQ(FindAction(kLearnGame, '?', false, 0).act, Act::kChart);
    // The chart lists what the file gave, and the rows it did not touch as before.
    std::vector<std::string> keysOf;
    for (const ChartLine& line : ChartOf(kPlayGame)) {
        if (line.words == "pause, resume" || line.words == "move along axis 1")
            keysOf.push_back(line.keys);
    }
    // The key's row, the keypad's, and the middle button's in the mouse's rows.
    EXPECT_EQ(keysOf, (std::vector<std::string>{"2 8, Down Up", "x", "middle button"}));
    DefaultKeys();
    EXPECT_EQ(FindAction(kPlayGame, 'b', false, 0).act, Act::kPause);
}

// A symbolic link, a directory and a pipe in the file's place are not read (a pipe
// without a writer would block a plain open).
TEST_F(SettingsTest, OnlyAPlainFileIsRead)
{
    char pattern[] = "/tmp/vierfall-settings.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    ASSERT_EQ(WriteTextFile(dir + "/a/plain", "views = flat\n"), "");
    ASSERT_EQ(symlink((dir + "/a/plain").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    TextFile plain = ReadTextFile(dir + "/a/plain", 1000);
    EXPECT_EQ(plain.what, TextFile::kRead);
    EXPECT_EQ(plain.text, "views = flat\n");
    struct stat st {};
    ASSERT_EQ(stat((dir + "/a/plain").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(stat((dir + "/a/plain.new").c_str(), &st), 0) << "no new file left behind";
    EXPECT_EQ(ReadTextFile(dir + "/link", 1000).what, TextFile::kNotPlain);
    EXPECT_EQ(ReadTextFile(dir + "/pipe", 1000).what, TextFile::kNotPlain);
    EXPECT_EQ(ReadTextFile(dir + "/a", 1000).what, TextFile::kNotPlain);
    EXPECT_EQ(ReadTextFile(dir + "/none", 1000).what, TextFile::kAbsent);
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace

namespace {

// The README's list of the file's settings (the lines of its example before the keys'):
// each row's name, its default and its values in words, in the file's order; and the
// Settings screen's lines as the README names them.
TEST(SettingRowsTest, TheReadmeListsEveryRow)
{
    std::ifstream in(std::string(VIERFALL_SOURCE_DIR) + "/README.md");
    std::string line;
    std::vector<std::string> listed;
    std::string settingsScreen;
    bool inList = false;
    while (std::getline(in, line)) {
        if (line.find("a line, `#` starting a comment line:") != std::string::npos)
            inList = true;
        else if (inList && line.rfind("    key.", 0) == 0)
            inList = false;
        else if (inList && line.rfind("    ", 0) == 0)
            listed.push_back(line.substr(4));
        if (line.rfind("**Settings** holds:", 0) == 0)
            settingsScreen = line;
        else if (!settingsScreen.empty() && settingsScreen.find("Back.") == std::string::npos)
            settingsScreen += " " + line;
    }
    std::vector<std::string> rows;
    for (const SettingRow& row : SettingRows()) {
        std::string set = std::string(row.name) + " = " + row.byDefault;
        set.resize(std::max(set.size() + 1, size_t(32)), ' ');
        if (set.size() > 32)
            set += " ";
        rows.push_back(set + "# " + row.values);
    }
    EXPECT_EQ(listed, rows);
    size_t at = 0;
    for (const SettingRow& row : SettingRows()) {
        if (!row.line)
            continue;
        size_t found = settingsScreen.find(std::string(", ") + row.line, at);
        EXPECT_NE(found, std::string::npos) << row.line << " in the README's Settings, in order: " << settingsScreen;
        at = found == std::string::npos ? at : found;
    }
}

// Each row's default is what the settings start with, and every value it writes or
// steps through it takes back.
TEST(SettingRowsTest, DefaultsAndStepsReadBack)
{
    for (const SettingRow& row : SettingRows()) {
        PlayerSettings s;
        EXPECT_EQ(row.text(s), row.byDefault) << row.name;
        EXPECT_EQ(row.take(row.name, row.byDefault, s), "") << row.name;
        EXPECT_NE(row.take(row.name, "\x01", s), "") << row.name << " takes anything";
        if (!row.steps)
            continue;
        std::string steps = std::string(row.steps) + " ";
        for (size_t at = 0, end; (end = steps.find(' ', at)) != std::string::npos; at = end + 1) {
            EXPECT_EQ(row.take(row.name, steps.substr(at, end - at), s), "") << row.name;
            EXPECT_EQ(row.text(s), steps.substr(at, end - at)) << row.name;
        }
    }
}

}  // namespace
