// The table of the best games: which games share a table, how they are ranked, what
// is kept, and the rows people read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "HighScores.h"
#include "Scores.h"

namespace {

// Checks the score tables in memory, from the key that decides which games compete to the rows
// shown to people. This helper builds a game with the default key, so games it makes share a table
// until a test changes the key. TableOf picks and sorts the games of one key, RankIn places a new
// game in such a table, and Trimmed limits what is stored. The keys themselves come from the
// options, through StartUp and then KeyFromSettings.
ScoreEntry Game(int layers, int pieces, long long when, const std::string& name = "p")
{
    ScoreEntry e;
    e.key.kinds = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    e.layers = layers;
    e.pieces = pieces;
    e.when = when;
    e.name = name;
    return e;
}

// Reduces a table to its names, so that a whole order is compared, and printed on failure, in one
// check.
std::vector<std::string> Names(const std::vector<ScoreEntry>& table)
{
    std::vector<std::string> names;
    for (const ScoreEntry& e : table)
        names.push_back(e.name);
    return names;
}

TEST(ScoreRanking, LayersThenPiecesThenTheEarlierGame)
{
    // Each game loses to its neighbour in the ranking by a different rule. "fewer_layers" comes
    // last in spite of its 40 pieces, and the two games of time 200 are equal in all that counts,
    // so they keep their order in the list.
    std::vector<ScoreEntry> all = {Game(3, 40, 100, "fewer_layers"), Game(5, 20, 300, "late"),
                                   Game(5, 20, 200, "early"), Game(5, 30, 400, "more_pieces"),
                                   Game(5, 20, 200, "tie_kept_in_order")};
    std::vector<ScoreEntry> table = TableOf(all, all[0].key);
    EXPECT_EQ(Names(table),
              (std::vector<std::string>{"more_pieces", "early", "tie_kept_in_order", "late", "fewer_layers"}));
    // A new game goes after every game that is better or ties with it.
    EXPECT_EQ(RankIn(table, Game(9, 0, 999)), 1);
    // Equal to "early" and "tie_kept_in_order", which with "more_pieces" makes three games ahead
    // and rank 4.
    EXPECT_EQ(RankIn(table, Game(5, 20, 200)), 4);
    // Time 250 lies after both games of 200 and before "late" at 300, so the rank is 4 again.
    EXPECT_EQ(RankIn(table, Game(5, 20, 250)), 4);
    EXPECT_EQ(RankIn(table, Game(0, 0, 999)), 6);
    EXPECT_EQ(RankIn({}, Game(0, 0, 1)), 1);
}

struct KeyCase {
    const char* name;
    std::vector<std::string> args;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.name;
}

// Takes WithParamInterface and not TestWithParam because ControlTest already brings the googletest
// base class, and a second copy of it would be ambiguous.
class ScoreKeyFromOptions : public ControlTest, public testing::WithParamInterface<KeyCase> {};

// The key is that of the options, and options that name the same configuration give
// the same key.
TEST_P(ScoreKeyFromOptions, NamesTheConfiguration)
{
    // The options have to be applied first: KeyFromSettings takes no argument and reads the
    // settings they leave.
    StartUp(GetParam().args);
    EXPECT_EQ(KeyText(KeyFromSettings()), GetParam().text);
}

// The first number after -MYPIECES is how many kinds follow, so 4 12 3 12 1 names the kinds 12, 3,
// 12 and 1. Sorted and folded they read 1,3,12*2, the same as for the other order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreKeyFromOptions,
    testing::Values(
        KeyCase{"defaults", {}, "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall"},
        KeyCase{"views_and_turns_do_not_count", {"-HUD", "-GHOST", "-MULTITURN", "-SHADEUNDER", "-SEED", "7"},
                "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall"},
        KeyCase{"board", {"-DIM", "5", "3", "4", "12"}, "player 5x3x4x12 1,2,3,4,5,6,7,9,10,11,12 4,0 fall"},
        KeyCase{"kinds_as_a_multiset", {"-MYPIECES", "4", "12", "3", "12", "1"}, "player 4x4x4x10 1,3,12*2 4,0 fall"},
        KeyCase{"same_multiset_other_order", {"-MYPIECES", "4", "1", "12", "3", "12"},
                "player 4x4x4x10 1,3,12*2 4,0 fall"},
        KeyCase{"fall_period", {"-FALLTIME", "0", "500000"}, "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 0,500000 fall"},
        KeyCase{"nofall", {"-NOFALL"}, "player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 nofall"},
        KeyCase{"hint_is_assisted", {"-HINT"}, "assisted 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall"},
        KeyCase{"autoplay_is_assisted", {"-AUTOPLAY", "0"}, "assisted 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall"}));

