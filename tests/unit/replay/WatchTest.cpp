// The recorder and the watching on the stand-in, where the test is the clock: the
// playing time of each line with the pauses left out, the deal taken from the file
// alone, the watching's pace, pause and step, and the first difference's line; the
// file that holds the game's replay, for the page's "Save this game".

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "Deck.h"
#include "FakeGL.h"
#include "Main.h"
#include "Play.h"
#include "Recorder.h"
#include "ReplayFile.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "Stats.h"
#include "Watch.h"

namespace {

class ReplayControlTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        char pattern[] = "/tmp/vierfall-replay-control.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/game.replay";
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    std::string Contents() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Put(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }

    std::string dir_;
    std::string file_;
};

void MiddleClick()
{
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    Mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10);
}

bool LayerZeroTaken()
{
    int pos[4] = {0, 0, 0, 0};
    return !board->GoodSpot(pos);
}

TEST_F(ReplayControlTest, EachLineHasThePlayingTimeWithThePausesLeftOut)
{
    StartUp({"-NOFALL", "-DIM", "1", "1", "1", "3", "-MYPIECES", "1", "12", "-RECORD", file_});
    fakegl::elapsedMs = 100;
    Keyboard(' ', 0, 0);
    fakegl::elapsedMs = 150;
    Idle();  // the layer goes
    Idle();  // nothing more: no second land line
    fakegl::elapsedMs = 300;
    MiddleClick();
    fakegl::elapsedMs = 900;
    SpecialKeyboard(GLUT_KEY_RIGHT, 0, 0);  // moves work while paused
    fakegl::elapsedMs = 1000;
    MiddleClick();
    fakegl::elapsedMs = 1040;
    Keyboard('p', 0, 0);
    fakegl::modifiers = GLUT_ACTIVE_ALT;
    Keyboard('0', 0, 0);
    fakegl::modifiers = 0;
    SpecialKeyboard(GLUT_KEY_F4, 0, 0);
    EXPECT_EQ(Contents(), "vierfall-replay 1\n"
                          "option -NOFALL -DIM 1 1 1 3 -MYPIECES 1 12 -RECORD " + file_ + "\n"
                          "0 deal 12\n100 drop\n100 deal 12\n150 land 1\n300 pause\n300 move 0 +\n300 resume\n"
                          "340 falling on\n340 turn 0 1 +\n340 replace 4\n");
    // Falling is on: the timer's step is a line of its own before it acts.
    fakegl::elapsedMs = 1100;
    fakegl::Timers().back().fn(fakegl::Timers().back().value);
    EXPECT_NE(Contents().find("\n400 fall\n"), std::string::npos) << Contents();
}

const char kGame[] =
    "vierfall-replay 1\n"
    "option -NOFALL -DIM 1 1 1 3 -MYPIECES 1 12\n"
    "100 deal 12\n"
    "500 drop\n"
    "500 deal 12\n"
    "600 land 1\n"
    "2000 move 0 +\n"
    "3000 end Thanks for playing\n";

// The watching's own timer: the latest one armed.
unsigned int NextWait()
{
    return fakegl::Timers().back().ms;
}

void FireNext()
{
    fakegl::PendingTimer t = fakegl::Timers().back();
    t.fn(t.value);
}

TEST_F(ReplayControlTest, TheFileDealsAndNoRandomNumberIsDrawn)
{
    Put(kGame);
    StartUp({"-REPLAY", file_});
    EXPECT_EQ(DIM[3], 3);
    EXPECT_EQ(numpieces, 1);
    ASSERT_NE(dude, nullptr);
    EXPECT_EQ(CellsOf(dude).size(), 1u);  // kind 12, the one the file deals
    long first = random();
    srandom(1);  // glibc's unseeded state
    EXPECT_EQ(first, random());
    EXPECT_EQ(AUTOFALL, 0);
}

TEST_F(ReplayControlTest, TheFilesOptionsAreTheGamesWhateverTheCommandLineSays)
{
    Put("vierfall-replay 1\noption -MYPIECES 1 12\n100 deal 12\n");
    StartUp({"-DIM", "2", "2", "2", "5", "-NOFALL", "-MYPIECES", "1", "4", "-REPLAY", file_, "-HUD"});
    EXPECT_EQ(DIM[0], 4);
    EXPECT_EQ(DIM[3], 10);
    EXPECT_EQ(AUTOFALL, 1);
    ASSERT_EQ(numpieces, 1);
    EXPECT_EQ(mypieces[0], 12);
    EXPECT_EQ(HUD, 1);  // a view of the watcher's own
}

