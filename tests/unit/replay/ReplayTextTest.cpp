// The replay's text: every kind of line read and written back, and the strict reader's
// refusals, each naming its line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ReplayText.h"

namespace {

const std::string kHead = "vierfall-replay 1\noption\n";

std::string Written(const Replay& r)
{
    std::string text = HeaderText(r.options);
    for (const ReplayEvent& e : r.events)
        text += EventText(e);
    return text;
}

TEST(ReplayText, EveryEventReadsAndWritesBackTheSame)
{
    std::string text =
        "vierfall-replay 1\noption -DIM 3 3 3 6 -MYPIECES 2 3 5 -NOFALL\n"
        "0 deal 3 5\n120 move 0 +\n130 move 3 -\n300 turn 0 1 -\n301 turn 2 3 +\n400 drop\n400 deal 5\n"
        "410 land 1\n4000 fall\n5000 replace 8\n6000 pause\n6000 resume\n7000 falling off\n"
        "7100 falling on\n9000 end Thanks for playing\n";
    ReplayRead r = ParseReplay(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Written(r.replay), text);
    ASSERT_EQ(r.replay.events.size(), 15u);
    const ReplayEvent& turn = r.replay.events[3];
    EXPECT_EQ(turn.kind, EventKind::kTurn);
    EXPECT_EQ(turn.a, 0);
    EXPECT_EQ(turn.b, 1);
    EXPECT_EQ(turn.sign, -1);
    EXPECT_EQ(turn.line, 6);
    EXPECT_EQ(r.replay.events[7].a, 1);  // land 1
    EXPECT_FALSE(r.replay.events.back().lost);
    EXPECT_EQ(r.replay.dims[0], 3);
    EXPECT_EQ(r.replay.dims[3], 6);
    EXPECT_EQ(r.replay.kinds, (std::vector<int>{3, 5}));
}

TEST(ReplayText, OptionWordsKeepSpacesAndPercentSigns)
{
    std::vector<std::string> options = {"-RECORD", "/tmp/my game 100%.txt", "-HUD", "caf\xc3\xa9"};
    std::string header = HeaderText(options);
    EXPECT_EQ(header, "vierfall-replay 1\noption -RECORD /tmp/my%20game%20100%25.txt -HUD caf%C3%A9\n");
    ReplayRead r = ParseReplay(header);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.replay.options, options);
}

TEST(ReplayText, TheDefaultKindsLeaveOutKindEight)
{
    EXPECT_TRUE(ParseReplay(kHead + "0 deal 12\n").ok);
    ReplayRead r = ParseReplay(kHead + "0 deal 8\n");
    EXPECT_EQ(r.error, "line 3: kind 8 is not among the kinds the options deal");
    // An F-key's replacement may be of any kind.
    EXPECT_TRUE(ParseReplay(kHead + "0 deal 1\n0 replace 8\n").ok);
}

// The game writes each line whole: a last line without its newline is where a crash
// or a full disk cut the file. One that reads is the last event; one that does not is
// left out, and the replay is what came before it.
TEST(ReplayText, AFileCutShortByACrashIsAReplayWithoutItsEnd)
{
    const struct {
        std::string tail;
        size_t events;
    } cases[] = {
        {"5 move 0 +", 2},  {"5 move 0 +\r", 2}, {"3066 ", 1},      {"3066", 1},  {"30", 1},
        {"5 mo", 1},        {"5 move 0", 1},     {"0 la", 1},        {std::string("\0\0\0", 3), 1},
        {"4 de\xff", 1},
    };
    for (const auto& c : cases) {
        ReplayRead r = ParseReplay(kHead + "3 deal 1\n" + c.tail);
        ASSERT_TRUE(r.ok) << c.tail << ": " << r.error;
        EXPECT_EQ(r.replay.events.size(), c.events) << c.tail;
    }
    // "2 drop" cut from "2100 drop" would go back in time.
    EXPECT_EQ(ParseReplay(kHead + "3 deal 1\n2 drop").replay.events.size(), 1u);
    // A cut header or a whole line after the end is no cut: nothing follows an end.
    EXPECT_FALSE(ParseReplay("vierfall-replay 1\noption -DIM 4 4").ok);
    EXPECT_FALSE(ParseReplay(kHead + "3 deal 1\n4 end Thanks for playing\n5 dr").ok);
}

struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* says;  // a part of the error
};

std::ostream& operator<<(std::ostream& os, const BadCase& c)
{
    return os << c.name;
}

class ReplayTextRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(ReplayTextRefuses, NamingTheLine)
{
    ReplayRead r = ParseReplay(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.replay.events.empty());
    std::string prefix = "line " + std::to_string(GetParam().line) + ": ";
    EXPECT_EQ(r.error.compare(0, prefix.size(), prefix), 0) << r.error;
    EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayTextRefuses,
    testing::Values(
        BadCase{"Empty", "", 1, "not a replay"},
        BadCase{"OtherText", "hello world\n", 1, "not a replay"},
        BadCase{"ScoreFile", "vierfall-scores 1\n", 1, "not a replay"},
        BadCase{"Newer", "vierfall-replay 3\noption\n", 1, "version 3"},
        BadCase{"SeededNotPlay", "vierfall-replay 2\noption -HUD\nseed 5\n", 2, "-PLAY"},
        BadCase{"SeedMissing", "vierfall-replay 2\noption -PLAY\n0 deal 1 2\n", 3, "seed"},
        BadCase{"SeedCut", "vierfall-replay 2\noption -PLAY\n", 3, "seed"},
        BadCase{"SeedTooLarge", "vierfall-replay 2\noption -PLAY\nseed 4294967296\n", 3, "seed"},
        BadCase{"NoOptionLine", "vierfall-replay 1\n", 2, "options line"},
        BadCase{"OptionLineMissing", "vierfall-replay 1\n0 deal 1\n", 2, "options line"},
        BadCase{"BoardTooWide", "vierfall-replay 1\noption -DIM 0 4 4 10\n", 2, "board"},
        BadCase{"NoKinds", "vierfall-replay 1\noption -MYPIECES 0\n", 2, "-MYPIECES"},
        BadCase{"KindThirteen", "vierfall-replay 1\noption -MYPIECES 1 13\n", 2, "-MYPIECES"},
        BadCase{"Lessons", "vierfall-replay 1\noption -LEARN\n", 2, "-LEARN"},
        BadCase{"BadEscape", "vierfall-replay 1\noption a%G0\n", 2, "option word"},
        BadCase{"Garbage", kHead + "0 deal 1\nfoo bar\n", 4, "milliseconds"},
        BadCase{"EmptyLine", kHead + "0 deal 1\n\n5 drop\n", 4, "not an event"},
        BadCase{"UnknownEvent", kHead + "0 deal 1\n5 jump\n", 4, "jump"},
        BadCase{"SignedTime", kHead + "+0 deal 1\n", 3, "milliseconds"},
        BadCase{"LeadingZero", kHead + "00 deal 1\n", 3, "milliseconds"},
        BadCase{"TimeTooLarge", kHead + "1000000000000 deal 1\n", 3, "milliseconds"},
        BadCase{"TimeGoesBack", kHead + "5 deal 1\n4 drop\n", 4, "back"},
        BadCase{"KindZero", kHead + "0 deal 0\n", 3, "kind"},
        BadCase{"NextKindNotDealt", kHead + "0 deal 1 8\n", 3, "kind 8 is not among"},
        BadCase{"ThreeKinds", kHead + "0 deal 1 2 3\n", 3, "kind"},
        BadCase{"ReplaceWithNext", kHead + "0 deal 1\n0 replace 2 3\n", 4, "kind"},
        BadCase{"ReplaceThirteen", kHead + "0 deal 1\n0 replace 13\n", 4, "kind"},
        BadCase{"AxisFour", kHead + "0 deal 1\n1 move 4 +\n", 4, "axis"},
        BadCase{"NoSign", kHead + "0 deal 1\n1 move 1\n", 4, "axis"},
        BadCase{"TurnSameAxes", kHead + "0 deal 1\n1 turn 1 1 +\n", 4, "a < b"},
        BadCase{"TurnBackwards", kHead + "0 deal 1\n1 turn 2 0 +\n", 4, "a < b"},
        BadCase{"DropWithValue", kHead + "0 deal 1\n1 drop 3\n", 4, "no values"},
        BadCase{"TwoSpaces", kHead + "0 deal 1\n1 move  0 +\n", 4, "axis"},
        BadCase{"FallingMaybe", kHead + "0 deal 1\n1 falling maybe\n", 4, "on or off"},
        BadCase{"LandAboveTheBoard", kHead + "0 deal 1\n1 land 11\n", 4, "10"},
        BadCase{"EndOtherText", kHead + "0 deal 1\n1 end Bye\n", 4, "closing line"},
        BadCase{"AfterTheEnd", kHead + "0 deal 1\n1 end Thanks for playing\n2 drop\n", 5, "after the end"},
        BadCase{"NoFirstDeal", kHead + "0 drop\n", 3, "first piece"},
        BadCase{"ControlByte", kHead + "0 deal 1\t\n", 3, "printable"},
        BadCase{"NulByte", kHead + std::string("0 deal 1\0\n", 10), 3, "printable"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A game of -PLAY on seed 2027 as the game deals it, told by glibc's own random():
// the first deal draws its kind and the next one, each later deal gives the kind
// shown and draws the next; a drop and a land line between the deals.
std::string SeededGame(unsigned int seed, int deals)
{
    const std::vector<int> kinds = {2, 5, 9, 12};
    srandom(seed);
    auto draw = [&] { return kinds[static_cast<size_t>(random() % 4)]; };
    std::string text = HeaderText({"-PLAY", "-MYPIECES", "4", "2", "5", "9", "12"}, seed);
    int ahead = draw();
    for (int i = 0; i < deals; i++) {
        int kind = ahead;
        ahead = draw();
        text += std::to_string(i * 10) + " deal " + std::to_string(kind) + " " + std::to_string(ahead) + "\n";
        text += std::to_string(i * 10 + 5) + " drop\n" + std::to_string(i * 10 + 5) + " land 0\n";
    }
    srandom(1);  // the cases are made before any test: leave the generator unseeded for them
    return text;
}

// The line of deal number n (from 0) of SeededGame: three lines a deal after the header.
int DealLine(int n)
{
    return 4 + 3 * n;
}

// Replaces the n-th deal line's words by words.
std::string WithDeal(std::string text, int n, const std::string& words)
{
    size_t at = 0;
    for (int line = 1; line < DealLine(n); line++)
        at = text.find('\n', at) + 1;
    size_t deal = text.find(' ', at) + 1;
    text.replace(deal, text.find('\n', at) - deal, "deal " + words);
    return text;
}

TEST(SeedDeal, TheHeaderNamesTheSeedAndReadsBack)
{
    ReplayRead r = ParseReplay(SeededGame(4000000000u, 3));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.replay.version, 2);
    EXPECT_EQ(r.replay.seed, 4000000000u);
    EXPECT_EQ(HeaderText(r.replay), HeaderText(r.replay.options, 4000000000u));
    EXPECT_EQ(HeaderText(r.replay).substr(0, 35), "vierfall-replay 2\noption -PLAY -MYP");
    EXPECT_EQ(r.replay.events.front().line, 4);
    EXPECT_EQ(SeedDealDifference(r.replay), "");
}

struct DealCase {
    const char* name;
    std::string text;
    std::string says;  // "" for a deal that is the seed's
};

std::ostream& operator<<(std::ostream& os, const DealCase& c)
{
    return os << c.name;
}

// Each deal's kinds as the true game has them, for the cases that change one.
std::string TrueDeal(int n)
{
    ReplayRead r = ParseReplay(SeededGame(2027, 8));
    for (const ReplayEvent& e : r.replay.events)
        if (e.kind == EventKind::kDeal && n-- == 0)
            return EventWords(e);
    return "";
}

// A kind other than k of the game's kinds.
std::string Other(const std::string& deal, int which)
{
    size_t space = deal.find(' ', 5);
    std::string a = deal.substr(5, space - 5), b = deal.substr(space + 1);
    std::string& k = which == 0 ? a : b;
    k = k == "2" ? "5" : "2";
    return a + " " + b;
}

class SeedDealChecks : public testing::TestWithParam<DealCase> {};

TEST_P(SeedDealChecks, TheFirstDifferenceInTheWatchingsWords)
{
    ReplayRead r = ParseReplay(GetParam().text);
    ASSERT_TRUE(r.ok) << r.error;
    std::string found = SeedDealDifference(r.replay);
    if (GetParam().says.empty())
        EXPECT_EQ(found, "");
    else
        EXPECT_EQ(found.substr(0, GetParam().says.size()), GetParam().says) << found;
}

INSTANTIATE_TEST_SUITE_P(
    Deals, SeedDealChecks,
    testing::Values(
        DealCase{"TheSeedsOwn", SeededGame(2027, 8), ""},
        DealCase{"FirstKindChanged", WithDeal(SeededGame(2027, 8), 0, Other(TrueDeal(0), 0)),
                 "the replay differs at line 4: deal " + Other(TrueDeal(0), 0) + " expected, the seed deals " +
                     TrueDeal(0).substr(5)},
        DealCase{"ALaterNextChanged", WithDeal(SeededGame(2027, 8), 5, Other(TrueDeal(5), 1)),
                 "the replay differs at line " + std::to_string(DealLine(5)) + ": deal " + Other(TrueDeal(5), 1) +
                     " expected, the seed deals " + TrueDeal(5).substr(5)},
        DealCase{"NoNextShown", WithDeal(SeededGame(2027, 8), 2, TrueDeal(2).substr(5, TrueDeal(2).find(' ', 5) - 5)),
                 "the replay differs at line " + std::to_string(DealLine(2)) + ": deal"},
        DealCase{"AnotherSeed", [] {
                     std::string t = SeededGame(2027, 8);
                     return t.replace(t.find("seed 2027"), 9, "seed 2028");
                 }(),
                 "the replay differs at line "},
        DealCase{"APieceByHand", SeededGame(2027, 3) + "40 replace 9\n",
                 "the replay differs at line 13: replace 9 expected, the seed deals every piece"},
        DealCase{"NoSeed", "vierfall-replay 1\noption -PLAY\n0 deal 3\n", "line 1: a replay of version 1 names no seed"}),
    [](const testing::TestParamInfo<DealCase>& info) { return std::string(info.param.name); });

}  // namespace
