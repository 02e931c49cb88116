// A refused move or turn says why over the piece in every view, in words, for 0.7 s,
// and no longer once the piece is laid down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"
#include "Refusals.h"

namespace {

using RefusalsTest = ControlTest;

// The boxes of text over the views that read words, in a frame drawn now.
std::vector<fakegl::TextBox> Said(const std::string& words)
{
    fakegl::ClearCalls();
    Display();
    std::vector<fakegl::TextBox> boxes;
    for (const fakegl::TextBox& b : fakegl::TextBoxes())
        if (b.text == words)
            boxes.push_back(b);
    return boxes;
}

// The quadrant a box's middle lies in: 0 top left, 1 top right, 2 bottom left, 3
// bottom right.
int Quadrant(const fakegl::TextBox& b)
{
    double x = (b.x0 + b.x1) / 2;
    double y = (b.y0 + b.y1) / 2;
    return (x > fakegl::windowWidth / 2 ? 1 : 0) + (y < fakegl::windowHeight / 2 ? 2 : 0);
}

struct RefusalCase {
    const char* name;
    void (*refuse)();
    const char* words;
};

class RefusalCaseTest : public RefusalsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalCaseTest, SaidOverThePieceInEveryViewForLongEnough)
{
    StartUp({"-PLAY", "-NOFALL", "-DIM", "3", "3", "3", "4", "-MYPIECES", "1", "12"});
    ASSERT_EQ(std::string(RefusalShown()), "");
    fakegl::elapsedMs = 5000;
    GetParam().refuse();
    ASSERT_EQ(std::string(RefusalShown()), GetParam().words);
    std::vector<fakegl::TextBox> boxes = Said(GetParam().words);
    ASSERT_EQ(boxes.size(), 4u);
    std::vector<bool> seen(4, false);
    for (const fakegl::TextBox& b : boxes)
        seen[static_cast<size_t>(Quadrant(b))] = true;
    EXPECT_EQ(seen, std::vector<bool>(4, true)) << "one in each view";

    fakegl::elapsedMs += 650;
    EXPECT_EQ(Said(GetParam().words).size(), 4u) << "gone before 0.6 s";
    // Its timer draws the frame without it.
    bool timer = false;
    for (const fakegl::PendingTimer& t : fakegl::Timers())
        timer = timer || t.ms == static_cast<unsigned int>(kRefusalMs);
    EXPECT_TRUE(timer);
    fakegl::elapsedMs += 60;
    EXPECT_TRUE(Said(GetParam().words).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusalCaseTest,
    testing::Values(RefusalCase{"Wall", [] { while (MovePiece(0, -1)) {} }, "a wall"},
                    RefusalCase{"Floor", [] { while (MovePiece(3, -1)) {} }, "the floor"},
                    RefusalCase{"Cell",
                                [] {
                                    while (MovePiece(3, -1)) {
                                    }
                                    int pos[4];
                                    dude->CellPos(0, pos);
                                    pos[1] += 1;
                                    board->FillSpot(pos);
                                    MovePiece(1, 1);
                                },
                                "a cell"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The words follow the piece: refused at the other wall they stand elsewhere in the
// views that show a move along axis 0, and where they were in the one without it; a
// landing ends them.
TEST_F(RefusalsTest, TheWordsFollowThePieceAndGoWithIt)
{
    StartUp({"-PLAY", "-NOFALL", "-DIM", "3", "3", "3", "4", "-MYPIECES", "1", "12"});
    while (MovePiece(0, -1)) {
    }
    std::vector<fakegl::TextBox> low = Said("a wall");
    while (MovePiece(0, 1)) {
    }
    std::vector<fakegl::TextBox> high = Said("a wall");
    ASSERT_EQ(low.size(), 4u);
    ASSERT_EQ(high.size(), 4u);
    // In the order of the views drawn: the one without the fall axis first, the one
    // without axis 0 last (a view may look down axis 0, and show no move along it).
    std::vector<bool> moved;
    for (size_t i = 0; i < 4; i++) {
        double dx = high[i].x0 - low[i].x0;
        double dy = high[i].y0 - low[i].y0;
        moved.push_back(dx * dx + dy * dy > 100);
    }
    EXPECT_TRUE(moved[0]);
    EXPECT_TRUE(moved[1] || moved[2]);
    EXPECT_FALSE(moved[3]) << "the view without axis 0";

    DropPiece();
    EXPECT_TRUE(Said("a wall").empty());
}

}  // namespace
