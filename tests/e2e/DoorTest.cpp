// The front door of -PLAY in the real program: the still title screen and its Quit,
// the difficulties chosen by Enter and remembered in the settings file, the file's
// keys obeyed and its bad lines warned of, the game-over screen's way back to the
// menu, the turned start views, and the pause when another window takes the focus.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "ScoreFile.h"
#include "Scores.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// What the game prints after its banner.
std::string AfterBanner(const std::string& out)
{
    size_t at = out.find("see the README file.\n\n");
    return at == std::string::npos ? out : out.substr(at + 22);
}

// The settings file of the test's own, and the game started with it.
class DoorTest : public HomeGameTest {
protected:
    void SetUp() override
    {
        HomeGameTest::SetUp();
        conf_ = dir_ + "/config/vierfall/vierfall.conf";
    }

    void WriteConf(const std::string& text)
    {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(conf_) << text;
    }

    void ExpectEnd(const std::string& printed)
    {
        ASSERT_TRUE(game_->WaitExit(Millis(15000))) << game_->Stdout() << game_->Stderr();
        EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
        EXPECT_EQ(game_->Stderr(), "");
        EXPECT_EQ(AfterBanner(game_->Stdout()), printed);
    }

    std::vector<ScoreEntry> Kept() { return ReadScoreFile(dir_ + "/data/vierfall/scores").parsed.entries; }

    // Escape in a game that the title screen started opens the pause menu; Up from Go
    // on is its Quit, which Enter chooses.
    void QuitFromPauseMenu()
    {
        Key(XK_Escape);
        Key(XK_Up);
        Key(XK_Return);
    }

    std::string conf_;
};

// The first start writes the whole settings file; the title screen draws nothing more
// while nobody acts; Quit (Up from Play) prints only its line and enters no game.
TEST_F(DoorTest, TitleScreenStaysStillAndQuitSaysOnlyThanks)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    EXPECT_EQ(x_.Title(win_), "Vierfall");
    e2e::Image title = Settled();
    x_.WatchFrames(win_);
    long drawn = x_.Frames();
    // A clock or a fall would have drawn by the end of this look.
    EXPECT_FALSE(x_.WaitFrames(drawn, Millis(2500))) << "a frame drawn while nobody acts";
    EXPECT_EQ(x_.Capture(win_).CountDifferent(title), 0);
    std::string conf = Contents(conf_);
    for (const char* line : {"difficulty = classic\n", "views = turned\n", "pause-when-away = yes\n",
                             "key.drop = space\n", "key.move-2-plus = 9 Prior\n", "key.pause = b\n"})
        EXPECT_NE(conf.find(line), std::string::npos) << line << " in\n" << conf;

    Key(XK_Up);
    e2e::Image onQuit = Changed(title);
    EXPECT_GT(onQuit.CountDifferent(title), 40);
    EXPECT_GT(x_.Frames(), drawn) << "the frames of a key are seen";
    Key(XK_Return);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
    EXPECT_TRUE(Kept().empty());
}

// A signal on the title screen ends it as Quit does, with the signal's status; so
// does the window's closing, with 0.
TEST_F(DoorTest, SignalOrCloseOnTheTitleScreenEndsWithItsOneLine)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    Settled();
    ASSERT_EQ(kill(game_->Pid(), SIGTERM), 0);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 143) << game_->Exit().Describe();
    EXPECT_EQ(AfterBanner(game_->Stdout()), "Thanks for playing\n");
    x_.WaitWindowGone(e2e::kGameTitle, Millis(5000));

    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    Settled();
    x_.CloseWindow(win_);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
    EXPECT_TRUE(Kept().empty());
}

// Enter, Enter, Enter: Play, Classic (highlighted the first time), and into the game;
// the game dropped once and left goes into Classic's table.
TEST_F(DoorTest, EnterEnterEnterPlaysClassic)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);
    e2e::Image list = Changed(title);
    Key(XK_Return);
    e2e::Image game = Changed(list);
    Key(XK_Return);
    Key(XK_space);
    Changed(game);
    QuitFromPauseMenu();
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    std::string out = AfterBanner(game_->Stdout());
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "Thanks for playing\n") << out;
    EXPECT_NE(out.find("pieces: 1,"), std::string::npos) << out;
    std::vector<ScoreEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(KeyTitle(kept[0].key), "4x4x4x10, kinds 1 2 3 4 5 6 7 9 10 11 12, -FALLTIME 4 0");
}