TEST_F(ReplayControlTest, EventsComeAtTheirPaceFasterOrSlowerPausedOrOneByOne)
{
    Put(kGame);
    StartUp({"-REPLAY", file_});
    EXPECT_EQ(NextWait(), 400u);  // the drop, 400 ms after the first deal
    for (int i = 0; i < 5; i++)
        Keyboard('+', 0, 0);
    EXPECT_EQ(NextWait(), 50u);  // x8 at most
    for (int i = 0; i < 6; i++)
        Keyboard('-', 0, 0);
    EXPECT_EQ(NextWait(), 1600u);  // x1/4 at least
    Keyboard('=', 0, 0);
    Keyboard('+', 0, 0);
    EXPECT_EQ(NextWait(), 400u);

    Keyboard(' ', 0, 0);  // paused: the armed step does nothing
    FireNext();
    EXPECT_FALSE(LayerZeroTaken());
    Keyboard('.', 0, 0);  // one event: the drop (and with it the file's deal)
    EXPECT_TRUE(LayerZeroTaken());
    Keyboard('.', 0, 0);  // the land line: its layer goes now
    EXPECT_FALSE(LayerZeroTaken());
    Keyboard(' ', 0, 0);
    EXPECT_EQ(NextWait(), 1400u);  // the move at 2000, from 600
    FireNext();
    EXPECT_EQ(NextWait(), 1000u);  // the end at 3000
    EXPECT_EQ(gameon, 1);
}

