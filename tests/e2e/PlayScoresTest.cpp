// -PLAY's table of the best games in the real game: games entered one after another in
// one process and in a second one, the table on the game-over screen and from
// -SCORES, and the endings by signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "HighScores.h"
#include "ScoreFile.h"
#include "Stats.h"
#include "DataHome.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// A data directory of the test's own, and the game started with it.
class PlayScoresTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.Path().empty());
        data_ = dir_.Path();
        path_ = data_ + "/vierfall/scores";
    }
    void TearDown() override { EXPECT_TRUE(dir_.Remove()); }

    std::unique_ptr<e2e::Process> Launch(const std::vector<std::string>& args, e2e::XDriver& x, Window* w)
    {
        std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data_, e2e::VierfallBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        std::unique_ptr<e2e::Process> game = e2e::Process::Spawn(argv, &error);
        EXPECT_TRUE(game) << error;
        if (game) {
            const char* display = std::getenv("DISPLAY");
            EXPECT_TRUE(display);
            WaitGameOn(x, display ? display : "", *game, w);
            x.Focus(*w);
        }
        return game;
    }

    std::vector<ScoreEntry> Kept() { return ReadScoreFile(path_).parsed.entries; }

    // Waits until the file holds n games.
    bool WaitKept(size_t n)
    {
        for (int i = 0; i < 200; i++) {
            if (Kept().size() == n)
                return true;
            Pause(50);
        }
        return false;
    }

    TempDir dir_{"vierfall-e2e-play"};
    std::string data_, path_;
};

// The game-over panel's lines of text, top to bottom, each 'B' when drawn bright
// (the HUD's yellow) and 'L' when light grey: found inside the panel's grey frame.
std::string PanelLines(const e2e::Image& img)
{
    auto frame = [&](int x, int y) { return img.At(x, y) == e2e::Rgb{153, 153, 153}; };
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < img.height; y++) {
        int run = 0;
        for (int x = 0; x < img.width; x++) {
            run = frame(x, y) ? run + 1 : 0;
            if (run >= 200) {
                if (top < 0) {
                    top = y;
                    right = x;
                    while (right + 1 < img.width && frame(right + 1, y))
                        right++;
                    left = right;
                    while (left > 0 && frame(left - 1, y))
                        left--;
                }
                bottom = y;
                break;
            }
        }
    }
    if (top < 0 || bottom - top < 20)
        return "";
    std::string lines;
    bool inLine = false;
    bool bright = false;
    for (int y = top + 2; y < bottom - 1; y++) {
        bool light = false, yellow = false;
        for (int x = left + 2; x < right - 1; x++) {
            e2e::Rgb c = img.At(x, y);
            if (c.r >= 230 && c.g >= 190 && c.g <= 235 && c.b <= 110)
                yellow = true;
            else if (c.r >= 180 && c.r == c.g && c.g == c.b)
                light = true;
        }
        if (light || yellow) {
            inLine = true;
            bright = bright || yellow;
        } else if (inLine) {
            lines += bright ? 'B' : 'L';
            inLine = false;
            bright = false;
        }
    }
    return lines;
}

// Waits until the window shows the panel with these lines; the last lines seen.
std::string WaitPanel(e2e::XDriver& x, Window w, const std::string& lines)
{
    std::string seen;
    for (int i = 0; i < 100; i++) {
        seen = PanelLines(x.Capture(w));
        if (seen == lines)
            return seen;
        Pause(50);
    }
    return seen;
}

// The two lines of a game lost with no layer removed, its pieces and its time as the
// table keeps them.
std::string Lost(const ScoreEntry& e)
{
    return "Game Over, Man!\nLayers removed: 0, level: 0, pieces: " + std::to_string(e.pieces) +
           ", time: " + ClockText(static_cast<long>(e.millis)) + "\n";
}

const std::vector<std::string> kGame = {"-PLAY", "-DIM", "4", "4", "4", "4", "-MYPIECES", "1", "4",
                                        "-FALLTIME", "0", "1000"};