// Up to Gentle is remembered: the next start's list comes up on Gentle, and both games
// are the table of -DIM 3 3 3 8.
TEST_F(DoorTest, GentleIsRememberedAndItsGamesAreTheTableOfItsCommandLine)
{
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
        e2e::Image title = Settled();
        Key(XK_Return);
        e2e::Image list = Changed(title);
        if (run == 0)
            Key(XK_Up);
        Key(XK_Return);
        Changed(list);
        Key(XK_space);
        QuitFromPauseMenu();
        ASSERT_TRUE(game_->WaitExit(Millis(15000)));
        EXPECT_NE(Contents(conf_).find("difficulty = gentle\n"), std::string::npos);
    }
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "XDG_DATA_HOME=" + dir_ + "/data",
                                     "XDG_CONFIG_HOME=" + dir_ + "/config", e2e::VierfallBinary(), "-SCORES",
                                     "-DIM", "3", "3", "3", "8"};
    std::string error;
    std::unique_ptr<e2e::Process> scores = e2e::Process::Spawn(argv, &error);
    ASSERT_TRUE(scores) << error;
    ASSERT_TRUE(scores->WaitExit(Millis(15000)));
    std::string table = scores->Stdout();
    EXPECT_EQ(table.find("Best games on 3x3x3x8"), 0u) << table;
    EXPECT_NE(table.find("\n   1 "), std::string::npos) << table;
    EXPECT_NE(table.find("\n   2 "), std::string::npos) << table;
}

// A pause key of the file's is obeyed and the old one no longer; two lines the game
// cannot use give one warning each, naming the file and the line, and stay in the file.
TEST_F(DoorTest, FileKeysAreObeyedAndBadLinesWarnedOf)
{
    WriteConf("# mine\nviews = flat\npause-when-away = no\nkey.pause = x\nspeed = 11\nviews = sideways\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL"}));
    e2e::Image playing = Settled();
    Key(XK_b);
    EXPECT_LE(e2e::OffClock(x_.Redrawn(win_), playing), 40) << "b paused";
    Key(XK_x);
    e2e::Image paused = Changed(playing);
    EXPECT_GT(paused.CountDifferent(playing), 1000);
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "***Warning: " + conf_ + " line 5: no setting is named speed; the line is not used\n" +
                                   "***Warning: " + conf_ + " line 6: views must be turned or flat; kept: flat\n");
}

