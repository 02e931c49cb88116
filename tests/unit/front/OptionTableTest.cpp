// The table of options against the README's and the manual page's lists of them:
// the same options, each once, and what one option brings is a row of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ControlFixture.h"
#include "Main.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> TableNames()
{
    std::set<std::string> names;
    auto add = [&](const Option* rows) {
        for (const Option* o = rows; o && o->name; o++) {
            EXPECT_TRUE(names.insert(o->name).second) << o->name << " twice";
            EXPECT_NE(o->help, nullptr) << o->name;
        }
    };
    add(PlainOptions());
    int count = 0;
    const Capability* const* all = Capabilities(&count);
    for (int i = 0; i < count; i++)
        add(all[i]->options);
    return names;
}

// The options a text names: in the first cell of each row of the README's table of
// options, or in the tag of each item of the manual page's OPTIONS section, each
// option that opens a word (one row may name several: "-HELP, --help, -h").
std::set<std::string> Named(const std::string& text, const std::regex& row, const std::regex& option)
{
    std::set<std::string> names;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), row); m != std::sregex_iterator(); ++m) {
        std::string cell = (*m)[1].str();
        for (auto o = std::sregex_iterator(cell.begin(), cell.end(), option); o != std::sregex_iterator(); ++o)
            names.insert(std::regex_replace((*o)[1].str(), std::regex(R"(\\-)"), "-"));
    }
    return names;
}

std::string Section(const std::string& text, const std::string& from, const std::string& to)
{
    size_t a = text.find(from);
    size_t b = text.find(to, a == std::string::npos ? 0 : a);
    return a == std::string::npos ? "" : text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST(OptionTableTest, TheReadmeAndTheManualPageListTheTablesOptions)
{
    std::set<std::string> table = TableNames();
    ASSERT_GE(table.size(), 14u);
    std::string readme = Section(ReadFile(std::string(VIERFALL_SOURCE_DIR) + "/README.md"), "| Option | Values | Effect |", "\n\n");
    std::string man = Section(ReadFile(std::string(VIERFALL_SOURCE_DIR) + "/data/vierfall.6"), ".SH OPTIONS", "\n.SH ");
    EXPECT_EQ(Named(readme, std::regex(R"(\n\| (`-[^|]*)\|)"), std::regex(R"(`(--?[A-Za-z]+))")), table);
    EXPECT_EQ(Named(man, std::regex(R"(\n\.TP\n(\.B[IR]? [^\n]*))"), std::regex(R"([ "]((\\-){1,2}[A-Za-z]+))")), table);
}

TEST(OptionTableTest, WhatAnOptionBringsIsAnOptionWithoutValues)
{
    for (const std::string& name : TableNames()) {
        const Option* o = FindOption(name.c_str());
        ASSERT_NE(o, nullptr) << name;
        std::stringstream brings(o->brings ? o->brings : "");
        for (std::string other; brings >> other;) {
            const Option* b = FindOption(other.c_str());
            ASSERT_NE(b, nullptr) << name << " brings " << other;
            EXPECT_EQ(b->read, nullptr) << name << " brings " << other << ", which takes values";
        }
    }
    EXPECT_EQ(FindOption("-nofall"), nullptr) << "options are case-sensitive";
}

// The capabilities that a command line turns on, by name.
std::set<std::string> OnFor(const std::vector<std::string>& args)
{
    StartUp(args);
    std::set<std::string> on;
    int count = 0;
    const Capability* const* all = Capabilities(&count);
    for (int i = 0; i < count; i++)
        if (all[i]->on && all[i]->on())
            on.insert(all[i]->name);
    return on;
}

using CapabilityTableTest = ControlTest;

TEST_F(CapabilityTableTest, EachOptionTurnsOnItsOwnAndWhatItsRowBrings)
{
    struct Case {
        std::vector<std::string> args;
        std::set<std::string> on;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-NOFALL", "-DIM", "5", "5", "5", "12", "-MULTITURN", "-SHADEUNDER"}, {}},
        {{"-GHOST"}, {"ghost"}},
        {{"-HUD"}, {"hud", "stats", "deck"}},
        {{"-HINT"}, {"hint", "deck"}},
        {{"-AUTOPLAY", "50"}, {"autoplay", "stats", "deck"}},
        {{"-SEED", "7"}, {"seed"}},
        {{"-KICKS"}, {"kicks"}},
        // Every game of -PLAY is recorded, in the folder of the replays, and its
        // screens before a game are there whenever it is, and so is its sound; alone it
        // opens on the title screen, which is no game and is not recorded. Its turns
        // forgive by the setting's default, and its games go to the table.
        {{"-PLAY", "-NOFALL"}, {"door", "play", "kicks", "layer map", "hud", "stats", "deck", "ghost", "record", "scores", "sound"}},
        {{"-PLAY"}, {"door", "play", "kicks", "layer map", "hud", "stats", "deck", "ghost", "scores", "sound"}},
        // The first lesson, whose piece does not fall, shows no landing place.
        {{"-LEARN"}, {"door", "learn", "play", "kicks", "layer map", "hud", "stats", "deck", "scores", "sound"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(OnFor(c.args), c.on) << line;
    }
}

}  // namespace
