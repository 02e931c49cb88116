// The text of the file of the best games: what is written reads back the same, and
// anything else is refused with a reason, never taken in part.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ScoreText.h"
#include "Scores.h"

namespace {

// Checks the text form of the score file in both directions. Entries go out through FormatScores
// or EntryLine and come back through ParseScores, and the two texts must match to the byte. The
// damaged cases take a good line, spoil one part of it and expect the whole text to be refused
// with an exact reason and no entries. A text of a later version is the exception: the lines that
// can be read are kept. kGood, a line of eleven fields with its line end, is the shared starting
// point, so changing it shifts what the cases below search for.
const std::string kGood =
    "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 12 57 3 123456 2026-12-24T18:30:05Z alice\n";

// An entry with most fields at the edge of what may be written, used both as a line to format and
// as a valid start that the bounds test then spoils. The board's last two sizes keep their
// defaults, which is why its line reads 5962x1x4x10.
ScoreEntry Odd()
{
    ScoreEntry e;
    e.key.assisted = true;
    e.key.dim[0] = 5962;
    e.key.dim[1] = 1;
    e.key.kinds = {1, 1, 1, 7, 12, 12};
    // The smallest int, built by subtraction because 2147483648 does not fit an int, so writing it
    // with a minus sign would not be an int constant.
    e.key.fallsec = -2147483647 - 1;
    e.key.fallusec = 2147483647;
    e.key.falling = false;
    e.layers = kMaxCount;
    e.pieces = 0;
    e.level = 7;
    e.millis = kMaxMillis;
    e.when = kMaxWhen;
    // '~' is the last printable ASCII character, and the name is as long as a name may be.
    e.name = std::string(kMaxName, '~');
    return e;
}

TEST(ScoreText, RoundTrip)
{
    ParsedScores one = ParseScores("vierfall scores 1\n" + kGood);
    // Stops here on a refusal, with the parser's reason in the message, as the lines below index
    // the first entry.
    ASSERT_EQ(one.state, ScoreState::kGood) << one.problem;
    ASSERT_EQ(one.entries.size(), 1u);
    const ScoreEntry& e = one.entries[0];
    EXPECT_EQ(e.layers, 12);
    EXPECT_EQ(e.pieces, 57);
    EXPECT_EQ(e.level, 3);
    EXPECT_EQ(e.millis, 123456);
    EXPECT_EQ(e.when, 1798137005);
    EXPECT_EQ(e.name, "alice");
    EXPECT_EQ(FormatScores(one.entries), "vierfall scores 1\n" + kGood);

    // The other end of the ranges: one kind, the epoch as the date, and '!', the first printable
    // character after the space.
    ScoreEntry low;
    low.key.kinds = {4};
    low.when = 0;
    low.name = "!";
    std::vector<ScoreEntry> entries = {Odd(), low, e};
    std::string text = FormatScores(entries);
    // Pins the exact spelling, which comparing two texts from the same code could not do. Repeated
    // kinds are folded into a count: 1,1,1,7,12,12 becomes 1*3,7,12*2.
    EXPECT_EQ(EntryLine(Odd()),
              "assisted 5962x1x4x10 1*3,7,12*2 -2147483648,2147483647 nofall 999999999 0 7 99999999999 "
              "9999-12-31T23:59:59Z " +
                  std::string(kMaxName, '~'));
    ParsedScores back = ParseScores(text);
    ASSERT_EQ(back.state, ScoreState::kGood) << back.problem;
    // Formatting what was read back and comparing texts covers every written field of all three
    // entries at once.
    EXPECT_EQ(FormatScores(back.entries), text);
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[0].key, Odd().key);
    // A version line alone is a good, empty table. That differs from a text of no bytes, which the
    // damaged cases expect to be refused as "empty".
    EXPECT_TRUE(ParseScores("vierfall scores 1\n").entries.empty());
    EXPECT_EQ(ParseScores("vierfall scores 1\n").state, ScoreState::kGood);
}

TEST(ScoreText, EntriesOutOfBoundsAreNotWritten)
{
    // The untouched entry has to pass first. Each check below then starts again from Odd() and
    // breaks one field, so that a refusal can come from that field alone.
    ScoreEntry e = Odd();
    EXPECT_TRUE(ValidEntry(e));
    e.name = "has space";
    EXPECT_FALSE(ValidEntry(e));
    e = Odd();
    // One character over the limit, since Odd() already has the longest name.
    e.name += "x";
    EXPECT_FALSE(ValidEntry(e));
    e = Odd();
    e.key.kinds = {13};
    EXPECT_FALSE(ValidEntry(e));
    e = Odd();
    e.key.kinds.clear();
    EXPECT_FALSE(ValidEntry(e));
    e = Odd();
    e.when = -1;
    EXPECT_FALSE(ValidEntry(e));
    // CleanName works byte by byte and puts '?' for the space, the tab and each of the two bytes
    // of the accented letter, so three marks end the result.
    EXPECT_EQ(CleanName("al ice\t\xc3\xa9"), "al?ice???");
    // An empty name would leave its field empty in the line, so it becomes one '?'.
    EXPECT_EQ(CleanName(""), "?");
    EXPECT_EQ(CleanName(std::string(40, 'n')), std::string(kMaxName, 'n'));
    // Printable swaps the line end and the escape byte for '?', and the rest of the terminal
    // sequence stays as harmless text.
    EXPECT_EQ(Printable("/tmp/a\nb\x1b[31m"), "/tmp/a?b?[31m");
}

struct DamagedCase {
    const char* name;
    // A std::string and not a char pointer, as some cases hold zero bytes in the middle.
    std::string text;
    const char* problem;
};