// From the game-over screen M leaves the game (its lines printed) for the title
// screen, whose Escape ends the program.
TEST_F(DoorTest, GameOverMenuKeyGoesBackToTheTitle)
{
    WriteConf("difficulty = custom\nboard = 4 4 4 2\nfall = 0.001\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);
    e2e::Image list = Changed(title);
    Key(XK_Return);  // Custom, remembered
    e2e::Image custom = Changed(list);
    Key(XK_Return);  // Play, highlighted
    Changed(custom);
    // The lost game is entered in the table as its game-over screen comes up.
    for (int i = 0; i < 200 && Kept().empty(); i++)
        Pause(50);
    WaitOutGameOversFirstSecond();
    e2e::Image asking = Settled();
    Key(XK_Return);  // the first game is a new best: its name kept
    e2e::Image over = Changed(asking);
    Key(XK_m);
    e2e::Image back = Changed(over);
    EXPECT_LE(back.CountDifferent(title), 40) << "the title screen again";
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    std::string out = AfterBanner(game_->Stdout());
    EXPECT_EQ(out.find("Game Over, Man!\nLayers removed: 0"), 0u) << out;
    EXPECT_EQ(out.substr(out.size() - 20), "\nThanks for playing\n") << out;
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(KeyTitle(Kept()[0].key).substr(0, 8), "4x4x4x2,");
}

// The lessons started from the title screen: Escape after the last one goes back to
// the title screen (the lessons' game ends with its closing lines, the program goes
// on: its window still answers), which Up brings back to its first picture; Escape
// there ends the program.
TEST_F(DoorTest, EscapeAfterTheLessonsGoesBackToTheTitle)
{
    WriteConf("views = flat\npause-when-away = no\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Down);
    e2e::Image learn = Changed(title);
    Key(XK_Return);  // Learn to play
    ASSERT_TRUE(game_->WaitForStdout("Lesson 1: Along axis 0\n", Millis(15000))) << game_->Stdout();
    for (int i = 0; i < 9; i++)
        Key(XK_Tab);
    ASSERT_TRUE(game_->WaitForStdout("You are ready\n", Millis(15000))) << game_->Stdout();
    e2e::Image ready = Settled();
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitForStdout("You are ready\nThanks for playing\nLayers removed: 0", Millis(15000)))
        << game_->Stdout();
    e2e::Image back = Changed(ready);
    EXPECT_LE(back.CountDifferent(learn), 40) << "not the title screen, Learn to play highlighted";
    Key(XK_Up);
    EXPECT_LE(Changed(back).CountDifferent(title), 40) << "not the title screen";
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    std::string out = AfterBanner(game_->Stdout());
    EXPECT_EQ(out.substr(out.size() - 20), "\nThanks for playing\n") << out;
}

// The names of the replays in folder.
std::vector<std::string> Replays(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(d))
            if (std::string(e->d_name).find(".replay") != std::string::npos)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// The screens before a game are no game: the title screen quit at once, or left after
// Best games and Settings, leaves no replay to count among the kept ones; a game
// played from it leaves its own, which begins with that game.
TEST_F(DoorTest, OnlyAGamePlayedFromTheTitleScreenLeavesAReplay)
{
    const std::string folder = dir_ + "/data/vierfall/replays";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    Settled();
    Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
    EXPECT_EQ(Replays(folder), std::vector<std::string>{});

    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image shown = Settled();
    for (KeySym k : {XK_Down, XK_Down, XK_Return, XK_Escape, XK_Down, XK_Return, XK_Escape}) {
        Key(k);  // to Best games and back, to Settings and back
        shown = Changed(shown);
    }
    Key(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\n"));
    EXPECT_EQ(Replays(folder), std::vector<std::string>{});

    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    shown = Settled();
    Key(XK_Return);
    shown = Changed(shown);
    Key(XK_Return);  // Classic
    shown = Changed(shown);
    Key(XK_space);
    Changed(shown);
    QuitFromPauseMenu();
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    std::vector<std::string> kept = Replays(folder);
    ASSERT_EQ(kept.size(), 1u);
    std::string text = Contents(folder + "/" + kept[0]);
    // A game of -PLAY names the seed it was dealt from.
    const std::string classic = "vierfall-replay 2\noption -PLAY -DIM 4 4 4 10 -KICKS\nseed ";
    EXPECT_EQ(text.compare(0, classic.size(), classic), 0)
        << "the options of Classic, not of the title screen:\n" << text;
    EXPECT_NE(text.find(" drop\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" end Thanks for playing\n"), std::string::npos) << text;
}

// Escape in a game that the title screen started pauses it behind a menu, and nothing
// is printed yet; Escape there goes on; Start again ends the game with its two lines
// and starts one of the same difficulty at once; Quit ends that one with its own two.
TEST_F(DoorTest, EscapeInAGameOfTheTitleScreensOpensThePauseMenu)
{
    const std::string folder = dir_ + "/data/vierfall/replays";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image shown = Settled();
    Key(XK_Return);
    shown = Changed(shown);
    Key(XK_Return);  // Classic
    shown = Changed(shown);
    Key(XK_space);
    e2e::Image playing = Changed(shown);
    Key(XK_Escape);
    e2e::Image menu = Changed(playing);
    EXPECT_GT(menu.CountDifferent(playing), 1000) << "the menu in place of the game";
    EXPECT_EQ(AfterBanner(game_->Stdout()), "") << "no closing line while the menu is up";
    Key(XK_Escape);
    e2e::Image back = Changed(menu);
    EXPECT_LE(e2e::OffClock(back, playing), 40) << "Escape goes on with the game as it was";
    ASSERT_TRUE(game_->Running());

    Key(XK_Escape);
    menu = Changed(back);
    Key(XK_Down);  // Start again
    Key(XK_Return);
    const std::string first = "Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: ";
    for (int i = 0; i < 300 && AfterBanner(game_->Stdout()).find(first) != 0; i++)
        Pause(20);
    EXPECT_EQ(AfterBanner(game_->Stdout()).find(first), 0u) << game_->Stdout();
    ASSERT_TRUE(game_->Running()) << "a new game runs";
    // The new game's record is opened, and its first line written, after the old
    // game's lines are out.
    auto recording = [&]() {
        std::vector<std::string> now = Replays(folder);
        for (const std::string& name : now)
            if (Contents(folder + "/" + name).find('\n') == std::string::npos)
                return false;
        return now.size() >= 2;
    };
    for (int i = 0; i < 300 && !recording(); i++)
        Pause(20);
    std::vector<std::string> kept = Replays(folder);
    ASSERT_EQ(kept.size(), 2u) << "the new game is recorded too";
    for (const std::string& name : kept)
        EXPECT_EQ(Contents(folder + "/" + name).find("vierfall-replay 2\noption -PLAY -DIM 4 4 4 10 -KICKS\nseed "), 0u)
            << name << ": Classic again";

    QuitFromPauseMenu();
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    std::string out = AfterBanner(game_->Stdout());
    size_t second = out.find("\nThanks for playing\nLayers removed: 0, level: 0, pieces: 0, time: ");
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
    ASSERT_EQ(Kept().size(), 1u) << "the game of one piece; the one of none is no game of the table's";
    EXPECT_EQ(Kept()[0].pieces, 1);
}

// Two games that end in the same second with the same layers, pieces and time take the
// same replay name: the second keeps its own under the next free one, and the first's
// stays as it was. The clock stands still for both (libfaketime), so the names meet.
TEST_F(DoorTest, TwoGamesOfTheSameNameKeepTwoReplays)
{
    const char* faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    ASSERT_EQ(access(faketime, R_OK), 0) << "libfaketime is missing (Debian package libfaketime)";
    const std::string folder = dir_ + "/data/vierfall/replays";
    const std::vector<std::string> frozen = {"FAKETIME=2027-01-01 00:00:00", "FAKETIME_NO_CACHE=1",
                                             std::string("LD_PRELOAD=") + faketime};
    std::vector<std::string> texts;
    for (int game = 0; game < 2; game++) {
        ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL", "-DIM", "3", "3", "3", "6"}, frozen));
        Key(XK_Escape);
        ASSERT_NO_FATAL_FAILURE(ExpectEnd("Thanks for playing\nLayers removed: 0, level: 0, pieces: 0, time: 0:00\n"));
        std::vector<std::string> kept = Replays(folder);
        ASSERT_EQ(kept.size(), static_cast<size_t>(game + 1));
        std::sort(kept.begin(), kept.end());
        if (game == 0)
            texts.push_back(Contents(folder + "/" + kept[0]));
    }
    std::vector<std::string> kept = Replays(folder);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"20270101-000000-L0-P0-T0-2.replay", "20270101-000000-L0-P0-T0.replay"}));
    EXPECT_EQ(Contents(folder + "/" + "20270101-000000-L0-P0-T0.replay"), texts[0]) << "the first game's replay";
}

// Settings, Keys: Enter adds a key to an action (5 joins 4 and Left), Delete takes its
// first away (the pause's b, after x joined it: kept in the file, obeyed in the game
// that follows, b no longer); q refused for the drop, which another action has, and
// the drop's only key kept at Delete.
TEST_F(DoorTest, KeysChosenInSettingsAreKeptAndObeyed)
{
    WriteConf("pause-when-away = no\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    auto press = [&](KeySym k, int times) {
        for (int i = 0; i < times; i++)
            Key(k);
    };
    auto waitConf = [&](const std::string& line) {
        for (int i = 0; i < 250 && Contents(conf_).find("\n" + line + "\n") == std::string::npos; i++)
            Pause(20);
        EXPECT_NE(Contents(conf_).find("\n" + line + "\n"), std::string::npos) << line << " in\n" << Contents(conf_);
    };
    press(XK_Down, 3);  // Settings
    Key(XK_Return);
    Key(XK_Return);  // Keys, on the first move
    Key(XK_Return);
    Key(XK_5);
    waitConf("key.move-0-minus = 4 Left 5");
    press(XK_Down, 22);  // the pause, after 8 moves, the drop and 12 turns, falling
    Key(XK_Return);
    Key(XK_x);
    waitConf("key.pause = b x");
    Key(XK_Delete);
    waitConf("key.pause = x");
    press(XK_Up, 14);  // the drop
    Key(XK_Return);
    Key(XK_q);
    Key(XK_Delete);
    Key(XK_Down);  // the first turn: its q goes, after the drop's refusals were handled
    Key(XK_Delete);
    waitConf("key.turn-01-plus = Alt+0 Alt+Right");
    // The drop's keys never changed: the file, which had no line of them, has none now.
    EXPECT_EQ(Contents(conf_).find("key.drop"), std::string::npos) << Contents(conf_);
    press(XK_Escape, 2);  // to Settings, to the title, Settings highlighted
    press(XK_Up, 3);
    e2e::Image back = Settled();
    EXPECT_LE(back.CountDifferent(title), 40) << "the title screen, Play highlighted";
    Key(XK_Return);
    e2e::Image list = Changed(back);
    Key(XK_Return);
    e2e::Image playing = Changed(list);
    Key(XK_b);
    EXPECT_LE(e2e::OffClock(x_.Redrawn(win_), playing), 40) << "b paused";
    Key(XK_x);
    EXPECT_GT(Changed(playing).CountDifferent(playing), 1000) << "x did not pause";
    QuitFromPauseMenu();
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
}

// The game-over screen of a one-layer board, lost by two drops, with the new game's
// key of the settings file.
// The row of the game-over panel's bottom edge: the lowest row below the middle
// whose middle half is all of the edge's grey (0.6); -1 for none.
int PanelBottom(const e2e::Image& image)
{
    for (int y = image.height * 3 / 4; y > image.height / 2; y--) {
        bool edge = true;
        for (int x = image.width / 4; x < image.width * 3 / 4 && edge; x++) {
            e2e::Rgb p = image.At(x, y);
            edge = p.r == p.g && p.g == p.b && p.r >= 150 && p.r <= 155;
        }
        if (edge)
            return y;
    }
    return -1;
}

// The game-over screen names the new game's key as the settings file binds it (the
// panel's last line, its keys, differs between a screen of z and one of x), and that
// key starts the new game.
TEST_F(DoorTest, GameOverNamesTheNewGameKeyAsBound)
{
    std::vector<e2e::Image> over;
    for (const char* key : {"z", "x"}) {
        SCOPED_TRACE(key);
        WriteConf(std::string("pause-when-away = no\nkey.new-game = ") + key + "\n");
        ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-SEED", "1", "-NOFALL", "-DIM", "4", "4", "4", "1", "-MYPIECES", "1", "12"}));
        e2e::Image playing = Settled();
        Key(XK_space);
        Key(XK_space);
        over.push_back(Changed(playing));
        WaitOutGameOversFirstSecond();
        Key(key[0] == 'z' ? XK_z : XK_x);
        Changed(over.back());
        Key(XK_Escape);
        ASSERT_TRUE(game_->WaitExit(Millis(15000)));
        std::string out = AfterBanner(game_->Stdout());
        EXPECT_EQ(out.find("Game Over, Man!\nLayers removed: 0"), 0u) << out;
        EXPECT_NE(out.find("\nThanks for playing\n"), std::string::npos) << out;
    }
    int bottom = PanelBottom(over[0]);
    ASSERT_GT(bottom, 0);
    ASSERT_EQ(PanelBottom(over[1]), bottom);
    // The keys' line, above the edge; the figures above it hold the times, which may differ.
    e2e::Rect keys{"the keys' line", 0, bottom - 26, over[0].width - 1, bottom - 2};
    EXPECT_GT(e2e::Differing(over[0], over[1], keys), 40);
}

// A new best asks for a name, the login offered first; the name typed goes into the
// table and the settings, and is offered the next time.
TEST_F(DoorTest, NewBestAsksForAName)
{
    WriteConf("difficulty = custom\nboard = 4 4 4 2\nfall = 0.001\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);
    e2e::Image list = Changed(title);
    Key(XK_Return);
    e2e::Image custom = Changed(list);
    Key(XK_Return);
    Changed(custom);
    for (int i = 0; i < 200 && Kept().empty(); i++)
        Pause(50);
    ASSERT_EQ(Kept().size(), 1u);
    std::string login = Kept()[0].name;
    WaitOutGameOversFirstSecond();
    e2e::Image asking = Settled();
    for (size_t i = 0; i < login.size(); i++)
        Key(XK_BackSpace);
    for (KeySym k : {XK_a, XK_d, XK_a})
        Key(k);
    Key(XK_Return);
    Changed(asking);
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].name, "ada");
    EXPECT_NE(Contents(conf_).find("\nname = ada\n"), std::string::npos) << Contents(conf_);
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
}

