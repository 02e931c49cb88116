// Replays in the real game: a game recorded with -RECORD and played again with
// -REPLAY ends with the same closing and summary lines and the same last picture;
// every option that changes the model replays the same; a changed landing stops the
// replay with the line that differs; a file that is not a replay is refused before
// any window.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const char kReplayOver[] = "The replay has come to its end";

class ReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vierfall-e2e-replay.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/game.replay";
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    static void Keys(e2e::Game& g, const std::vector<KeySym>& keys)
    {
        for (KeySym k : keys) {
            g.X().Key(k);
            // Done before the next key; or the game has ended meanwhile (a replay that
            // comes to a lost game's end, a game lost by falling), and its window with it.
            if (g.X().Redrawn(g.Win()).Empty()) {
                ASSERT_TRUE(g.WaitExit(Millis(15000))) << "no frame after a key, and the game goes on";
                return;
            }
        }
    }

    // Plays the replay of file_ at x8 to its end; the picture there and the output.
    void WatchToTheEnd(e2e::Game& g, e2e::Image* last)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(g, {"-REPLAY", file_}));
        Keys(g, {XK_plus, XK_plus, XK_plus});
        ASSERT_TRUE(g.Proc().WaitForStdout(kReplayOver, Millis(60000))) << g.Stdout() << g.Stderr();
        if (last)
            *last = g.X().Redrawn(g.Win());
        g.X().Key(XK_Escape);
        g.X().Sync();
        ASSERT_TRUE(g.WaitExit(Millis(15000)));
        EXPECT_TRUE(g.Exit().exited && g.Exit().code == 0) << g.Exit().Describe() << g.Stderr();
        EXPECT_EQ(g.Stderr(), "");
    }

    // Records into file_ a game of three drops on a column of four cells, ended by
    // Escape, and reads back its text, for a test to cut or change.
    void RecordThreeDrops(std::string* text)
    {
        {
            e2e::Game g;
            ASSERT_NO_FATAL_FAILURE(
                StartGame(g, {"-NOFALL", "-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12", "-RECORD", file_}));
            Keys(g, {XK_space, XK_space, XK_space});
            g.X().Key(XK_Escape);
            g.X().Sync();
            ASSERT_TRUE(g.WaitExit(Millis(15000)));
        }
        *text = Contents(file_);
    }

    // The number of whole lines of text before the one that at is on.
    static int LinesBefore(const std::string& text, size_t at)
    {
        size_t start = text.rfind('\n', at);
        if (start == std::string::npos)
            return 0;
        return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(start) + 1, '\n'));
    }

    std::string dir_;
    std::string file_;
};

// A scripted game without falling, paused at the end so that the clock and the
// picture stand still; the pointer stays at the centre, so the views do not turn.
TEST_F(ReplayTest, AReplayedGameEndsWithTheSameLinesAndTheSamePicture)
{
    e2e::Image recorded;
    std::string recordedOut;
    {
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(
            StartGame(g, {"-NOFALL", "-HUD", "-DIM", "4", "4", "4", "12", "-RECORD", file_}));
        Keys(g, {XK_Right, XK_Up, XK_q, XK_space, XK_6, XK_w, XK_space, XK_F8, XK_Left, XK_y,
                 XK_space, XK_Down, XK_3, XK_space});
        g.X().Click(g.Win(), 492, 492, 2);  // the middle button's pause
        recorded = g.X().Redrawn(g.Win());
        g.X().Key(XK_Escape);
        g.X().Sync();
        ASSERT_TRUE(g.WaitExit(Millis(15000)));
        recordedOut = g.Stdout();
    }
    std::string text = Contents(file_);
    EXPECT_EQ(text.compare(0, 18, "vierfall-replay 1\n"), 0) << text;
    EXPECT_NE(text.find("\noption -NOFALL -HUD -DIM 4 4 4 12 -RECORD " + file_ + "\n"), std::string::npos) << text;
    for (const char* event : {" replace 8\n", " pause\n", " turn 0 1 +\n", " move 0 +\n", " drop\n"})
        EXPECT_NE(text.find(event), std::string::npos) << event << " missing in\n" << text;
    EXPECT_NE(text.find(" end Thanks for playing\n"), std::string::npos) << text;

    e2e::Game w;
    e2e::Image watched;
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd(w, &watched));
    EXPECT_EQ(LastLines(w.Stdout(), 2), LastLines(recordedOut, 2));
    EXPECT_NE(LastLines(recordedOut, 1).find("pieces: 5,"), std::string::npos) << recordedOut;
    EXPECT_EQ(watched.CountDifferent(recorded), 0);
    if (HasFailure()) {
        recorded.SavePng("replay-recorded.png");
        watched.SavePng("replay-watched.png");
    }
}

struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<KeySym> keys;  // played after the start
    int playMs;                // then Escape, unless the game has ended
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c)
{
    return os << c.name;
}

class ReplayOptionTest : public ReplayTest, public testing::WithParamInterface<OptionCase> {};

// Each option that changes the model: the replay gives the recorded game's closing
// line and summary.
TEST_P(ReplayOptionTest, ReplaysToTheSameEnd)
{
    const OptionCase& c = GetParam();
    std::string recordedOut;
    {
        e2e::Game g;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-HUD", "-RECORD", file_});
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        Keys(g, c.keys);
        if (!g.WaitExit(Millis(c.playMs))) {
            g.X().Key(XK_Escape);
            g.X().Sync();
            ASSERT_TRUE(g.WaitExit(Millis(15000)));
        }
        recordedOut = g.Stdout();
        ASSERT_EQ(g.Stderr(), "");
    }
    e2e::Game w;
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd(w, nullptr));
    EXPECT_EQ(LastLines(w.Stdout(), 2), LastLines(recordedOut, 2)) << Contents(file_).substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ReplayOptionTest,
    testing::Values(
        // Every piece fills a layer: a land line with a layer each time, and speed-ups.
        OptionCase{"LayersGoAndTheFallSpeedsUp", {"-DIM", "1", "1", "1", "4", "-MYPIECES", "1", "12", "-FALLTIME",
                                                  "0", "60000"}, {XK_space, XK_space}, 2500},
        // Lost by falling alone: the end is the model's own.
        OptionCase{"LostByFalling", {"-DIM", "2", "1", "1", "3", "-MYPIECES", "1", "12", "-FALLTIME", "0",
                                     "50000"}, {}, 8000},
        OptionCase{"NoFallDropsAndFallingSwitched", {"-NOFALL", "-DIM", "2", "2", "1", "4", "-MYPIECES", "2", "11",
                                                     "12"}, {XK_space, XK_Right, XK_space, XK_p, XK_space, XK_q, XK_p, XK_space}, 1500},
        OptionCase{"ThePiecesOfMyPieces", {"-MYPIECES", "3", "8", "9", "10", "-FALLTIME", "0", "200000"},
                   {XK_Left, XK_a, XK_space, XK_F3, XK_r, XK_space}, 2500},
        OptionCase{"TheComputerPlays", {"-AUTOPLAY", "0", "-DIM", "3", "3", "1", "6", "-MYPIECES", "2", "11", "12"},
                   {}, 2500},
        OptionCase{"TheComputerPlaysAtItsPace", {"-AUTOPLAY", "30", "-FALLTIME", "0", "300000"}, {}, 3000},
        OptionCase{"TheHintDealsAhead", {"-HINT", "-DIM", "3", "3", "3", "5", "-FALLTIME", "0", "150000"},
                   {XK_space, XK_6, XK_space, XK_e, XK_space}, 2500}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, AChangedLandingStopsTheReplayAtItsLine)
{
    std::string text;
    ASSERT_NO_FATAL_FAILURE(RecordThreeDrops(&text));
    size_t land = text.find(" land 1\n");
    ASSERT_NE(land, std::string::npos) << text;
    int line = LinesBefore(text, land) + 1;
    text.replace(land, 8, " land 0\n");
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;

    // The landings of a burst of drops come within milliseconds of the start: the
    // replay may stop before its window has shown a frame.
    e2e::Game w;
    std::string error;
    ASSERT_TRUE(w.Launch({"-REPLAY", file_}, &error)) << error;
    ASSERT_TRUE(w.WaitExit(Millis(15000)));
    EXPECT_TRUE(w.Exit().exited && w.Exit().code == 1) << w.Exit().Describe();
    EXPECT_EQ(w.Stderr(), "***Error: the replay differs at line " + std::to_string(line) +
                              ": land 0 expected, 1 layer was removed\n");
    EXPECT_EQ(w.Stdout().find("Thanks for playing"), std::string::npos) << w.Stdout();
}

struct BadFile {
    const char* name;
    std::string text;  // what the file holds; empty: no file
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const BadFile& c)
{
    return os << c.name;
}

class ReplayRefusedTest : public ReplayTest, public testing::WithParamInterface<BadFile> {};

