// Practice in the real program: from the title screen, three drops taken back again
// (BackSpace, Ctrl+Z, BackSpace) give the very picture of the first piece just before
// its drop, the computer player's hint and all, the clock aside; the game ends kept as a replay of no
// drop, and in no table of best games.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "ReplayText.h"
#include "ScoreFile.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// The hint's deep pink (1, 0.2, 0.6).
long Pink(const e2e::Image& img)
{
    long n = 0;
    for (int y = 0; y < e2e::kWindowSize; y++)
        for (int x = 0; x < e2e::kWindowSize; x++) {
            e2e::Rgb c = img.At(x, y);
            n += c.r >= 120 && c.g * 3 <= c.r && c.b * 4 >= c.r && c.b + 40 <= c.r;
        }
    return n;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class PracticeTest : public HomeGameTest {
protected:
    // The window once the hint is drawn and nothing more comes.
    e2e::Image WithHint()
    {
        bool met = false;
        x_.WaitPicture(win_, [](const e2e::Image& now) { return Pink(now) > 100; }, Millis(15000), &met);
        EXPECT_TRUE(met) << "no hint";
        return Settled();
    }
};

TEST_F(PracticeTest, ThreeDropsTakenBackGiveTheFirstPictureAndNoTableEntry)
{
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
    std::ofstream(dir_ + "/config/vierfall/vierfall.conf") << "pause-when-away = no\n";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);
    e2e::Image list = Changed(title);
    Key(XK_Up);
    Key(XK_Up);  // from Classic to Practice
    Key(XK_Return);
    e2e::Image start = Changed(list);
    WithHint();
    // The first piece moved, as it is just before its drop: the picture an undo of
    // that drop must give back.
    Key(XK_Left);
    Changed(start);
    e2e::Image first = WithHint();

    // Never more than two pieces on the pile, so that no deal can lose the game:
    // drop, drop, undo, undo, drop, undo.
    auto backToFirst = [&](const char* when) {
        bool met = false;
        e2e::Image img = x_.WaitPicture(
            win_, [&](const e2e::Image& i) { return e2e::OffClock(i, first) == 0; }, Millis(15000), &met);
        EXPECT_TRUE(met) << when << ": " << e2e::OffClock(img, first) << " pixels differ from the first picture";
        // The clock runs on; everything else is as it was.
        EXPECT_EQ(e2e::OffClock(Settled(), first), 0) << when;
        return img;
    };
    Key(XK_space);
    e2e::Image now = Changed(first);
    Key(XK_q);
    Key(XK_space);
    now = Changed(now);
    EXPECT_GT(e2e::OffClock(now, first), 1000) << "two pieces laid";
    Key(XK_BackSpace);
    now = Changed(now);
    x_.Key(XK_z, {XK_Control_L});
    x_.Sync();
    now = backToFirst("the second undo");
    Key(XK_space);
    Changed(first);
    Key(XK_BackSpace);
    now = backToFirst("the third undo");
    if (HasFailure()) {
        first.SavePng("practice_first.png");
        now.SavePng("practice_undone.png");
    }

    Key(XK_Escape);  // the pause menu, on Go on
    Key(XK_Up);      // Quit, the last
    Key(XK_Return);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
    EXPECT_NE(game_->Stdout().find("Thanks for playing\nLayers removed: 0, level: 0, pieces: 0,"), std::string::npos)
        << game_->Stdout();
    EXPECT_TRUE(ReadScoreFile(dir_ + "/data/vierfall/scores").parsed.entries.empty());
    const std::string folder = dir_ + "/data/vierfall/replays";
    std::vector<std::string> kept = Names(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("-L0-P0-"), std::string::npos) << kept[0];
    std::string replay = Contents(folder + "/" + kept[0]);
    EXPECT_EQ(replay.find(" drop\n"), std::string::npos) << replay;
    EXPECT_NE(replay.find("option -PLAY -DIM 3 3 3 8 -NOFALL -HINT -KICKS\n"), std::string::npos) << replay;
}

// A drop taken back and made again, and two more: the game deals on from its seed as
// it had, so the replay it keeps is its seed's deal by deal (dealt one draw further on,
// three deals would match only by chance).
TEST_F(PracticeTest, ADropTakenBackDealsOnAsTheSeedDoes)
{
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
    std::ofstream(dir_ + "/config/vierfall/vierfall.conf") << "pause-when-away = no\n";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    e2e::Image title = Settled();
    Key(XK_Return);
    e2e::Image list = Changed(title);
    Key(XK_Up);
    Key(XK_Up);  // Practice
    Key(XK_Return);
    Changed(list);
    e2e::Image first = WithHint();
    Key(XK_space);
    Changed(first);
    Key(XK_BackSpace);
    bool met = false;
    x_.WaitPicture(
        win_, [&](const e2e::Image& i) { return e2e::OffClock(i, first) == 0; }, Millis(15000), &met);
    ASSERT_TRUE(met) << "the drop taken back";
    e2e::Image now = first;
    for (int drop = 0; drop < 3; drop++) {
        Key(XK_space);
        now = Changed(now);
    }
    Key(XK_Escape);
    Key(XK_Up);
    Key(XK_Return);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_EQ(game_->Stderr(), "");
    const std::string folder = dir_ + "/data/vierfall/replays";
    std::vector<std::string> kept = Names(folder);
    ASSERT_EQ(kept.size(), 1u);
    std::string text = Contents(folder + "/" + kept[0]);
    ReplayRead read = ParseReplay(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(SeedDealDifference(read.replay), "") << text;
    EXPECT_EQ(read.replay.version, 2) << text;
}

}  // namespace