// The brightness of a pixel, 0 to 765.
int Light(const e2e::Image& image, int x, int y)
{
    e2e::Rgb p = image.At(x, y);
    return p.r + p.g + p.b;
}

// The pixels of quadrant q (0 top left, 1 top right, 2 bottom left, 3 bottom right) of
// a square picture that differ between two pictures.
long QuadDifferent(const e2e::Image& a, const e2e::Image& b, int q)
{
    int half = a.width / 2;
    long n = 0;
    for (int y = (q / 2) * half; y < (q / 2 + 1) * half; y++)
        for (int x = (q % 2) * half; x < (q % 2 + 1) * half; x++)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// How far down the screen what lit up moved from what went dark, in quadrant q:
// the mean row of the pixels brighter after less that of the pixels brighter before.
double MovedDown(const e2e::Image& before, const e2e::Image& after, int q)
{
    int half = before.width / 2;
    double lit = 0, litRows = 0, dark = 0, darkRows = 0;
    for (int y = (q / 2) * half; y < (q / 2 + 1) * half; y++)
        for (int x = (q % 2) * half; x < (q % 2 + 1) * half; x++) {
            int d = Light(after, x, y) - Light(before, x, y);
            if (d > 60) {
                lit++;
                litRows += y;
            } else if (d < -60) {
                dark++;
                darkRows += y;
            }
        }
    return lit && dark ? litRows / lit - darkRows / dark : 0;
}

// The views start turned: one layer down moves the piece down the screen in the three
// views with the fall axis, and a move along any axis a view shows moves it there,
// while the view that leaves that axis out stays as it was.
TEST_F(DoorTest, TurnedViewsShowAMoveAlongEveryAxisTheyShow)
{
    WriteConf("pause-when-away = no\n");
    // -SEED 1: each game of -PLAY deals from its own seed; this one's first piece is the
    // one an unseeded random() deals, whose picture the counts below were made with.
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL", "-DIM", "5", "5", "5", "10", "-SEED", "1"}));
    // The quadrants' axes: 3 0 1 top left, 0 1 2 top right, 2 3 0 bottom left, 1 2 3.
    const int kShows[4] = {0xB, 0x7, 0xD, 0xE};
    const struct {
        KeySym key;
        int axis;
    } kMoves[] = {{XK_3, 3}, {XK_6, 0}, {XK_8, 1}, {XK_9, 2}, {XK_3, 3}};
    e2e::Image before = Settled();
    for (const auto& m : kMoves) {
        SCOPED_TRACE("axis " + std::to_string(m.axis));
        Key(m.key);
        e2e::Image after = Changed(before);
        for (int q = 0; q < 4; q++) {
            SCOPED_TRACE("quadrant " + std::to_string(q));
            // A view that leaves the axis out redraws the piece's shading alone (a few
            // hundred pixels); one that shows it moves the piece (thousands).
            long changed = QuadDifferent(before, after, q);
            if (kShows[q] & (1 << m.axis)) {
                EXPECT_GT(changed, 2000);
            } else {
                EXPECT_LT(changed, 1000);
            }
            if (m.axis == 3 && q != 1) {
                EXPECT_GT(MovedDown(before, after, q), 10.0);
            }
        }
        before = after;
    }
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
}

// The mean brightness of the block of picture at (x0, y0) of side n.
double BlockLight(const e2e::Image& image, double x0, double y0, double n)
{
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + n); y++)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + n); x++, count++)
            sum += Light(image, x, y);
    return count ? sum / count : 0;
}