// One error line naming the line, status 1, and nothing printed before it: the banner
// comes before the window, so the program stopped before either.
TEST_P(ReplayRefusedTest, BeforeAnyWindow)
{
    if (!GetParam().text.empty())
        std::ofstream(file_, std::ios::binary) << GetParam().text;
    std::string error;
    std::unique_ptr<e2e::Process> p = e2e::Process::Spawn({e2e::VierfallBinary(), "-REPLAY", file_}, &error);
    ASSERT_TRUE(p) << error;
    ASSERT_TRUE(p->WaitExit(Millis(15000)));
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 1) << p->Exit().Describe();
    EXPECT_EQ(p->Stderr(), "***Error: " + file_ + ": " + GetParam().error + "\n");
    EXPECT_EQ(p->Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayRefusedTest,
    testing::Values(BadFile{"GarbageLine", "vierfall-replay 1\noption\n0 deal 1\n12 drop\nhello there\n",
                            "line 5: the time is not a number of milliseconds"},
                    BadFile{"NotAReplay", "# my notes\n", "line 1: not a replay (it does not start with "
                                                          "\"vierfall-replay 1\")"},
                    BadFile{"AKindTheOptionsDoNotDeal", "vierfall-replay 1\noption -MYPIECES 1 4\n0 deal 4\n5 drop\n5 deal 5\n",
                            "line 5: kind 5 is not among the kinds the options deal"},
                    BadFile{"ABoardTheGameDoesNotAllow", "vierfall-replay 1\noption -DIM 4 4 4 0\n",
                            "line 2: a board of -DIM 4 4 4 0 is not allowed"},
                    BadFile{"NoFile", "", "cannot be read (No such file or directory)"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Options that do not go with a replay: one error line, status 1, before the banner
// and any window, and the file left as it is.
TEST_F(ReplayTest, TheLessonsGoWithNeitherARecordingNorAReplay)
{
    const std::string text = "vierfall-replay 1\noption\n0 deal 3\n";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-REPLAY", file_, "-LEARN"},
         "-REPLAY and -LEARN do not go together (the lessons of -LEARN are not replays)"},
        {{"-LEARN", "-REPLAY", file_},
         "-REPLAY and -LEARN do not go together (the lessons of -LEARN are not replays)"},
        {{"-RECORD", file_, "-LEARN"}, "the lessons of -LEARN are not recorded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
        std::vector<std::string> argv = {e2e::VierfallBinary()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(argv, &error);
        ASSERT_TRUE(p) << error;
        ASSERT_TRUE(p->WaitExit(Millis(15000)));
        EXPECT_TRUE(p->Exit().exited && p->Exit().code == 1) << p->Exit().Describe();
        EXPECT_EQ(p->Stderr(), "***Error: " + c.error + "\n");
        EXPECT_EQ(p->Stdout(), "");
        EXPECT_EQ(Contents(file_), text);
    }
}

// A full disk cuts the recording in the middle of a line ("3066 " and no newline):
// the file plays to its last whole event, as one cut by a crash does.
TEST_F(ReplayTest, AFileCutInTheMiddleOfALinePlaysToItsLastEvent)
{
    std::string text;
    ASSERT_NO_FATAL_FAILURE(RecordThreeDrops(&text));
    size_t end = text.find(" end Thanks for playing\n");
    ASSERT_NE(end, std::string::npos) << text;
    int lines = LinesBefore(text, end);
    ASSERT_GT(lines, 8) << text;  // the drops, their deals and their land lines
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text.substr(0, end + 1);

    e2e::Game w;
    ASSERT_NO_FATAL_FAILURE(StartGame(w, {"-REPLAY", file_}));
    Keys(w, {XK_plus, XK_plus, XK_plus});
    std::string over = std::string(kReplayOver) + " (line " + std::to_string(lines) + "): Escape quits";
    ASSERT_TRUE(w.Proc().WaitForStdout(over, Millis(60000))) << w.Stdout() << w.Stderr();
    w.X().Key(XK_Escape);
    w.X().Sync();
    ASSERT_TRUE(w.WaitExit(Millis(15000)));
    EXPECT_TRUE(w.Exit().exited && w.Exit().code == 0) << w.Exit().Describe();
    EXPECT_EQ(w.Stderr(), "");
    EXPECT_EQ(LastLines(w.Stdout(), 1), "Thanks for playing\n");
}

// The window once two captures a little apart agree.
e2e::Image Settled(e2e::Game& g)
{
    e2e::Image last = g.X().Capture(g.Win());
    for (int i = 0; i < 100; i++) {
        Pause(50);
        e2e::Image now = g.X().Capture(g.Win());
        if (!now.Empty() && now.CountDifferent(last) == 0)
            return now;
        last = now;
    }
    ADD_FAILURE() << "the picture never settled";
    return last;
}

// The window once it differs from before, settled.
e2e::Image Changed(e2e::Game& g, const e2e::Image& before)
{
    for (int i = 0; i < 250; i++) {
        e2e::Image now = g.X().Capture(g.Win());
        if (!now.Empty() && now.CountDifferent(before) > 40)
            return Settled(g);
        Pause(20);
    }
    ADD_FAILURE() << "the picture did not change";
    return before;
}

// An event 2^32 ms after the last one (at x1, or 2^30 ms at x1/4) is 49.7 days away:
// the watch still waits for it, its line at the foot ("paused" once Space holds it),
// until a step takes it.
TEST_F(ReplayTest, AWaitOfWeeksIsWaitedUntilAStepTakesItsEvent)
{
    const struct {
        const char* ms;
        int slower;  // "-" pressed so often
    } cases[] = {{"4294967296", 0}, {"1073741824", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        std::ofstream(file_, std::ios::binary | std::ios::trunc)
            << "vierfall-replay 1\noption -NOFALL\n0 deal 3\n" << c.ms << " end Thanks for playing\n";
        e2e::Game w;
        ASSERT_NO_FATAL_FAILURE(StartGame(w, {"-REPLAY", file_}));
        e2e::Image shown = Settled(w);
        for (int i = 0; i < c.slower; i++) {
            Keys(w, {XK_minus});
            shown = Changed(w, shown);  // the speed at the foot
        }
        Keys(w, {XK_space});
        Changed(w, shown);
        Keys(w, {XK_period});
        ASSERT_TRUE(w.Proc().WaitForStdout(std::string(kReplayOver) + " (line 4)", Millis(15000)))
            << w.Stdout() << w.Stderr();
        w.X().Key(XK_Escape);
        w.X().Sync();
        ASSERT_TRUE(w.WaitExit(Millis(15000)));
        EXPECT_TRUE(w.Exit().exited && w.Exit().code == 0) << w.Exit().Describe();
        EXPECT_EQ(w.Stderr(), "");
    }
}

TEST_F(ReplayTest, ARecordingNeverOverwritesAFileThatIsNotAReplay)
{
    std::ofstream(file_, std::ios::binary) << "my notes\n";
    std::string error;
    std::unique_ptr<e2e::Process> p = e2e::Process::Spawn({e2e::VierfallBinary(), "-RECORD", file_}, &error);
    ASSERT_TRUE(p) << error;
    ASSERT_TRUE(p->WaitExit(Millis(15000)));
    EXPECT_TRUE(p->Exit().exited && p->Exit().code == 1) << p->Exit().Describe();
    EXPECT_EQ(p->Stderr(), "***Error: " + file_ + ": holds something other than a replay and is left as it is\n");
    EXPECT_EQ(Contents(file_), "my notes\n");
}

// vierfall-bot's games, written as replays, play in the game to the bot's own count of
// pieces and layers.
TEST_F(ReplayTest, TheBotsGamesReplayInTheGame)
{
    std::string bin = e2e::VierfallBinary();
    std::string bot = bin.substr(0, bin.rfind('/')) + "/vierfall-bot";
    std::string error;
    std::unique_ptr<e2e::Process> p = e2e::Process::Spawn(
        {bot, "--games", "1", "--first-seed", "3", "--cap", "40", "--dim", "2", "2", "1", "3", "--pieces", "11,12",
         "--record", dir_},
        &error);
    ASSERT_TRUE(p) << error;
    ASSERT_TRUE(p->WaitExit(Millis(30000)));
    ASSERT_TRUE(p->Exit().exited && p->Exit().code == 0) << p->Stderr();
    long pieces = -1, layers = -1;
    ASSERT_EQ(std::sscanf(p->Stdout().c_str(), "seed 3 pieces %ld layers %ld", &pieces, &layers), 2) << p->Stdout();
    EXPECT_GT(layers, 0);
    file_ = dir_ + "/seed-3.replay";
    e2e::Game w;
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd(w, nullptr));
    std::string summary = LastLines(w.Stdout(), 1);
    EXPECT_EQ(summary.compare(0, summary.find(", time"), "Layers removed: " + std::to_string(layers) + ", level: 0, pieces: " +
                                                           std::to_string(pieces)),
              0)
        << summary;
}

}  // namespace
