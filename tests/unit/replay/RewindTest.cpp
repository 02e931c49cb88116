// A game played back without a window from its replay: cut before its last drop, the
// pile its landings made (layers removed too), the piece in play and the counters;
// what it does not play back, and a replay that is not the board's, refused.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <string>

#include "Board.h"
#include "ControlFixture.h"
#include "DataHome.h"
#include "Deck.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"
#include "Recorder.h"
#include "Rewind.h"
#include "Stats.h"

namespace {

using RewindTest = ControlTest;

const char kHeader[] = "vierfall-replay 1\noption -NOFALL -DIM 1 1 2 3 -MYPIECES 1 12\n";

// The board emptied, as a rewind starts.
void FreshBoard()
{
    ReleaseBoard();
    InitBoard();
}

bool Taken(int a2, int a3)
{
    int pos[4] = {0, 0, a2, a3};
    return !board->GoodSpot(pos);
}

TEST_F(RewindTest, BeforeTheLastDropIsTheGameAsItWasThen)
{
    TempDir dir("rewind");
    ASSERT_FALSE(dir.Path().empty());
    StartUp({"-NOFALL", "-DIM", "1", "1", "2", "3", "-MYPIECES", "1", "12", "-HUD", "-RECORD", dir.Path() + "/game"});
    // Cubes, entering at 1 on axis 2: the first two fill layer 0, which goes; the
    // third rests at 0.
    Keyboard(' ', 0, 0);
    SpecialKeyboard(GLUT_KEY_END, 0, 0);  // along axis 2, -
    Keyboard(' ', 0, 0);
    Idle();
    SpecialKeyboard(GLUT_KEY_END, 0, 0);
    Cells third = CellsOf(dude);
    int ahead = NextKind();
    Keyboard(' ', 0, 0);
    Idle();
    ASSERT_EQ(LayersRemoved(), 1);
    ASSERT_EQ(PiecesLaid(), 3);

    std::string before = BeforeLastDrop(RecordedText());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(RecordedText().compare(0, before.size(), before), 0);
    std::string rest = RecordedText().substr(before.size());  // from the last drop on
    EXPECT_EQ(rest.substr(rest.find(' '), 6), " drop\n") << rest;
    FreshBoard();
    RewoundGame back = PlayBack(before);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.layers, 1);
    EXPECT_EQ(back.pieces, 2);
    EXPECT_EQ(back.ahead, ahead);
    EXPECT_EQ(CellsOf(dude), third);
    EXPECT_FALSE(Taken(0, 0) || Taken(1, 0)) << "the full layer went";

    // The whole game again: the third cube laid.
    FreshBoard();
    back = PlayBack(RecordedText());
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.pieces, 3);
    EXPECT_TRUE(Taken(0, 0));
    EXPECT_FALSE(Taken(1, 0));

    EXPECT_EQ(BeforeLastDrop(std::string(kHeader) + "0 deal 12\n10 move 2 +\n"), "");
}

// A turn the wall refuses is taken a cell over when the replay names -KICKS, as the
// game turned it, and refused when it does not: the piece in play as the game left it.
TEST_F(RewindTest, ATurnIsPlayedBackByTheRuleTheReplayNames)
{
    StartUp({"-NOFALL", "-DIM", "3", "1", "1", "4", "-MYPIECES", "1", "9"});
    const std::string events = "0 deal 9 9\n10 move 0 -\n20 turn 0 3 +\n";
    int along[2] = {0, 0};  // the piece's extent along axis 0, without and with -KICKS
    for (int kicks = 0; kicks < 2; kicks++) {
        FreshBoard();
        delete dude;
        dude = nullptr;
        std::string header = std::string("vierfall-replay 1\noption -NOFALL -DIM 3 1 1 4 -MYPIECES 1 9") +
                             (kicks ? " -KICKS" : "") + "\n";
        RewoundGame back = PlayBack(header + events);
        ASSERT_TRUE(back.ok) << back.error;
        int lo = 99, hi = -1;
        for (const auto& cell : CellsOf(dude)) {
            lo = std::min(lo, cell[0]);
            hi = std::max(hi, cell[0]);
        }
        along[kicks] = hi - lo + 1;
    }
    EXPECT_EQ(along[0], 1) << "refused: still the column it was";
    EXPECT_EQ(along[1], 3) << "forgiven: lying across the layer";
}

TEST_F(RewindTest, WhatItDoesNotPlayIsRefusedByItsLine)
{
    StartUp({"-NOFALL", "-DIM", "1", "1", "2", "3", "-MYPIECES", "1", "12"});
    const struct {
        const char* events;
        const char* error;
    } kCases[] = {
        {"0 deal 12\n5 falling on\n", "line 4: \"falling on\" is not played back"},
        {"0 deal 12\n5 fall\n", "line 4: \"fall\" is not played back"},
        {"0 deal 12\n5 replace 1\n", "line 4: \"replace 1\" is not played back"},
        {"0 deal 12\n5 drop\n5 deal 12\n5 land 1\n", "line 6: 0 layers removed, not 1"},
        {"0 deal 12\n5 end Thanks for playing\n", "line 4: the game is over"},
    };
    for (const auto& c : kCases) {
        FreshBoard();
        delete dude;
        dude = nullptr;
        RewoundGame back = PlayBack(kHeader + std::string(c.events));
        EXPECT_FALSE(back.ok) << c.events;
        EXPECT_EQ(back.error, c.error) << c.events;
    }
    FreshBoard();
    delete dude;
    dude = nullptr;
    EXPECT_TRUE(PlayBack(kHeader + std::string("0 deal 12\n5 falling off\n5 pause\n6 resume\n")).ok);
    EXPECT_FALSE(PlayBack("not a replay\n").ok);
}

}  // namespace