// A wide window draws the views of a square one, in the square in its middle and
// scaled to it: the middle of each quadrant matches block for block (the HUD, in the
// corners, and the axis labels, at the centre, keep their pixel sizes), and nothing of
// the views is drawn beside the square.
TEST_F(DoorTest, WideWindowDrawsTheSquareWindowsViewsScaledAndCentred)
{
    // Without the layer map, whose strip takes room from the square window's views.
    WriteConf("pause-when-away = no\nlayer-map = no\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL", "-SEED", "3"}));
    e2e::Image square = Settled();
    ASSERT_EQ(square.width, 985);
    XMoveResizeWindow(x_.Dpy(), win_, 0, 0, 1600, 800);  // all of it on the screen, to be captured
    XSync(x_.Dpy(), False);
    for (int i = 0; i < 250 && x_.GetGeometry(win_).width != 1600; i++)
        Pause(20);
    e2e::Image wide = x_.Redrawn(win_);  // drawn at the new size
    ASSERT_EQ(wide.width, 1600);
    ASSERT_EQ(wide.height, 800);
    const int kBlocks = 8;  // across the middle half of a quadrant
    double worst = 0;
    double lit = 0;
    for (int q = 0; q < 4; q++)
        for (int by = 0; by < kBlocks; by++)
            for (int bx = 0; bx < kBlocks; bx++) {
                // In units of the square's side: the middle half of the quadrant.
                double u = (q % 2) * 0.5 + 0.125 + bx * 0.25 / kBlocks;
                double v = (q / 2) * 0.5 + 0.125 + by * 0.25 / kBlocks;
                double n = 0.25 / kBlocks;
                double a = BlockLight(square, u * 985, v * 985, n * 985);
                double b = BlockLight(wide, 400 + u * 800, v * 800, n * 800);
                worst = std::max(worst, std::abs(a - b));
                lit = std::max(lit, a);
            }
    EXPECT_GT(lit, 60.0) << "the views are drawn";
    EXPECT_LT(worst, 25.0);
    long beside = 0;
    for (int y = 200; y < 600; y++)  // between the HUD's corners
        for (int x = 0; x < 1600; x++)
            if ((x < 395 || x >= 1205) && Light(wide, x, y) > 0)
                beside++;
    EXPECT_EQ(beside, 0);
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
}

