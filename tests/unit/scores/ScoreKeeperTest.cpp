// -PLAY's games in the table: what each finished game enters, which table it goes to,
// and what the game-over screen shows of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "EndSignals.h"
#include "FakeGL.h"
#include "HighScores.h"
#include "Lessons.h"
#include "Main.h"
#include "Play.h"
#include "ScoreFile.h"
#include "ScoreKeeper.h"
#include "Stats.h"

namespace {

std::string Table()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/vierfall/scores";
}

class ScoreKeeperTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::string command = std::string("rm -rf '") + std::getenv("XDG_DATA_HOME") + "/vierfall'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::vector<ScoreEntry> Kept()
    {
        ScoreRead r = ReadScoreFile(Table());
        EXPECT_EQ(r.warning, "");
        return r.parsed.entries;
    }

    // Drops pieces until the game is lost; the game-over screen is then up.
    void LoseGame()
    {
        for (int i = 0; i < 1000 && gameon != 0; i++)
            DropPiece();
        ASSERT_EQ(gameon, 0);
    }

    // The texts of the game-over screen's frame.
    std::vector<std::string> Screen()
    {
        fakegl::ClearCalls();
        Display();
        return fakegl::Texts();
    }
};

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

TEST_F(ScoreKeeperTest, LostGamesAreEnteredAndShownBestFirst)
{
    StartUp({"-PLAY", "-DIM", "4", "4", "4", "4", "-MYPIECES", "1", "4"});
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    const ScoreEntry first = kept[0];
    EXPECT_EQ(KeyText(first.key), "player 4x4x4x4 4 4,0 fall");
    EXPECT_EQ(first.pieces, PiecesLaid());
    EXPECT_GT(first.pieces, 0);
    EXPECT_EQ(first.name, LoginName());
    std::vector<std::string> lines = ScoreScreenLines();
    std::string row = "1\t0\t0\t" + std::to_string(first.pieces) + "\t0:00\t" + DateText(first.when) + "\t" +
                      first.name;
    EXPECT_EQ(lines, (std::vector<std::string>{"*New best", "Best games on 4x4x4x4, kinds 4, -FALLTIME 4 0",
                                               "Rank\tLayers\tLevel\tPieces\tTime\tDate\tName",
                                               "*" + row + "\tthis game"}));
    std::vector<std::string> screen = Screen();
    EXPECT_TRUE(Has(screen, "New best"));
    EXPECT_TRUE(Has(screen, "this game"));
    EXPECT_TRUE(Has(screen, first.name));

    // The same game again ties and goes after the first.
    testing::internal::CaptureStdout();
    NewGame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Game Over, Man!\nLayers removed: 0, level: 0, pieces: " + std::to_string(first.pieces) +
                  ", time: 0:00\n");
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    ASSERT_EQ(Kept().size(), 2u);
    lines = ScoreScreenLines();
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[2], row);
    EXPECT_EQ(lines[3].substr(0, 3), "*2\t");
    EXPECT_FALSE(Has(Screen(), "New best"));
}

// The screens' own heading and name: a new best entered under the player's name and
// renamed in the file and on the screen; the next game, a tie after it, is no new best.
TEST_F(ScoreKeeperTest, NewBestTakesItsNameUnderTheDifficultysHeading)
{
    StartUp({"-PLAY", "-DIM", "4", "4", "4", "4", "-MYPIECES", "1", "4"});
    SetTableHeading([] { return std::string("Gentle"); });
    SetEntryName("ada");
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].name, "ada");
    EXPECT_TRUE(LastGameIsNewBest());
    std::vector<std::string> lines = ScoreScreenLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Best games: Gentle");
    EXPECT_EQ(RenameLastGame("bob"), "");
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].name, "bob");
    lines = ScoreScreenLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(lines[3].size() - 14), "\tbob\tthis game");
    EXPECT_NE(RenameLastGame("two words"), "") << "no name the table takes";
    EXPECT_EQ(Kept()[0].name, "bob");

    testing::internal::CaptureStdout();
    NewGame();
    testing::internal::GetCapturedStdout();
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    EXPECT_FALSE(LastGameIsNewBest());
    EXPECT_EQ(Kept().size(), 2u);
}

TEST_F(ScoreKeeperTest, RankBelowTheTenthAndNoPieceNoEntry)
{
    StartUp({"-PLAY", "-HINT", "-NOFALL"});
    std::vector<ScoreEntry> better;
    for (int i = 0; i < 11; i++) {
        ScoreEntry e;
        e.key = KeyFromSettings();
        e.layers = 5 + i;
        e.pieces = 30;
        e.when = 1798137005;
        e.name = "pro" + std::to_string(i);
        better.push_back(e);
    }
    ASSERT_TRUE(AddToScoreFile(Table(), better).written);
    EXPECT_EQ(KeyText(better[0].key), "assisted 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 nofall");

    EnterGame({0, 0, 0, 1000, false});
    EXPECT_EQ(Kept().size(), 11u) << "a game without a piece laid down is not entered";
    std::vector<std::string> lines = ScoreScreenLines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2].substr(0, 6), "1\t15\t0");
    for (const std::string& line : lines)
        EXPECT_NE(line[0], '*') << line;

    EnterGame({2, 1, 9, 61000, true});
    EXPECT_EQ(Kept().size(), 12u);
    lines = ScoreScreenLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[11].substr(0, 4), "10\t6");
    EXPECT_EQ(lines[12].substr(0, 17), "*12th\t2\t1\t9\t1:01\t");
    EXPECT_EQ(lines[12].substr(lines[12].size() - 10), "\tthis game");
}

