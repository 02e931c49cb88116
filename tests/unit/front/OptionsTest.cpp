/*
 * Checks how the command line becomes game settings, from single numbers up to a whole start-up.
 * StrToInt is tested first, because its odd results for signs, letters and overflow explain many
 * values in the later tables. SettingsTest then starts the game with a row's arguments and
 * compares the globals and the first fall timer. Other tests cover the geometry derived from the
 * board size, the reports of unknown arguments, and lines that must stop the program. Tests that
 * expect an exit run the start-up in a child process, so the test program itself goes on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "Main.h"

// Under AddressSanitizer an allocation beyond its size limit is a fatal report, not
// a failed allocation; the board's out-of-memory check needs the allocator to fail
// as the system's does. ASAN_OPTIONS given at run time still override this.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

struct NumberCase {
    std::string text;
    int value;
};

// Quotes the text, so that an empty string is visible in a failure message.
std::ostream& operator<<(std::ostream& os, const NumberCase& c)
{
    return os << '"' << c.text << '"';
}

class StrToIntTest : public testing::TestWithParam<NumberCase> {};

// Each character adds its code minus 48 to ten times the value so far, with no special case for a
// sign: "-5" is -3 * 10 + 5 = -25, and "1a" is 10 + 49 = 59.
TEST_P(StrToIntTest, ReadsEveryCharacterAsItsCodeMinus48)
{
    std::string text = GetParam().text;
    EXPECT_EQ(StrToInt(text.data()), GetParam().value);
}

// The empty string gives -48, as if its terminating zero were read as a digit. Values past 32 bits
// wrap: 99999999999 less 23 * 2^32 is 1215752191. The rows with bytes above 127 count on a signed
// char.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntTest, testing::Values(
    NumberCase{"12", 12},
    NumberCase{"007", 7},
    NumberCase{"0", 0},
    NumberCase{"10", 10},
    NumberCase{"-5", -25},
    NumberCase{"-1", -29},
    NumberCase{"1a", 59},
    NumberCase{"", -48},
    NumberCase{"2147483647", INT_MAX},
    NumberCase{"2147483648", INT_MIN},
    NumberCase{"4294967295", -1},
    NumberCase{"4294967296", 0},
    NumberCase{"99999999999", 1215752191},
    NumberCase{"\xff", -49},            // byte 255 is the signed char -1
    NumberCase{"1\x80", -166},          // 10 + (-128 - 48)
    NumberCase{"\xe9t\xe9", -6491}),    // (-71 * 10 + 68) * 10 - 71
    [](const testing::TestParamInfo<NumberCase>& i) {
        // Letters and digits as they are, a minus sign spelt out, other bytes in hex.
        std::string name = i.param.text.empty() ? "empty" : "";
        // Taken as unsigned char because isalnum must not get a negative value, and so that c >> 4
        // stays from 0 to 15 as an index. "-5" becomes minus5 and byte 255 becomes xFF.
        for (unsigned char c : i.param.text) {
            if (std::isalnum(c))
                name += static_cast<char>(c);
            else if (c == '-')
                name += "minus";
            else
                name += "x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        }
        return name;
    });

// What start-up leaves in the settings for one command line.
struct SettingsCase {
    const char* name;
    std::vector<std::string> args;
    int autofall;
    int oneturn;
    int shadeunder;
    // Seconds and microseconds are expected as StrToInt read them, neither carried over nor
    // clamped; only the period made from them is limited.
    int sec;
    int usec;
    unsigned int periodms;           // as armed on the first fall timer, if any
    std::array<int, 4> dim;
    // The kinds in the order given, repeats included.
    std::vector<int> kinds;
};

std::ostream& operator<<(std::ostream& os, const SettingsCase& c) { return os << c.name; }

// Kinds 1 to 12 without 8, which is dealt only when -MYPIECES names it.
const std::vector<int> kDefaultKinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};

class SettingsTest : public ControlTest, public testing::WithParamInterface<SettingsCase> {};

// The period is seconds * 1000 plus microseconds / 1000 truncated, held between 0 and 2147483647.
// So 2 s and 3500000 us give 2000 + 3500 = 5500 ms, and 1 s and 999 us give 1000 ms.
TEST_P(SettingsTest, StartUpTakesTheOptions)
{
    const SettingsCase& c = GetParam();
    StartUp(c.args);
    EXPECT_EQ(AUTOFALL, c.autofall);
    EXPECT_EQ(ONE_TURN_AT_A_TIME, c.oneturn);
    EXPECT_EQ(SHADEUNDER, c.shadeunder);
    EXPECT_EQ(fallsec, c.sec);
    EXPECT_EQ(fallusec, c.usec);
    // Compared even with -NOFALL, where the period is still worked out though no timer is armed.
    EXPECT_EQ(FallPeriod(), c.periodms);
    // Copied into vectors so that a mismatch prints the whole contents.
    EXPECT_EQ(std::vector<int>(DIM, DIM + 4), std::vector<int>(c.dim.begin(), c.dim.end()));
    EXPECT_EQ(std::vector<int>(mypieces, mypieces + numpieces), c.kinds);
    EXPECT_EQ(gameon, 1);
    ASSERT_NE(dude, nullptr);
    if (c.autofall) {
        // Must stop the test on failure, since the next line reads the first timer.
        ASSERT_EQ(fakegl::Timers().size(), 1u);
        EXPECT_EQ(fakegl::Timers()[0].ms, c.periodms);
    } else {
        EXPECT_TRUE(fakegl::Timers().empty());
    }
}

// Option values go through StrToInt whatever they look like: "-1" means -29 seconds, and "-NOFALL"
// as a value is 334008. The largest period that fits is 2147483 * 1000 + 647 = 2147483647 ms; one
// more millisecond is held at that limit. A repeated option replaces the earlier values rather
// than adding to them, and an unknown word leaves those around it in force.
INSTANTIATE_TEST_SUITE_P(Table, SettingsTest, testing::Values(
    SettingsCase{"NoArguments", {}, 1, 1, 0, 4, 0, 4000, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"Flags", {"-NOFALL", "-MULTITURN", "-SHADEUNDER"},
                 0, 0, 1, 4, 0, 4000, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"Dim5x5x5x12", {"-DIM", "5", "5", "5", "12"},
                 1, 1, 0, 4, 0, 4000, {5, 5, 5, 12}, kDefaultKinds},
    SettingsCase{"DimTakesStrToIntValues", {"-DIM", "1a", "4", "4", "10"},
                 1, 1, 0, 4, 0, 4000, {59, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"LastDimWins", {"-DIM", "5", "5", "5", "12", "-DIM", "6", "3", "7", "8"},
                 1, 1, 0, 4, 0, 4000, {6, 3, 7, 8}, kDefaultKinds},
    SettingsCase{"HalfSecond", {"-FALLTIME", "0", "500000"},
                 1, 1, 0, 0, 500000, 500, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"MicrosecondsTruncate", {"-FALLTIME", "1", "999"},
                 1, 1, 0, 1, 999, 1000, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"MicrosecondsNotNormalised", {"-FALLTIME", "2", "3500000"},
                 1, 1, 0, 2, 3500000, 5500, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"BelowOneMillisecond", {"-FALLTIME", "0", "999"},
                 1, 1, 0, 0, 999, 0, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"NegativePeriodArmsZero", {"-FALLTIME", "-1", "0"},
                 1, 1, 0, -29, 0, 0, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"NegativeMicroseconds", {"-FALLTIME", "0", "-5000"},
                 1, 1, 0, 0, -25000, 0, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"LargestPeriod", {"-FALLTIME", "2147483", "647999"},
                 1, 1, 0, 2147483, 647999, 2147483647u, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"PeriodPastThirtyTwoBitsIsHeldAtTheLargest", {"-FALLTIME", "2147484", "0"},
                 1, 1, 0, 2147484, 0, 2147483647u, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"MicrosecondsPastThirtyTwoBitsAreHeldAtTheLargest", {"-FALLTIME", "2147483", "648000"},
                 1, 1, 0, 2147483, 648000, 2147483647u, {4, 4, 4, 10}, kDefaultKinds},
    // 4294968 s is 2^32 ms and 704 ms: a period worked in 32 bits would come out 704 ms.
    SettingsCase{"PeriodPastUnsignedThirtyTwoBitsIsHeldAtTheLargest", {"-FALLTIME", "4294968", "0"},
                 1, 1, 0, 4294968, 0, 2147483647u, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"LargestOfBothIsHeldAtTheLargest", {"-FALLTIME", "2147483647", "2147483647"},
                 1, 1, 0, 2147483647, 2147483647, 2147483647u, {4, 4, 4, 10}, kDefaultKinds},
    // -2147484 s, read from digits that wrap: in 32 bits the period would wrap to 2147483296 ms.
    SettingsCase{"NegativePastThirtyTwoBitsArmsZero", {"-FALLTIME", "4292819812", "0"},
                 1, 1, 0, -2147484, 0, 0, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"MostNegativeSecondsArmZero", {"-FALLTIME", "2147483648", "0"},
                 1, 1, 0, -2147483647 - 1, 0, 0, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"OptionTextAsFallValue", {"-FALLTIME", "-NOFALL", "3"},
                 1, 1, 0, 334008, 3, 334008000u, {4, 4, 4, 10}, kDefaultKinds},
    SettingsCase{"OnlyKind12", {"-MYPIECES", "2", "12", "12"},
                 1, 1, 0, 4, 0, 4000, {4, 4, 4, 10}, {12, 12}},
    SettingsCase{"LaterKindsReplace", {"-MYPIECES", "3", "1", "1", "2", "-MYPIECES", "1", "8"},
                 1, 1, 0, 4, 0, 4000, {4, 4, 4, 10}, {8}},
    SettingsCase{"UnknownBetweenOptions", {"-MYPIECES", "1", "3", "-nofall", "-NOFALL"},
                 0, 1, 0, 4, 0, 4000, {4, 4, 4, 10}, {3}},
    SettingsCase{"CaseAndSuffixMatter", {"-nofall", "-NOFALLX", "-NOFAL", "-multiturn"},
                 1, 1, 0, 4, 0, 4000, {4, 4, 4, 10}, kDefaultKinds}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

using OptionsTest = ControlTest;

// The cell size is 4.5 over the layer count: 4.5 / 10 = 0.45. A corner lies half the board's
// extent below zero, so 4 cells give -0.9 and 10 give -2.25. These compare approximately because
// 0.45 has no exact binary form.
TEST_F(OptionsTest, DefaultGeometryIsCentredAndFourAndAHalfTall)
{
    StartUp();
    for (int a = 0; a < 4; a++)
        EXPECT_FLOAT_EQ(LEN[a], 0.45f);
    EXPECT_FLOAT_EQ(botcorner[0], -0.9f);
    EXPECT_FLOAT_EQ(botcorner[1], -0.9f);
    EXPECT_FLOAT_EQ(botcorner[2], -0.9f);
    EXPECT_FLOAT_EQ(botcorner[3], -2.25f);
}

TEST_F(OptionsTest, DimFollowsIntoCellSizeAndCorner)
{
    StartUp({"-DIM", "5", "5", "5", "12"});
    for (int a = 0; a < 4; a++)
        EXPECT_EQ(LEN[a], 0.375f);
    EXPECT_EQ(botcorner[0], -0.9375f);
    EXPECT_EQ(botcorner[1], -0.9375f);
    EXPECT_EQ(botcorner[2], -0.9375f);
    EXPECT_EQ(botcorner[3], -2.25f);
}

// The text expected for one unknown argument; it must match the program's output to the character,
// the leading empty line included.
std::string Report(const std::string& arg)
{
    return "\nThe command line argument " + arg + " isn't recognized.\n"
           "Please see the README file for acceptable arguments.\n"
           "Thank you.  Have a nice day!\n";
}

TEST_F(OptionsTest, UnknownArgumentsAreReportedInOrderAfterTheBanner)
{
    // A start without arguments yields the banner alone, which spares the test a copy of its text.
    std::string banner = StartUp();
    // The valid -DIM in between must take its four values silently, while the empty argument at
    // the end is reported like any other unknown one.
    std::string out = StartUp({"-nofall", "-DIM", "4", "4", "4", "10", "-NOFALLX", "two words", ""});
    EXPECT_EQ(out, banner + Report("-nofall") + Report("-NOFALLX") + Report("two words") + Report(""));
    // And the game starts as usual.
    ASSERT_NE(dude, nullptr);
    // One timer after two start-ups: the one armed by the first run must not be counted here.
    EXPECT_EQ(fakegl::Timers().size(), 1u);
}

TEST_F(OptionsTest, ValuesAreTakenWhateverTheyLookLike)
{
    // The option consumes "-SHADEUNDER" as a value; it is not read as an option.
    std::string banner = StartUp();
    std::string out = StartUp({"-FALLTIME", "1", "-SHADEUNDER"});
    // Nothing but the banner, so the swallowed word was not reported as unknown either.
    EXPECT_EQ(out, banner);
    EXPECT_EQ(SHADEUNDER, 0);
    EXPECT_EQ(fallusec, -997432348);  // "-SHADEUNDER" read digit by digit, wrapped to 32 bits
}

// A command line that can't be played: the reader names the option and what is wrong.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    // The bare message, without the prefix and line end that the program puts around it.
    std::string error;
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

const std::string kDimCount = "-DIM needs four values: -DIM d0 d1 d2 d3";
const std::string kDimRange = "-DIM values must be from 1 to 5962";
const std::string kFallCount = "-FALLTIME needs two values: -FALLTIME seconds microseconds";
const std::string kPiecesCount = "-MYPIECES needs a count and that many kinds: -MYPIECES n k1 ... kn";
const std::string kPiecesAtLeastOne = "-MYPIECES needs a count of at least 1";
const std::string kPiecesKind = "-MYPIECES kinds must be from 1 to 12";

// Range checks apply to the values as StrToInt reads them: an empty dimension is -48, "-1" is -29
// and the kind "x" is 72, each out of range. PiecesCountHuge asks for INT_MAX kinds with one
// present, so adding the count to an int position could overflow. The last row shows that good
// options ahead of the bad one don't hide its error.
const std::vector<BadCase> kBadLines = {
    {"DimEndsEarly", {"-DIM", "4", "4"}, kDimCount},
    {"DimAlone", {"-NOFALL", "-DIM"}, kDimCount},
    {"DimZero", {"-DIM", "4", "4", "0", "10"}, kDimRange},
    {"DimNegative", {"-DIM", "-1", "4", "4", "10"}, kDimRange},
    {"DimNoLayers", {"-DIM", "4", "4", "4", "0"}, kDimRange},
    {"DimEmptyValue", {"-DIM", "4", "", "4", "10"}, kDimRange},
    {"DimTooLarge", {"-DIM", "4", "4", "4", "5963"}, kDimRange},
    {"DimFarTooLarge", {"-DIM", "1000001", "4", "4", "10"}, kDimRange},
    {"FallTimeEndsEarly", {"-FALLTIME", "3"}, kFallCount},
    {"PiecesAlone", {"-MYPIECES"}, kPiecesCount},
    {"PiecesEndEarly", {"-MYPIECES", "3", "1", "2"}, kPiecesCount},
    {"PiecesCountHuge", {"-MYPIECES", "2147483647", "1"}, kPiecesCount},
    {"PiecesZero", {"-MYPIECES", "0"}, kPiecesAtLeastOne},
    {"PiecesNegative", {"-MYPIECES", "-2", "1", "1"}, kPiecesAtLeastOne},
    {"PiecesKindZero", {"-MYPIECES", "1", "0"}, kPiecesKind},
    {"PiecesKind13", {"-MYPIECES", "3", "1", "13", "2"}, kPiecesKind},
    {"PiecesKindText", {"-MYPIECES", "1", "x"}, kPiecesKind},
    {"ErrorAfterGoodOptions", {"-NOFALL", "-MYPIECES", "1", "5", "-FALLTIME", "1"}, kFallCount},
};

class BadLineTest : public ControlTest, public testing::WithParamInterface<BadCase> {};

// Calls the reader directly, without the rest of start-up, so the message can be compared as a
// plain string.
TEST_P(BadLineTest, ReaderReturnsTheError)
{
    CommandLine line(GetParam().args);
    // Puts the settings at their defaults before the options are read, so nothing from an earlier
    // test remains.
    InitGlobals();
    const char* error = ReadOptions(line.Argc(), line.Argv());
    // Must stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), GetParam().error);
}

// The same through the program: one error line, status 1, nothing dealt.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The message becomes part of a regular expression, where the dots in "k1 ... kn" would
        // otherwise match any character.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// The start-up must end its process, so it runs in a child whose exit status and error output are
// checked. The anchors tie the pattern to the whole error output, so a second line would fail the
// test.
TEST_P(BadLineTest, ProgramStopsWithOneErrorLine)
{
    EXPECT_EXIT(StartUp(GetParam().args), testing::ExitedWithCode(1),
                "^\\*\\*\\*Error: " + Escaped(GetParam().error) + "\n$");
}

// The table feeds both tests of this fixture, so a new row is checked at the reader and at the
// program.
INSTANTIATE_TEST_SUITE_P(Table, BadLineTest, testing::ValuesIn(kBadLines),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// These sizes pass the range check of -DIM, so the stop has to come from the allocation: 5000 to
// the fourth power is already 6.25 * 10^14 cells. The pattern accepts other lines ahead of the
// error but requires it to be the last.
TEST_F(OptionsTest, BoardTooLargeForMemoryStopsTheProgram)
{
    // Neither can be allocated; the second is the largest board the options take. A
    // sanitizer's allocator may warn before the error line.
    for (std::vector<std::string> args : {std::vector<std::string>{"-DIM", "5000", "5000", "5000", "5000"},
                                          std::vector<std::string>{"-DIM", "5962", "5962", "5962", "5962"}})
        EXPECT_EXIT(StartUp(args), testing::ExitedWithCode(1), "(^|\n)\\*\\*\\*Error: Ran out of memory!!!\n$");
}

}  // namespace