// F11 takes the window to the screen's size and back.
TEST_F(DoorTest, F11TogglesFullscreen)
{
    WriteConf("pause-when-away = no\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL"}));
    ::Display* dpy = x_.Dpy();
    int screenW = DisplayWidth(dpy, DefaultScreen(dpy));
    int screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    auto waitSize = [&](int w, int h) {
        for (int i = 0; i < 250; i++) {
            e2e::Geometry g = x_.GetGeometry(win_);
            if (g.width == w && g.height == h)
                return true;
            Pause(20);
        }
        return false;
    };
    Key(XK_F11);
    EXPECT_TRUE(waitSize(screenW, screenH)) << x_.GetGeometry(win_).width << "x" << x_.GetGeometry(win_).height;
    Key(XK_F11);
    EXPECT_TRUE(waitSize(985, 985)) << x_.GetGeometry(win_).width << "x" << x_.GetGeometry(win_).height;
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
}

// What the game has recorded so far in the replays' folder (a game's replay is
// written there event by event as it is played).
std::string Recorded(const std::string& folder)
{
    std::string all;
    for (const std::string& name : Replays(folder))
        all += Contents(folder + "/" + name);
    return all;
}

// "Paused" says under it how to go on, naming the pause key as the settings file binds
// it; after the pause that the focus's going made, it says so first. Each game is on
// the same board with the same piece, so that the pictures differ in their words
// alone: the rebound key's line differs from the default's in the key's letter and
// nowhere else, and the away pause's second line is the key pause's line, a line lower.
TEST_F(DoorTest, PausedSaysTheKeyThatGoesOnAsBound)
{
    const int kLine = 22;  // the HUD's line in the 985-pixel window
    const e2e::Rect under = {"under Paused", 250, 545, 735, 625};
    auto light = [](const e2e::Image& img, int x, int y) {
        e2e::Rgb c = img.At(x, y);
        return c.r > 150 && c.g > 150 && c.b > 150;
    };
    auto count = [&](const e2e::Image& img, int y0, int y1) {
        long n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = under.x0; x <= under.x1; x++)
                n += light(img, x, y);
        return n;
    };
    // The picture paused by key (0: by the focus going elsewhere) with conf.
    auto paused = [&](const std::string& conf, KeySym key) {
        WriteConf("views = flat\n" + conf);
        Launch({"-PLAY", "-NOFALL", "-MYPIECES", "1", "1"});
        e2e::Image playing = Settled();
        ::Display* dpy = x_.Dpy();
        Window other = 0;
        if (key) {
            Key(key);
        } else {
            other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 200, 0, 0, 0);
            XMapWindow(dpy, other);
            XSync(dpy, False);
            XSetInputFocus(dpy, other, RevertToPointerRoot, CurrentTime);
            XSync(dpy, False);
        }
        e2e::Image img = Changed(playing);
        if (other) {
            XDestroyWindow(dpy, other);
            x_.Focus(win_);
        }
        Key(XK_Escape);
        EXPECT_TRUE(game_->WaitExit(Millis(15000))) << game_->Stdout() << game_->Stderr();
        game_.reset();
        return img;
    };
    e2e::Image byB = paused("pause-when-away = no\n", XK_b);
    e2e::Image byX = paused("pause-when-away = no\nkey.pause = x\n", XK_x);
    e2e::Image byFocus = paused("pause-when-away = yes\n", 0);
    ASSERT_FALSE(HasFailure());

    EXPECT_GT(count(byB, under.y0, under.y1), 150) << "no words under Paused";
    int x0 = under.x1, x1 = under.x0;
    long differ = 0;
    for (int y = under.y0; y <= under.y1; y++)
        for (int x = under.x0; x <= under.x1; x++)
            if (light(byB, x, y) != light(byX, x, y)) {
                differ++;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
    EXPECT_GT(differ, 20) << "the rebound key is not named";
    EXPECT_LE(x1 - x0, 16) << "the lines differ beyond the key's letter";

    // The key's line a line lower, and a line of words above it.
    int first = under.y1, last = under.y0;  // the key line's rows
    for (int y = under.y0; y <= under.y1; y++)
        if (count(byB, y, y) > 0) {
            first = std::min(first, y);
            last = std::max(last, y);
        }
    long moved = 0;
    for (int y = first - 2; y <= last + 2 && y + kLine <= under.y1; y++)
        for (int x = under.x0; x <= under.x1; x++)
            moved += light(byB, x, y) != light(byFocus, x, y + kLine);
    EXPECT_EQ(moved, 0) << "the away pause's key line is not the key pause's";
    EXPECT_GT(count(byFocus, first - 2, last + 2), 150) << "no reason above the key's line";
    if (HasFailure()) {
        byB.SavePng("paused_b.png");
        byX.SavePng("paused_x.png");
        byFocus.SavePng("paused_focus.png");
    }
}

