// -HELP, --help and -h of the real program with no display: the lines of the tables of
// options, every option with its values and its line of help, and status 0, whatever
// else the command line holds.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OptionRows.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

TEST(HelpTest, EveryOptionWithItsValuesAndHelpAndNoWindow)
{
    const std::vector<std::vector<std::string>> kLines = {
        {"-HELP"},
        {"--help"},
        {"-NOFALL", "-h"},
        // Not read: an unusable value is no error here.
        {"-DIM", "0", "0", "0", "0", "-HELP", "-PLAY"},
    };
    std::string first;
    for (const std::vector<std::string>& args : kLines) {
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", e2e::VierfallBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(argv, &error);
        ASSERT_TRUE(p) << error;
        ASSERT_TRUE(p->WaitExit(Millis(10000)));
        EXPECT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Exit().Describe() << "\n" << p->Stderr();
        EXPECT_EQ(p->Stderr(), "");
        std::string out = p->Stdout();
        EXPECT_EQ(out.rfind("Usage: vierfall [option ...]\n", 0), 0u) << out;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<OptionRow> rows = EveryOptionRow();
        ASSERT_EQ(lines.size(), rows.size() + 1) << out;
        for (size_t i = 0; i < rows.size(); i++) {
            const OptionRow& o = rows[i];
            std::string usage = "  " + o.name + (o.values.empty() ? "" : " ") + o.values + "  ";
            EXPECT_EQ(lines[i + 1].rfind(usage, 0), 0u) << o.name << ": " << lines[i + 1];
            EXPECT_NE(lines[i + 1].find("  " + o.help), std::string::npos) << o.name << ": " << lines[i + 1];
            if (!o.brings.empty()) {
                EXPECT_NE(lines[i + 1].find(o.brings), std::string::npos) << o.name << ": " << lines[i + 1];
            }
        }
        if (first.empty())
            first = out;
        EXPECT_EQ(out, first);
    }
}

}  // namespace
