// -HINT in the frame: the search's resting place for the piece as it is, drawn after
// the board in the three views that show the fall axis, in a look of its own, and
// worked out again after a move, a turn and a landing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Autoplay.h"
#include "Autoplayer.h"
#include "Board.h"
#include "BoardText.h"
#include "ControlFixture.h"
#include "Deck.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Main.h"
#include "Marks.h"

namespace {

using draw::Calls;
using HintTest = ControlTest;

// The place a fresh search chooses for the piece in play on the pile as it is, with
// the kind dealt next, as the autoplayer would play it.
PieceCopy SearchedPlace()
{
    Autoplayer player(DIM);
    CopyPile(player);
    player.SetLookahead(1);
    EXPECT_NE(NextKind(), 0);
    GenPiece* next = MakePiece(NextKind());
    PieceCopy ahead = CopyPiece(*next);
    delete next;
    Plan plan;
    EXPECT_EQ(player.Choose(CopyPiece(*dude), &ahead, plan), 1);
    return plan.rest;
}

// The colour calls of a drawing: its look.
std::vector<std::vector<double>> Colours(const Calls& calls)
{
    std::vector<std::vector<double>> out;
    for (const auto& c : calls)
        if (c.name == "glColor4f")
            out.push_back(c.args);
    return out;
}

// With -HINT the frame is the frame without it plus, in the views with the fall
// axis, the searched place's marks after the board; in a look other than -GHOST's.
TEST_F(HintTest, DisplayAddsTheSearchedPlaceAfterTheBoardInTheViewsWithTheFallAxis)
{
    StartUp({"-HINT", "-NOFALL", "-MYPIECES", "2", "2", "4"});
    Land(*board, std::vector<Spot>{{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 3, 3, 0}});
    HINT = 0;
    Calls plain = draw::Record(Display);
    HINT = 1;
    Calls hint = draw::Record(Display);
    EXPECT_TRUE(draw::Record([] { DrawHint(7); }).empty());

    PieceCopy place = SearchedPlace();
    auto marks = [&](int mask) {
        return draw::Record([&] { DrawMarks(place.cells, place.numcells, mask, {1.0f, 0.2f, 0.6f, 0.3f, 1.0f}); });
    };
    EXPECT_TRUE(draw::SameCalls(hint, draw::WithFallViewsAdding(plain, marks)));

    // Not the landing place, and not in the landing place's look.
    int landing[5][4];
    int n = LandingCells(*dude, landing);
    EXPECT_FALSE(draw::SameCalls(marks(11), draw::Record([&] { DrawMarks(landing, n, 11, {1.0f, 0.2f, 0.6f, 0.3f, 1.0f}); })))
        << "a case where the hint is the drop place shows little";
    Calls ghost = draw::Record([] { DrawGhost(11); });
    ASSERT_FALSE(ghost.empty());
    EXPECT_NE(Colours(marks(11)).front(), Colours(ghost).front());
}

// After each key the hint is the search's place for the piece where the key left it
// and the pile as it is; after the space bar, for the next piece on the new pile.
TEST_F(HintTest, TheHintFollowsMovesTurnsAndLandings)
{
    StartUp({"-HINT", "-NOFALL", "-MYPIECES", "3", "2", "4", "6"});
    Land(*board, std::vector<Spot>{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 3, 3, 0}, {3, 2, 3, 0}});
    auto check = [&](const std::string& after) {
        SCOPED_TRACE("after " + after);
        PieceCopy place = SearchedPlace();
        Calls want = draw::Record([&] { DrawMarks(place.cells, place.numcells, 13, {1.0f, 0.2f, 0.6f, 0.3f, 1.0f}); });
        EXPECT_TRUE(draw::SameCalls(draw::Record([] { DrawHint(13); }), want));
    };
    check("the start");
    const struct {
        const char* name;
        unsigned char key;
    } keys[] = {{"a move along axis 2 (9)", '9'}, {"a turn (f)", 'f'}, {"a move along axis 0 (4)", '4'},
                {"a landing (space)", ' '}, {"a move along axis 1 (8)", '8'}, {"a second landing", ' '}};
    int landed = 0;
    for (const auto& k : keys) {
        Keyboard(k.key, 0, 0);
        if (k.key == ' ')
            board->CheckBoard();
        landed += k.key == ' ';
        check(k.name);
    }
    ASSERT_EQ(landed, 2);
}

// A next kind too wide for the board is not built for the look ahead: the hint is
// the place of the piece in play alone, and the game goes on until that kind is dealt.
TEST_F(HintTest, ANextKindTooWideForTheBoardIsLeftOutOfTheLookAhead)
{
    // Seed 1 deals index 1 then 0: a SimplePiece now, a CubePiece next.
    StartUp({"-HINT", "-NOFALL", "-SEED", "1", "-DIM", "1", "1", "1", "10", "-MYPIECES", "2", "1", "12"});
    ASSERT_EQ(dude->CellCount(), 1);
    ASSERT_EQ(NextKind(), 1);
    const int bottom[1][4] = {{0, 0, 0, 0}};
    Calls want = draw::Record([&] { DrawMarks(bottom, 1, 13, {1.0f, 0.2f, 0.6f, 0.3f, 1.0f}); });
    EXPECT_TRUE(draw::SameCalls(draw::Record([] { DrawHint(13); }), want));
}

}  // namespace