// While another window has the keyboard focus, and while the window is unmapped (as
// an iconified one is), the game waits paused, and stays paused when the player is
// back; with the setting off, pieces land meanwhile. The game with the setting off
// goes first: how long its first piece took to land, twice over and never under five
// seconds, is how long the others are watched for a landing that must not come.
TEST_F(DoorTest, AwayFromTheWindowPausesTheGame)
{
    const struct {
        const char* name;
        bool unmap;
        bool pause;
    } kCases[] = {{"setting off", false, false}, {"focus elsewhere", false, true}, {"unmapped", true, true}};
    const std::string folder = dir_ + "/data/vierfall/replays";
    Millis landing(5000);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        WriteConf(std::string("views = flat\npause-when-away = ") + (c.pause ? "yes" : "no") + "\n");
        ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-FALLTIME", "0", "400000", "-DIM", "4", "4", "4", "4"}));
        ::Display* dpy = x_.Dpy();
        Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 200, 0, 0, 0);
        XMapWindow(dpy, other);
        XSync(dpy, False);
        if (c.unmap) {
            XUnmapWindow(dpy, win_);
        } else {
            // The game's focus-in comes before this focus-out, whenever it reads them.
            XSetInputFocus(dpy, other, RevertToPointerRoot, CurrentTime);
        }
        XSync(dpy, False);
        auto away = std::chrono::steady_clock::now();
        // Whether the record holds what after its byte from, within the time given.
        auto recorded = [&](const char* what, std::chrono::milliseconds within, size_t from = 0) {
            auto until = std::chrono::steady_clock::now() + within;
            auto seen = [&] { return Recorded(folder).find(what, from) != std::string::npos; };
            while (!seen() && std::chrono::steady_clock::now() < until)
                Pause(20);
            return seen();
        };
        // The pieces landed before the pause (on a slow machine the first may land before
        // the test looks away), which the game's summary counts at its end.
        int before = 0;
        if (c.pause) {
            // The game saw the player go: its pause is in its record. Then the look.
            ASSERT_TRUE(recorded(" pause\n", Millis(15000))) << Recorded(folder);
            std::string sofar = Recorded(folder);
            size_t paused = sofar.find(" pause\n");
            for (size_t at = sofar.find(" land "); at < paused; at = sofar.find(" land ", at + 1))
                before++;
            auto look = std::max(landing * 2, Millis(5000));
            auto left = std::chrono::duration_cast<Millis>(away + look - std::chrono::steady_clock::now());
            EXPECT_FALSE(recorded(" land ", left, paused)) << "a piece landed while the player was away:\n"
                                                           << Recorded(folder);
        } else {
            // The first piece lands after about 3 s when nothing holds the game.
            ASSERT_TRUE(recorded(" land ", Millis(30000))) << Recorded(folder);
            landing = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - away);
        }
        if (c.unmap) {
            XMapWindow(dpy, win_);
            XSync(dpy, False);
        }
        XDestroyWindow(dpy, other);
        x_.Focus(win_);
        ASSERT_FALSE(x_.Redrawn(win_).Empty()) << "back in the window";
        // Closed rather than left by Escape: the game may have been lost meanwhile, and
        // a game-over screen takes no key in its first second.
        x_.CloseWindow(win_);
        ASSERT_TRUE(game_->WaitExit(Millis(15000))) << game_->Stdout() << game_->Stderr();
        std::string out = game_->Stdout();
        if (c.pause)
            EXPECT_NE(out.find("pieces: " + std::to_string(before) + ","), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("pieces: 0,"), std::string::npos) << out;
        game_.reset();
    }
}

}  // namespace