// A game that could not be written waits in the process for the next one, and the
// warning is said once.
TEST_F(ScoreKeeperTest, AGameNotWrittenGoesWithTheNext)
{
    StartUp({"-PLAY"});
    FailScoreStep(ScoreStep::kRename, EIO);
    testing::internal::CaptureStderr();
    EnterGame({1, 0, 5, 1000, true});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.compare(0, 12 + Table().size(), "***Warning: " + Table()), 0) << said;
    EXPECT_NE(said.find("cannot rename"), std::string::npos) << said;
    EXPECT_TRUE(Kept().empty());
    EXPECT_EQ(ScoreScreenLines()[0], "*New best") << "shown though not written";

    testing::internal::CaptureStderr();
    EnterGame({0, 0, 3, 1000, true});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].pieces, 5);
    EXPECT_EQ(kept[1].pieces, 3);
}

TEST_F(ScoreKeeperTest, NoTableWithoutPlay)
{
    StartUp({"-HUD", "-DIM", "4", "4", "4", "4", "-MYPIECES", "1", "4"});
    for (int i = 0; i < 1000 && gameon != 0; i++)
        DropPiece();
    EXPECT_FALSE(ReadScoreFile(Table()).present);
}

// A lesson of -LEARN is no game of the table's, even when it has laid pieces down (the
// last lesson is a short game); the real game after the lessons is, in the table of
// the command line's board.
TEST_F(ScoreKeeperTest, LessonsAreNotEnteredTheRealGameAfterThemIs)
{
    StartUp({"-LEARN", "-DIM", "4", "4", "4", "4", "-MYPIECES", "1", "4"});
    while (CurrentLesson() < static_cast<int>(Lessons().size()))
        Keyboard('\t', 0, 0);
    ASSERT_FALSE(LessonsDone());
    Keyboard(' ', 0, 0);
    ASSERT_GT(CurrentFigures().pieces, 0) << "the last lesson laid no piece: a weak case";
    EnterGame(CurrentFigures());
    EXPECT_FALSE(ReadScoreFile(Table()).present);

    // Done with the lessons, the last lesson's board and its pieces are still no game.
    StartLesson(static_cast<int>(Lessons().size()) + 1);
    ASSERT_TRUE(LessonsDone());
    ASSERT_GT(CurrentFigures().pieces, 0);
    EnterGame(CurrentFigures());
    EXPECT_FALSE(ReadScoreFile(Table()).present) << "the lessons' run was entered";

    Keyboard('\r', 0, 0);
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(KeyText(kept[0].key), "player 4x4x4x4 4 4,0 fall");
}

// Falling switched off at any moment of a game puts it in the -NOFALL table of its
// board, switched on again or not; a new game falls as the command line says again.
TEST_F(ScoreKeeperTest, AGameWithFallingOffAtSomeMomentIsInTheNoFallTable)
{
    StartUp({"-PLAY", "-DIM", "2", "1", "1", "3", "-MYPIECES", "1", "12"});
    ASSERT_EQ(AUTOFALL, 1);
    Keyboard('p', 0, 0);
    Keyboard('p', 0, 0);
    ASSERT_EQ(AUTOFALL, 1);
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoseGame());
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> keys = {KeyText(kept[0].key), KeyText(kept[1].key)};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"player 2x1x1x3 12 4,0 fall", "player 2x1x1x3 12 4,0 nofall"}));
}

using EndSignalsTest = ScoreKeeperTest;

// The handler only notes the signal: the process goes on until the game's loop acts.
TEST_F(EndSignalsTest, NotedUnderPlay)
{
    StartUp({"-PLAY"});
    EXPECT_EQ(PendingSignal(), 0);
    std::raise(SIGHUP);
    EXPECT_EQ(PendingSignal(), SIGHUP);
}

TEST_F(EndSignalsTest, TheLoopEndsTheGameWithTheSignalsStatus)
{
    EXPECT_EXIT(
        {
            StartUp({"-PLAY", "-NOFALL"});
            DropPiece();
            SendStdoutToStderr();
            std::raise(SIGTERM);
            std::vector<fakegl::PendingTimer> armed = fakegl::Timers();
            for (const fakegl::PendingTimer& t : armed)
                t.fn(t.value);
        },
        testing::ExitedWithCode(128 + SIGTERM), "Thanks for playing\nLayers removed: 0, level: 0, pieces: 1");
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].pieces, 1);
}

TEST_F(EndSignalsTest, SecondSignalEndsAtOnceAndWithoutPlayAsBefore)
{
    EXPECT_EXIT(
        {
            StartUp({"-PLAY"});
            std::raise(SIGINT);
            std::raise(SIGINT);
        },
        testing::KilledBySignal(SIGINT), "");
    EXPECT_EXIT(
        {
            StartUp({"-HUD"});
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    // A signal ignored from the start (nohup) stays ignored.
    std::signal(SIGHUP, SIG_IGN);
    StartUp({"-PLAY"});
    std::raise(SIGHUP);
    EXPECT_EQ(PendingSignal(), 0);
    FreeGlobals();
    std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
