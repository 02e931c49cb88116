// -SCORES of the real program with the widest figures the file may hold: every column
// stays apart from the next and lined up under its heading, and a table of ordinary
// figures prints as it always has.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "XDriver.h"

namespace {

using e2e::Millis;

const std::string kKey = "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall ";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "" when row lines up under heading: Rank to Time end where their headings end, each
// with a space before it (Rank aside), the date and the name start where theirs start.
std::string Misaligned(const std::string& heading, const std::string& row)
{
    size_t from = 0;
    for (const char* word : {"Rank", "Layers", "Level", "Pieces", "Time"}) {
        size_t end = heading.find(word, from) + std::string(word).size();
        if (end > row.size() || row[end - 1] == ' ' || (end < row.size() && row[end] != ' '))
            return std::string(word) + " does not end under its heading";
        size_t start = row.rfind(' ', end - 1);
        if (std::string(word) != "Rank" && (start == std::string::npos || start < from || row[start - 1] != ' '))
            return std::string(word) + " runs into the column before it";
        from = end;
    }
    for (const char* word : {"Date", "Name"}) {
        size_t at = heading.find(word);
        if (at >= row.size() || row[at] == ' ' || row[at - 1] != ' ' || row[at - 2] != ' ')
            return std::string(word) + " does not start under its heading";
    }
    return "";
}

class ScoresColumnsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-e2e-columns.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        ASSERT_EQ(mkdir((data_ + "/vierfall").c_str(), 0700), 0);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + data_ + "'").c_str()), 0); }

    // -SCORES on a file of these games, in the time zone tz; its standard output.
    std::string Scores(const std::vector<std::string>& games, const std::string& tz)
    {
        std::ofstream(data_ + "/vierfall/scores") << "vierfall scores 1\n";
        for (const std::string& g : games)
            std::ofstream(data_ + "/vierfall/scores", std::ios::app) << kKey << g << "\n";
        std::string error;
        std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(
            {"/usr/bin/env", "-u", "DISPLAY", "XDG_DATA_HOME=" + data_, "TZ=" + tz, e2e::VierfallBinary(), "-SCORES"},
            &error);
        EXPECT_TRUE(p) << error;
        if (!p)
            return "";
        EXPECT_TRUE(p->WaitExit(Millis(30000)));
        EXPECT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Exit().Describe();
        EXPECT_EQ(p->Stderr(), "");
        return p->Stdout();
    }

    std::string data_;
};

TEST_F(ScoresColumnsTest, TheWidestFiguresStayInTheirColumns)
{
    const std::string ordinary = "12 57 3 123456 2026-12-24T18:30:05Z alice";
    struct Case {
        const char* name;
        std::string game;
        const char* tz;
    };
    const Case cases[] = {
        {"layers", "999999999 57 3 123456 2026-12-24T18:30:05Z wide", "UTC"},
        {"pieces", "12 999999999 3 123456 2026-12-24T18:30:05Z wide", "UTC"},
        {"level", "12 57 999999999 123456 2026-12-24T18:30:05Z wide", "UTC"},
        {"time", "12 57 3 99999999999 2026-12-24T18:30:05Z wide", "UTC"},
        {"the last date, east of UTC", "12 57 3 123456 9999-12-31T23:59:59Z wide", "UTC-14"},
        {"all at once", "999999999 999999999 999999999 99999999999 9999-12-31T23:59:59Z wide", "UTC-14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Lines(Scores({c.game, ordinary}, c.tz));
        ASSERT_EQ(lines.size(), 4u);
        for (size_t i = 2; i < lines.size(); i++)
            EXPECT_EQ(Misaligned(lines[1], lines[i]), "") << lines[1] << "\n" << lines[i];
    }
}

// Ordinary figures: the columns of the README's example, byte for byte.
TEST_F(ScoresColumnsTest, OrdinaryFiguresKeepTheUsualColumns)
{
    std::vector<std::string> lines = Lines(Scores(
        {"12 57 3 123000 2026-12-24T18:30:05Z alice", "3 40 1 61000 2026-12-20T09:15:00Z bob"}, "UTC"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Rank  Layers  Level  Pieces     Time  Date              Name");
    EXPECT_EQ(lines[2], "   1      12      3      57     2:03  2026-12-24 18:30  alice");
    EXPECT_EQ(lines[3], "   2       3      1      40     1:01  2026-12-20 09:15  bob");
}

}  // namespace