// Another client keeps making a window, giving it the focus and destroying it at once,
// a deep nest of windows each time, so that the window the game has just read as the
// focus is often gone by the time it asks for that window's parent: an X error the
// game must take in its stride, not die of. It plays on and ends as it always does.
TEST_F(DoorTest, AFocusWindowDestroyedUnderTheFocusCheckLeavesTheGameRunning)
{
    WriteConf("views = flat\npause-when-away = yes\n");
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY", "-NOFALL", "-DIM", "4", "4", "4", "4"}));
    e2e::XDriver churn;
    std::string error;
    ASSERT_TRUE(churn.Open(&error)) << error;
    ::Display* dpy = churn.Dpy();
    // The focus is read every 200 ms: some twenty-five checks while the windows come and go.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int made = 0;
    while (std::chrono::steady_clock::now() < until && game_->Running()) {
        Window top = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 100, 100, 0, 0, 0);
        Window w = top;
        for (int depth = 0; depth < 30; depth++) {
            w = XCreateSimpleWindow(dpy, w, 0, 0, 50, 50, 0, 0, 0);
            XMapWindow(dpy, w);
        }
        XMapWindow(dpy, top);
        XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
        XDestroyWindow(dpy, top);
        XSync(dpy, False);
        made++;
    }
    churn.TakeErrors();
    ASSERT_TRUE(game_->Running()) << "the game ended after " << made << " windows: " << game_->Stderr();
    x_.Focus(win_);
    Key(XK_Escape);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    EXPECT_EQ(game_->Stderr(), "");
    std::string out = AfterBanner(game_->Stdout());
    EXPECT_EQ(out.rfind("Thanks for playing\n", 0), 0u) << out;
}