// googletest prints a parameter through this operator, so a failing case shows its name instead of
// the bytes of its text.
std::ostream& operator<<(std::ostream& out, const DamagedCase& c)
{
    return out << c.name;
}

class ScoreTextDamaged : public testing::TestWithParam<DamagedCase> {};

// A file that is not wholly a table of this version is refused as a whole, with
// the reason, and gives no entries at all.
TEST_P(ScoreTextDamaged, RefusedWithTheReason)
{
    ParsedScores p = ParseScores(GetParam().text);
    EXPECT_EQ(p.state, ScoreState::kDamaged);
    EXPECT_EQ(p.problem, GetParam().problem);
    EXPECT_TRUE(p.entries.empty());
}

std::string Replaced(std::string line, const std::string& from, const std::string& to)
{
    return "vierfall scores 1\n" + kGood + line.replace(line.find(from), from.size(), to);
}

// Strings with zero bytes are given their length, 9 or 5, or they would end at the first zero. The
// 7f byte stands in a literal of its own because the E after it would be read as another hex
// digit. "11,12*1" is refused although it means the same as "11,12", so a set of kinds has one
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTextDamaged,
    testing::Values(
        DamagedCase{"empty", "", "empty"},
        DamagedCase{"garbage", "hello world\n", "not a table of vierfall's scores"},
        DamagedCase{"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), "not a table of vierfall's scores"},
        DamagedCase{"no_version", "vierfall scores \n", "no valid version line"},
        DamagedCase{"version_zero", "vierfall scores 0\n", "no valid version line"},
        DamagedCase{"version_line_cut", "vierfall scores 1", "no valid version line"},
        DamagedCase{"truncated_line", "vierfall scores 1\n" + kGood + kGood.substr(0, 40), "line 3: cut short"},
        DamagedCase{"binary_in_a_line", Replaced(kGood, "alice", std::string("al\0ce", 5)),
                    "line 3: bytes that are not text"},
        DamagedCase{"carriage_return", Replaced(kGood, "alice", "alice\r"), "line 3: bytes that are not text"},
        DamagedCase{"empty_line", "vierfall scores 1\n\n", "line 2: not 11 fields"},
        DamagedCase{"two_spaces", Replaced(kGood, " 12 ", "  12 "), "line 3: not 11 fields"},
        DamagedCase{"table", Replaced(kGood, "player", "robot"), "line 3: the table is not player or assisted"},
        DamagedCase{"board_zero", Replaced(kGood, "4x4x4x10", "4x0x4x10"),
                    "line 3: the board is not four sizes from 1 to 5962"},
        DamagedCase{"board_huge", Replaced(kGood, "4x4x4x10", "4x4x4x5963"),
                    "line 3: the board is not four sizes from 1 to 5962"},
        DamagedCase{"kinds_unsorted", Replaced(kGood, "1,2,3", "2,1,3"), "line 3: the kinds are not valid"},
        DamagedCase{"kind_13", Replaced(kGood, "11,12", "11,13"), "line 3: the kinds are not valid"},
        DamagedCase{"kind_repeat_one", Replaced(kGood, "11,12", "11,12*1"), "line 3: the kinds are not valid"},
        DamagedCase{"fall_overflow", Replaced(kGood, " 4,0 ", " 2147483648,0 "),
                    "line 3: the fall period is not valid"},
        DamagedCase{"falling", Replaced(kGood, " fall ", " maybe "), "line 3: the falling is not fall or nofall"},
        DamagedCase{"absurd_layers", Replaced(kGood, " 12 57 ", " 99999999999999999999 57 "),
                    "line 3: the layers are not a number from 0 to 999999999"},
        DamagedCase{"negative_pieces", Replaced(kGood, " 57 ", " -57 "),
                    "line 3: the pieces are not a number from 0 to 999999999"},
        DamagedCase{"leading_zero_level", Replaced(kGood, " 3 ", " 03 "),
                    "line 3: the level is not a number from 0 to 999999999"},
        DamagedCase{"absurd_time", Replaced(kGood, "123456", "999999999999"),
                    "line 3: the time is not a number of milliseconds from 0 to 99999999999"},
        DamagedCase{"february_31", Replaced(kGood, "2026-12-24", "2026-02-31"),
                    "line 3: the date is not a valid YYYY-MM-DDTHH:MM:SSZ"},
        DamagedCase{"local_time", Replaced(kGood, "18:30:05Z", "18:30:05+01"),
                    "line 3: the date is not a valid YYYY-MM-DDTHH:MM:SSZ"},
        DamagedCase{"long_name", Replaced(kGood, "alice", std::string(kMaxName + 1, 'a')),
                    "line 3: the name is not 1 to 32 printable characters"},
        DamagedCase{"name_with_escape", Replaced(kGood, "alice", "\x1b[2J"), "line 3: bytes that are not text"},
        DamagedCase{"format_directive_name", Replaced(kGood, " 12 57", " %n%s 57"),
                    "line 3: the layers are not a number from 0 to 999999999"},
        DamagedCase{"over_1_MiB", "vierfall scores 1\n" + std::string(kMaxScoreBytes, 'x'), "over 1 MiB"}));

TEST(ScoreText, NewerVersionIsReadAsFarAsItCanBe)
{
    // An unknown line stands between two good ones. Version 2 makes the parser pass over it and
    // keep both neighbours, where version 1 would refuse the whole text.
    ParsedScores p = ParseScores("vierfall scores 2\n" + kGood + "something new\n" + kGood);
    EXPECT_EQ(p.state, ScoreState::kNewer);
    EXPECT_EQ(p.problem, "written by a newer vierfall (version 2)");
    EXPECT_EQ(p.entries.size(), 2u);
}

}  // namespace