// A wait longer than one timer can be armed for is a chain of the longest ones, at
// x1 and x1/4 alike: the event comes when the whole wait has gone by, not before.
TEST_F(ReplayControlTest, AWaitOfDaysIsAChainOfTimersToItsEnd)
{
    const struct {
        int slower;                   // "-" pressed so often before the wait
        long long ms;                 // the drop's time, after the deal at 0
        std::vector<unsigned> waits;  // the timers armed
    } cases[] = {
        {0, 4294967296LL, {2147483647u, 2147483647u, 2u}},
        {0, 2147483647LL, {2147483647u}},
        {2, 1073741824LL, {2147483647u, 2147483647u, 8u}},
        {0, 999999999999LL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        Put("vierfall-replay 1\noption -NOFALL -DIM 1 1 1 3 -MYPIECES 1 12\n0 deal 12\n" + std::to_string(c.ms) +
            " drop\n");
        StartUp({"-REPLAY", file_});
        for (int i = 0; i < c.slower; i++)
            Keyboard('-', 0, 0);
        size_t armed = 0;
        for (; !LayerZeroTaken() && armed < 1000; armed++) {
            if (armed < c.waits.size()) {
                EXPECT_EQ(NextWait(), c.waits[armed]) << armed;
            }
            EXPECT_LE(NextWait(), 2147483647u);
            FireNext();
        }
        EXPECT_TRUE(LayerZeroTaken());
        // 999999999999 ms is 466 of the longest, the last one shorter.
        EXPECT_EQ(armed, c.waits.empty() ? 466u : c.waits.size());
    }
}

// Two layers gone while falling is off make a speed-up due; falling switched on while
// paused, it comes with the resume, in the game and in its replay alike.
TEST_F(ReplayControlTest, ASpeedUpHeldBackByThePauseComesWithTheResume)
{
    StartUp({"-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12", "-HUD", "-RECORD", file_});
    Keyboard('p', 0, 0);
    for (int drop = 0; drop < 2; drop++) {
        Keyboard(' ', 0, 0);
        Idle();
    }
    EXPECT_EQ(fallsec, 4);
    MiddleClick();
    Keyboard('p', 0, 0);
    MiddleClick();
    Idle();
    ASSERT_EQ(fallsec, 3);
    ASSERT_EQ(fallusec, 500000);
    std::string text = Contents();

    Put(text);
    StartUp({"-REPLAY", file_});
    for (int i = 0; i < 20; i++)
        FireNext();
    EXPECT_EQ(fallsec, 3);
    EXPECT_EQ(fallusec, 500000);
    EXPECT_FALSE(LayerZeroTaken());
}

TEST_F(ReplayControlTest, TheFirstDifferenceStopsTheGameWithItsLine)
{
    std::string text = kGame;
    text.replace(text.find("land 1"), 6, "land 0");
    Put(text);
    StartUp({"-REPLAY", file_});
    FireNext();  // the drop
    EXPECT_EXIT(FireNext(), testing::ExitedWithCode(1),
                "^\\*\\*\\*Error: the replay differs at line 6: land 0 expected, 1 layer was removed\n$");
}

TEST_F(ReplayControlTest, APieceDealtWhereTheFileHasNoneDiffers)
{
    Put("vierfall-replay 1\noption -NOFALL -MYPIECES 1 12\n100 deal 12\n500 drop\n600 land 0\n");
    StartUp({"-REPLAY", file_});
    EXPECT_EXIT(FireNext(), testing::ExitedWithCode(1),
                "^\\*\\*\\*Error: the replay differs at line 5: land 0 expected, a piece was dealt\n$");
}

// A replay with a seed deals from it, as its game did, and its deal lines must agree.
TEST_F(ReplayControlTest, ASeededReplayDealsFromItsSeedAndItsLinesMustAgree)
{
    const int kinds[] = {2, 5, 9, 12};
    srandom(31337);  // glibc's own generator says what the seed deals
    int first = kinds[random() % 4];
    int second = kinds[random() % 4];
    auto file = [&](int next) {
        return "vierfall-replay 2\noption -PLAY -NOFALL -MYPIECES 4 2 5 9 12\nseed 31337\n100 deal " +
               std::to_string(first) + " " + std::to_string(next) + "\n";
    };
    Put(file(second));
    srandom(4242);  // random()'s state is not the deal's (the sound's library draws from it too)
    StartUp({"-REPLAY", file_});
    EXPECT_EQ(KindOf(dude), first);
    EXPECT_EQ(NextKind(), second);

    int wrong = second == 12 ? 9 : 12;
    FreeGlobals();
    Put(file(wrong));
    EXPECT_EXIT(StartUp({"-REPLAY", file_}), testing::ExitedWithCode(1),
                "\\*\\*\\*Error: the replay differs at line 4: deal " + std::to_string(first) + " " +
                    std::to_string(wrong) + " expected, the seed deals " + std::to_string(first) + " " +
                    std::to_string(second) + "\n$");
}

// A board of one layer under -PLAY: the second single cell cannot enter.
const std::vector<std::string> kLostAtOnce = {"-PLAY", "-NOFALL", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"};

// Two single cells lose the game.
void Lose()
{
    Keyboard(' ', 0, 0);
    Keyboard(' ', 0, 0);
    ASSERT_EQ(gameon, 0);
}

// After the game-over screen's second, Enter starts the next game.
void PlayOn()
{
    fakegl::elapsedMs += 2000;
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard('\r', 0, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gameon, 1);
}

TEST_F(ReplayControlTest, TheLastRecordingIsTheGamesOwnFileInTheFolderOfReplays)
{
    StartUp(kLostAtOnce);
    const std::string first = LastRecording();
    EXPECT_EQ(first, FolderRecording());
    EXPECT_EQ(first.rfind(ReplayFolder() + "/", 0), 0u) << first;
    Lose();
    // Named after the game once it is over.
    const std::string kept = LastRecording();
    EXPECT_NE(kept.find("-L0-P2-T"), std::string::npos) << kept;
    std::ifstream in(kept);
    std::string header, options, seed;
    std::getline(in, header);
    std::getline(in, options);
    std::getline(in, seed);
    EXPECT_EQ(header, "vierfall-replay 2");
    EXPECT_EQ(seed, "seed " + std::to_string(DealSeed())) << "the game's own seed";
    PlayOn();
    EXPECT_NE(LastRecording(), kept) << "the next game is still the last one";
    EXPECT_EQ(LastRecording(), FolderRecording());
}

TEST_F(ReplayControlTest, TheLastRecordingIsRecordsFileUnderPlayToo)
{
    std::vector<std::string> args = kLostAtOnce;
    args.insert(args.end(), {"-RECORD", file_});
    StartUp(args);
    EXPECT_EQ(LastRecording(), file_);
    Lose();
    PlayOn();
    EXPECT_EQ(LastRecording(), file_);
    EXPECT_NE(FolderRecording(), "");
}

// A lost game whose end line comes after its last deal: the summary line takes the
// file's time at its end, as -REPLAY's does.
const char kLostGame[] =
    "vierfall-replay 1\n"
    "option -PLAY -DIM 2 1 1 3 -MYPIECES 1 12\n"
    "0 deal 12 12\n"
    "700 drop\n700 deal 12 12\n700 land 0\n"
    "1400 drop\n1400 deal 12 12\n1400 land 0\n"
    "2100 drop\n2100 deal 12 12\n2100 land 0\n"
    "2800 drop\n2800 deal 12 12\n"
    "4000 end Game Over, Man!\n";

// The line of a held replay names its key as the one that goes on under -PLAY; the
// plain watching's line stays as it was.
TEST_F(ReplayControlTest, AHeldReplaysLineSaysItsKeyGoesOnUnderPlay)
{
    const struct {
        const char* text;
        const char* held;
    } cases[] = {{kGame, "Replay x1, paused: Space pause, + - speed, . step"},
                 {kLostGame, "Replay x1, paused: Space go on, + - speed, . step, Enter take over"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        Put(c.text);
        StartUp({"-REPLAY", file_});
        std::string running = WatchLine();
        EXPECT_EQ(running.find("go on"), std::string::npos) << running;
        Keyboard(' ', 0, 0);
        EXPECT_EQ(WatchLine(), c.held);
        Keyboard(' ', 0, 0);
        EXPECT_EQ(WatchLine(), running);
        TearDown();
        SetUp();
    }
}

// Best games of the title screen, with data and settings of the test's own: the table
// of the difficulty played last (Custom, the board and kinds of kLostGame) holds one
// game, kept with the replay given.
class BestGamesTest : public ReplayControlTest {
protected:
    void SetUp() override
    {
        ReplayControlTest::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            old_.push_back(old ? old : "");
            setenv(name, dir_.c_str(), 1);
        }
    }
    void TearDown() override
    {
        ReplayControlTest::TearDown();
        setenv("XDG_DATA_HOME", old_[0].c_str(), 1);
        setenv("XDG_CONFIG_HOME", old_[1].c_str(), 1);
    }
    void Keep(const std::string& replay)
    {
        ASSERT_EQ(MakeFolder(dir_ + "/vierfall"), "");
        std::ofstream(dir_ + "/vierfall/vierfall.conf") << "difficulty = custom\nboard = 2 1 1 3\nkinds = 12\n";
        ScoreEntry e;
        e.key.dim[0] = 2;
        e.key.dim[1] = 1;
        e.key.dim[2] = 1;
        e.key.dim[3] = 3;
        e.key.kinds = {12};
        e.pieces = 4;
        e.millis = 4000;
        e.when = 1700000000;
        e.name = "Ann";
        ASSERT_EQ(MakeFolder(ReplayFolder()), "");  // and the folder of the table
        ASSERT_TRUE(AddToScoreFile(ScorePath(), {e}).written);
        std::ofstream(ReplayFolder() + "/" + KeptReplayName(e.when, e.layers, e.pieces, e.millis)) << replay;
    }
    std::vector<std::string> old_;
};

// What a key the window hands on prints.
std::string Printed(unsigned char key)
{
    testing::internal::CaptureStdout();
    fakegl::Registered().keyboard(key, 0, 0);
    return testing::internal::GetCapturedStdout();
}

// The watching's "." (one event) until done(), 40 times at most.
void StepUntil(bool (*done)())
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 40 && !done(); i++)
        fakegl::Registered().keyboard('.', 0, 0);
    testing::internal::GetCapturedStdout();
}