TEST(ScoreKey, TablesAreKeptApart)
{
    ScoreEntry base = Game(1, 1, 1);
    // Six copies of one game, each then given one difference in its key, so each part of the key
    // is shown to separate tables by itself.
    std::vector<ScoreEntry> others(6, base);
    others[0].key.assisted = true;
    others[1].key.dim[2] = 5;
    // The same set of kinds with a second 1: how often a kind is listed counts, not just which
    // kinds are there.
    others[2].key.kinds = {1, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    others[3].key.fallsec = 3;
    others[4].key.fallusec = 1;
    others[5].key.falling = false;
    for (const ScoreEntry& other : others) {
        EXPECT_NE(other.key, base.key) << KeyText(other.key);
        EXPECT_NE(KeyText(other.key), KeyText(base.key));
        EXPECT_EQ(TableOf({base, other}, base.key).size(), 1u) << KeyText(other.key);
    }
    EXPECT_EQ(KeyTitle(others[5].key), "4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0, -NOFALL");
    EXPECT_EQ(KeyTitle(others[0].key), "4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0, assisted");
}

TEST(ScoreTrim, KeepsTheBestOfEachTableAndTheRecentTables)
{
    std::vector<ScoreEntry> all;
    // One table of 150 games with 0 to 149 layers. The best hundred are kept, so the list runs
    // from 149 down to 50.
    for (int i = 0; i < 150; i++)
        all.push_back(Game(i, 0, 1000 + i));
    std::vector<ScoreEntry> kept = Trimmed(all);
    ASSERT_EQ(kept.size(), kKeepPerTable);
    EXPECT_EQ(kept.front().layers, 149);
    EXPECT_EQ(kept.back().layers, 50);

    // Enough tables to pass the limit of all: the least recently played go, the rest
    // stay whole.
    all.clear();
    // Three tables more than fit when each is full.
    size_t tables = kKeepInAll / kKeepPerTable + 3;
    for (size_t t = 0; t < tables; t++)
        for (size_t i = 0; i < kKeepPerTable; i++) {
            // Every table has the same layers, so results cannot decide which table goes. The
            // times can: table t plays from t * 1000 on, later than all of table t - 1.
            ScoreEntry e = Game(static_cast<int>(i), 0, static_cast<long long>(t * 1000 + i));
            // The first size numbers the tables from 1, so the three oldest are 1, 2 and 3, and 4
            // is the lowest that may remain.
            e.key.dim[0] = static_cast<int>(t) + 1;
            all.push_back(e);
        }
    kept = Trimmed(all);
    EXPECT_EQ(kept.size(), kKeepInAll);
    for (const ScoreEntry& e : kept)
        EXPECT_GE(e.key.dim[0], 4) << "a table among the three played least recently";
}

TEST(ScoreRows, AlignedForPeople)
{
    // Rows show local time, so the zone is fixed to get the same text on every machine. tzset
    // makes the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    ScoreEntry e = Game(12, 57, 1798137005, "alice");  // 2026-12-24 18:30:05 UTC
    e.level = 3;
    e.millis = 123456;
    EXPECT_EQ(HeadingRow(), "Rank  Layers  Level  Pieces     Time  Date              Name");
    // 123456 ms are 123 whole seconds, shown as 2:03, and the date is cut to the minute.
    EXPECT_EQ(RowText(1, e), "   1      12      3      57     2:03  2026-12-24 18:30  alice");
    EXPECT_EQ(RowText(1, e).find("alice"), HeadingRow().find("Name"));
    // 11, 12, 13 and 111 take "th" in spite of their last digit, while 21 and 102 follow it.
    EXPECT_EQ(Ordinal(1) + Ordinal(2) + Ordinal(3) + Ordinal(4) + Ordinal(11) + Ordinal(12) + Ordinal(13) +
                  Ordinal(21) + Ordinal(102) + Ordinal(111),
              "1st2nd3rd4th11th12th13th21st102nd111th");
    unsetenv("TZ");
    tzset();
}

}  // namespace
