// The computer player's search off the game's thread: its bounds (a stop flag, a
// deadline, a byte bound that leaves the choice as it is or gives up), the worker's
// answer taken up only while it still fits the piece and the pile, and the thread
// stopped and joined on every ending.

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Asserts.h"
#include "Autoplay.h"
#include "Autoplayer.h"
#include "Board.h"
#include "BoardText.h"
#include "ControlFixture.h"
#include "Deck.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"
#include "Marks.h"
#include "SearchWorker.h"

namespace {

using draw::Calls;
using Clock = std::chrono::steady_clock;

const MarkLook kHint = {1.0f, 0.2f, 0.6f, 0.3f, 1.0f};

bool SamePlan(const Plan& a, const Plan& b)
{
    if (a.steps.size() != b.steps.size() || !SamePlace(a.rest, b.rest))
        return false;
    for (size_t i = 0; i < a.steps.size(); i++) {
        const PlanStep& s = a.steps[i];
        const PlanStep& t = b.steps[i];
        if (s.what != t.what || s.dir != t.dir || s.dude != t.dude || s.sign != t.sign)
            return false;
        if (!SamePlace(a.before[i], b.before[i]))
            return false;
    }
    return true;
}

// A piece far from its place on a wide board: a long way, many rings.
struct Wide {
    int dim[4] = {12, 12, 3, 6};
    PieceCopy piece;
    Wide()
    {
        piece.numcells = 2;
        int cells[2][4] = {{0, 0, 0, 8}, {1, 0, 0, 8}};
        for (int c = 0; c < 2; c++)
            for (int a = 0; a < 4; a++)
                piece.cells[c][a] = cells[c][a];
        for (int a = 0; a < 4; a++)
            piece.pivot[a] = cells[0][a];
        piece.lattice = 0;
    }
};

void FillFarCorner(Autoplayer& p)
{
    // A pit in the far corner makes it the best place.
    for (int x = 0; x < 12; x++)
        for (int y = 0; y < 12; y++)
            for (int z = 0; z < 3; z++)
                if (!(x >= 10 && y == 11 && z == 2)) {
                    int pos[4] = {x, y, z, 0};
                    p.SetSpot(pos, 1);
                }
}

// Under any byte bound the choice is the unbounded one, or none at all; a bound below
// what every ring of the way takes still finds it (the rings thin out).
TEST(SearchBoundsTest, AByteBoundLeavesTheChoiceAsItIsOrGivesUp)
{
    Wide w;
    Autoplayer free(w.dim);
    FillFarCorner(free);
    Plan want;
    ASSERT_EQ(free.Choose(w.piece, nullptr, want), 1);
    ASSERT_GT(want.steps.size(), 10u);
    int chose = 0;
    int gaveUp = 0;
    for (size_t bytes = size_t{1} << 22; bytes >= 256; bytes /= 2) {
        Autoplayer p(w.dim);
        FillFarCorner(p);
        SearchLimits limits;
        limits.bytes = bytes;
        p.SetLimits(limits);
        Plan got;
        if (p.Choose(w.piece, nullptr, got) == 1) {
            EXPECT_TRUE(SamePlan(got, want)) << "bound " << bytes;
            chose++;
        } else {
            EXPECT_TRUE(got.steps.empty());
            gaveUp++;
        }
    }
    EXPECT_GT(chose, 3);
    EXPECT_GT(gaveUp, 0) << "no bound was small enough to give up";
}

// A stop flag set, or a deadline already past, ends the choice with none; the same
// player chooses again once they are lifted.
TEST(SearchBoundsTest, AStopOrAPastDeadlineGivesNoChoice)
{
    Wide w;
    Autoplayer p(w.dim);
    FillFarCorner(p);
    std::atomic<int> stop{1};
    SearchLimits limits;
    limits.stop = &stop;
    p.SetLimits(limits);
    Plan plan;
    EXPECT_EQ(p.Choose(w.piece, nullptr, plan), 0);
    SearchLimits late;
    late.deadline = Clock::now() - std::chrono::seconds(1);
    p.SetLimits(late);
    EXPECT_EQ(p.Choose(w.piece, nullptr, plan), 0);
    p.SetLimits(SearchLimits());
    EXPECT_EQ(p.Choose(w.piece, nullptr, plan), 1);
}

// The worker answers the latest question only, and a stopped worker asks nothing more.
TEST(SearchWorkerTest, OnlyTheLatestQuestionIsAnswered)
{
    Wide w;
    Autoplayer grid(w.dim);
    FillFarCorner(grid);
    auto pile = std::make_shared<const std::vector<uint64_t>>(grid.Grid());
    SearchWorker worker(10000, size_t{1} << 26);
    for (long serial = 1; serial <= 5; serial++) {
        SearchJob job;
        std::copy(w.dim, w.dim + 4, job.dim);
        job.pile = pile;
        job.piece = w.piece;
        job.serial = serial;
        worker.Ask(job);
    }
    SearchAnswer a;
    ASSERT_EQ(worker.Wait(a, 20000), 1);
    EXPECT_EQ(a.serial, 5);
    EXPECT_EQ(a.found, 1);
    EXPECT_EQ(worker.Take(a), 0) << "a second answer";
    worker.Stop();
    worker.Stop();
    SearchJob job;
    worker.Ask(job);
    EXPECT_EQ(worker.Busy(), 0);
}

using WorkerHintTest = ControlTest;

// The place a fresh search chooses for the piece in play, as the hint must show it.
Calls FreshHint(int axes)
{
    Autoplayer player(DIM);
    CopyPile(player);
    player.SetLookahead(1);
    GenPiece* next = MakePiece(NextKind());
    PieceCopy ahead = CopyPiece(*next);
    delete next;
    Plan plan;
    EXPECT_EQ(player.Choose(CopyPiece(*dude), &ahead, plan), 1);
    return draw::Record([&] { DrawMarks(plan.rest.cells, plan.rest.numcells, axes, kHint); });
}

void WaitIdle()
{
    for (int i = 0; i < 20000 && AutoplayBusy(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(AutoplayBusy(), 0);
}

// The hint of the worker: nothing while the answer is on its way; an answer asked
// before a move or a landing is never drawn; the answer for the piece and pile as
// they are is the place a fresh search gives.
TEST_F(WorkerHintTest, AnAnswerThatNoLongerFitsIsNeverDrawn)
{
    StartUp({"-HINT", "-NOFALL", "-MYPIECES", "3", "2", "4", "6"});
    SetWorkerBounds(0, 10000);  // every board on the worker
    Land(*board, std::vector<Spot>{{0, 0, 0, 0}, {0, 1, 0, 0}, {3, 3, 3, 0}});
    Calls asked = FreshHint(13);
    DrawHint(13);  // asks
    EXPECT_EQ(AutoplayPending(), 1);
    WaitIdle();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(AutoplayPending(), 1) << "answered, but not yet taken up";

    // A move after the question: the answer for the old place is dropped.
    Keyboard('9', 0, 0);
    Calls moved = FreshHint(13);
    Calls first = draw::Record([] { DrawHint(13); });
    EXPECT_TRUE(first.empty()) << "the answer for the piece before the move was drawn";
    WaitIdle();
    EXPECT_TRUE(draw::SameCalls(draw::Record([] { DrawHint(13); }), moved));
    EXPECT_EQ(AutoplayPending(), 0);

    // A pile changed after the question: the same.
    Keyboard('4', 0, 0);
    DrawHint(13);
    Land(*board, std::vector<Spot>{{2, 2, 2, 0}});
    WaitIdle();
    EXPECT_TRUE(draw::Record([] { DrawHint(13); }).empty()) << "the answer for the pile before the landing was drawn";
    WaitIdle();
    EXPECT_TRUE(draw::SameCalls(draw::Record([] { DrawHint(13); }), FreshHint(13)));
}

// -AUTOPLAY on the worker plays the worker's plan step by step without asking again
// while the piece follows it, and lands the piece where the search chose.
TEST_F(WorkerHintTest, TheAutoplayerFollowsTheWorkersPlanToItsPlace)
{
    StartUp({"-AUTOPLAY", "0", "-NOFALL", "-MYPIECES", "2", "2", "6"});
    SetWorkerBounds(0, 10000);
    Land(*board, std::vector<Spot>{{0, 0, 0, 0}, {1, 0, 0, 0}});
    Autoplayer player(DIM);
    CopyPile(player);
    player.SetLookahead(1);
    GenPiece* next = MakePiece(NextKind());
    PieceCopy ahead = CopyPiece(*next);
    delete next;
    Plan want;
    ASSERT_EQ(player.Choose(CopyPiece(*dude), &ahead, want), 1);
    ASSERT_EQ(player.Land(want.rest), 0);
    long laid = board->Changes();
    for (int i = 0; i < 400 && board->Changes() == laid; i++) {
        AutoplayStep();
        WaitIdle();
    }
    ASSERT_NE(board->Changes(), laid) << "the piece never landed";
    Autoplayer after(DIM);
    CopyPile(after);
    EXPECT_EQ(after.Grid(), player.Grid());
}

// Every ending joins the worker while it searches: the process ends at once with the
// ending's status (a thread still running at exit would end it with an abort). The
// search of a five-cell kind on the widest box takes most of a second: the ending
// comes as soon as the thread is at work on it.
struct WorkerEnding {
    const char* name;
    void (*end)();
    int status;
};

std::ostream& operator<<(std::ostream& os, const WorkerEnding& c)
{
    return os << c.name;
}

class WorkerEndingTest : public ControlTest, public testing::WithParamInterface<WorkerEnding> {};

TEST_P(WorkerEndingTest, TheWorkerIsJoinedAtOnceWhileItSearches)
{
    auto play = [] {
        StartUp({"-HINT", "-NOFALL", "-DIM", "24", "24", "24", "24", "-MYPIECES", "1", "7"});
        SetWorkerBounds(0, 600000);
        DrawHint(13);
        while (AutoplayBusy() && !AutoplaySearching())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!AutoplaySearching())
            std::_Exit(3);  // the search must still be at work
        GetParam().end();
    };
    auto start = Clock::now();
    EXPECT_EXIT(play(), testing::ExitedWithCode(GetParam().status), "");
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Endings, WorkerEndingTest,
                         testing::Values(WorkerEnding{"Escape", [] { Keyboard(27, 0, 0); }, 0},
                                         WorkerEnding{"Close", [] { fakegl::Registered().close(); }, 0},
                                         WorkerEnding{"FailedCheck", [] { Assert(0, "a check"); }, 1},
                                         WorkerEnding{"Exit", [] { std::exit(0); }, 0}),
                         [](const testing::TestParamInfo<WorkerEnding>& info) { return std::string(info.param.name); });

}  // namespace