// Left at its end the replay's summary line has the file's time, as -REPLAY's has;
// left before its end, the time so far.
TEST_F(BestGamesTest, AWatchedReplaysSummaryHasTheFilesTimeAtItsEndAndTheTimeSoFarBefore)
{
    ASSERT_NO_FATAL_FAILURE(Keep(kLostGame));
    StartUp({"-PLAY"});
    SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    SpecialKeyboard(GLUT_KEY_DOWN, 0, 0);
    Printed(13);  // Best games, on the kept game
    ASSERT_EQ(Printed(13), "");  // watched
    StepUntil(PlayGameIsOver);
    ASSERT_TRUE(PlayGameIsOver());
    fakegl::elapsedMs += 2000;  // the game-over screen's first second takes no key
    std::string out = Printed(13);
    EXPECT_EQ(out, "Game Over, Man!\nLayers removed: 0, level: 0, pieces: 4, time: 0:04\n");

    ASSERT_EQ(Printed(13), "");  // Best games again, on the game: watched again
    StepUntil([] { return PiecesLaid() == 2; });
    ASSERT_EQ(PiecesLaid(), 2);
    out = Printed(27);
    EXPECT_EQ(out, "Thanks for playing\nLayers removed: 0, level: 0, pieces: 2, time: 0:01\n");
}

}  // namespace