TEST_F(PlayScoresTest, GamesInOneProcessAndAnotherInTheTableOnScreenAndFromScores)
{
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch(kGame, x, &w);
    ASSERT_TRUE(game);
    // Pieces of one kind fall at once: the game is lost soon, always after as many
    // pieces, so the next games tie with it and rank after it.
    ASSERT_TRUE(WaitKept(1)) << game->Stdout() << game->Stderr();
    // Game over, its two figure lines, New best, the configuration, the heading, the
    // game bright, R to watch it, the keys.
    EXPECT_EQ(WaitPanel(x, w, "BLLBLLBLB"), "BLLBLLBLB");
    WaitOutGameOversFirstSecond();
    x.Key(XK_n);
    x.Sync();
    ASSERT_TRUE(WaitKept(2)) << game->Stdout() << game->Stderr();
    EXPECT_EQ(WaitPanel(x, w, "BLLLLLBLB"), "BLLLLLBLB") << "the second game, second";
    WaitOutGameOversFirstSecond();
    x.Key(XK_Escape);
    x.Sync();
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe();
    EXPECT_EQ(game->Stderr(), "");
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    // Each game's two lines, its time as the table keeps it, however long the game took.
    std::string pairs = Lost(kept[0]) + Lost(kept[1]);
    std::string out = game->Stdout();
    ASSERT_GE(out.size(), pairs.size());
    EXPECT_EQ(out.substr(out.size() - pairs.size()), pairs);
    EXPECT_EQ(kept[1].pieces, kept[0].pieces);

    e2e::XDriver x2;
    game = Launch(kGame, x2, &w);
    ASSERT_TRUE(game);
    ASSERT_TRUE(WaitKept(3)) << game->Stdout() << game->Stderr();
    EXPECT_EQ(WaitPanel(x2, w, "BLLLLLLBLB"), "BLLLLLLBLB") << "the game of the second process, third";
    x2.CloseWindow(w);
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe();

    std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "XDG_DATA_HOME=" + data_,
                                     e2e::VierfallBinary(), "-SCORES"};
    argv.insert(argv.end(), kGame.begin() + 1, kGame.end());
    std::string error;
    std::unique_ptr<e2e::Process> scores = e2e::Process::Spawn(argv, &error);
    ASSERT_TRUE(scores) << error;
    ASSERT_TRUE(scores->WaitExit(Millis(10000)));
    EXPECT_TRUE(scores->Exit().exited && scores->Exit().code == 0);
    kept = Kept();
    ASSERT_EQ(kept.size(), 3u);
    std::string rows = "Best games on 4x4x4x4, kinds 4, -FALLTIME 0 1000\n" + HeadingRow() + "\n";
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(kept[static_cast<size_t>(i)].pieces, kept[0].pieces);
        rows += RowText(i + 1, kept[static_cast<size_t>(i)]) + "\n";
    }
    EXPECT_EQ(scores->Stdout(), rows);
    EXPECT_LE(kept[0].when, kept[1].when);
    EXPECT_LE(kept[1].when, kept[2].when);
}

// A way to leave a game in play: a key, the window's close, or a signal (0: none).
struct EndingCase {
    const char* name;
    KeySym key;
    bool close;
    int sig;
    int status;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c)
{
    return out << c.name;
}

class PlayEndingTest : public PlayScoresTest, public testing::WithParamInterface<EndingCase> {};

// However a game with a piece laid down is left, it is entered, and its closing and
// summary lines end the output; a signal ends it as closing the window does, with the
// signal's usual status.
TEST_P(PlayEndingTest, KeepsTheGameAndPrintsItsTwoLines)
{
    const EndingCase& c = GetParam();
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch({"-PLAY", "-NOFALL"}, x, &w);
    ASSERT_TRUE(game);
    x.Key(XK_space);
    ASSERT_FALSE(x.Redrawn(w).Empty());  // the piece laid down
    if (c.sig)
        ASSERT_EQ(kill(game->Pid(), c.sig), 0);
    else if (c.close)
        x.CloseWindow(w);
    else
        x.Key(c.key);
    x.Sync();
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == c.status) << game->Exit().Describe();
    EXPECT_EQ(game->Stderr(), "");
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].pieces, 1);
    std::string out = game->Stdout();
    std::string closing = "Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: " +
                          ClockText(static_cast<long>(kept[0].millis)) + "\n";
    size_t at = out.find(closing);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.size(), at + closing.size()) << "the two lines end the output";
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayEndingTest,
                         testing::Values(EndingCase{"Escape", XK_Escape, false, 0, 0},
                                         EndingCase{"close", 0, true, 0, 0},
                                         EndingCase{"SIGTERM", 0, false, SIGTERM, 128 + SIGTERM},
                                         EndingCase{"SIGINT", 0, false, SIGINT, 128 + SIGINT},
                                         EndingCase{"SIGHUP", 0, false, SIGHUP, 128 + SIGHUP}));

// On the game-over screen the game is entered already: a signal prints the lost
// game's two lines and enters nothing more.
TEST_F(PlayScoresTest, SignalOnTheGameOverScreen)
{
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch(kGame, x, &w);
    ASSERT_TRUE(game);
    ASSERT_TRUE(WaitKept(1)) << game->Stdout() << game->Stderr();
    ASSERT_EQ(kill(game->Pid(), SIGINT), 0);
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().exited && game->Exit().code == 128 + SIGINT) << game->Exit().Describe();
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    std::string pair = Lost(kept[0]);
    std::string out = game->Stdout();
    ASSERT_GE(out.size(), pair.size());
    EXPECT_EQ(out.substr(out.size() - pair.size()), pair);
    EXPECT_EQ(out.find("Game Over, Man!"), out.size() - pair.size()) << "one pair";
}

TEST_F(PlayScoresTest, WithoutPlayASignalEndsTheGameAsBefore)
{
    e2e::XDriver x;
    Window w = 0;
    std::unique_ptr<e2e::Process> game = Launch({"-HUD", "-NOFALL"}, x, &w);
    ASSERT_TRUE(game);
    x.Key(XK_space);
    ASSERT_FALSE(x.Redrawn(w).Empty());  // the piece laid down
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    ASSERT_TRUE(game->WaitExit(Millis(15000)));
    EXPECT_TRUE(game->Exit().signaled && game->Exit().signal == SIGTERM) << game->Exit().Describe();
    EXPECT_EQ(game->Stdout().find("Thanks for playing"), std::string::npos);
    struct stat st {};
    EXPECT_NE(stat((data_ + "/vierfall").c_str(), &st), 0);
}

}  // namespace
