#include "Autoplay.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Autoplayer.h"
#include "Board.h"
#include "Deck.h"
#include "GenPiece.h"
#include "Main.h"
#include "Marks.h"
#include "Stats.h"

int AUTOPLAY = -1;
int HINT = 0;

namespace {

// Deep pink boxes: the landing place of -GHOST is white, and no kind is pink.
const MarkLook kHintLook = {1.0f, 0.2f, 0.6f, 0.3f, 1.0f};

// The search, made for the board on first use; freed at exit however the program ends.
std::unique_ptr<Autoplayer> player;
int madeFor[4];  // the board size player was made for
Plan plan;
size_t step = 0;    // the next step of plan to play
bool planned = false;
PieceCopy from;     // the piece as it was when plan was made
int lastAction = -1;  // GLUT_ELAPSED_TIME of the last action

// The pile is as the plan found it.
bool SamePile()
{
    int p[4];
    for (p[0] = 0; p[0] < DIM[0]; p[0]++)
        for (p[1] = 0; p[1] < DIM[1]; p[1]++)
            for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                    if (board->GoodSpot(p) == player->Taken(p))
                        return false;
    return true;
}

// A piece of this kind would fit the board. Building one on the board itself would
// end the game with a failed check when it does not, before it is ever dealt; so it
// is built on a board wide enough for any kind and its cells are placed again the
// way a piece is placed on the real board: offset from the middle, DIM / 2.
bool KindFits(int kind)
{
    const int wide = 64;
    int* dim = DIM;
    int wideDim[4] = {wide, wide, wide, dim[3]};
    DIM = wideDim;
    std::unique_ptr<GenPiece> piece(MakePiece(kind));
    DIM = dim;
    for (int i = 0; i < piece->CellCount(); i++) {
        int pos[4];
        piece->CellPos(i, pos);
        for (int a = 0; a < 3; a++) {
            int p = dim[a] / 2 + pos[a] - wide / 2;
            if (p < 0 || p >= dim[a])
                return false;
        }
    }
    return true;
}

// Plans for the piece in play on the pile as it is; with the kind dealt next, when
// it is known and fits the board, for the look ahead.
void PlanNow()
{
    if (!player || !std::equal(DIM, DIM + 4, madeFor)) {
        player.reset(new Autoplayer(DIM));
        std::copy(DIM, DIM + 4, madeFor);
    }
    player->Clear();
    CopyPile(*player);
    player->SetLookahead(1);
    PieceCopy ahead;
    int kind = DEALAHEAD ? NextKind() : 0;
    if (kind && !KindFits(kind))
        kind = 0;
    if (kind) {
        GenPiece* next = MakePiece(kind);
        ahead = CopyPiece(*next);
        delete next;
    }
    from = CopyPiece(*dude);
    planned = player->Choose(from, kind ? &ahead : nullptr, plan) == 1;
    step = 0;
}

// The plan still holds for the piece where it is now.
bool PlanHolds()
{
    if (!planned || !player || !std::equal(DIM, DIM + 4, madeFor) || step >= plan.steps.size() || !SamePile())
        return false;
    PieceCopy here = CopyPiece(*dude);
    return SamePlace(here, plan.before[step]) || (step == 0 && SamePlace(here, from));
}

}  // namespace

int AutoplayOption(const char* arg)
{
    return std::strcmp(arg, "-AUTOPLAY") == 0 || std::strcmp(arg, "-HINT") == 0 || std::strcmp(arg, "-SEED") == 0;
}

const char* ReadAutoplayOption(int argc, char** argv, int& i)
{
    const char* arg = argv[i];
    int left = argc - 1 - i;
    if (std::strcmp(arg, "-HINT") == 0) {
        HINT = 1;
        DEALAHEAD = 1;
    } else if (std::strcmp(arg, "-AUTOPLAY") == 0) {
        if (left < 1)
            return "-AUTOPLAY needs a value: -AUTOPLAY milliseconds";
        int ms = StrToInt(argv[++i]);
        if (ms < 0)
            return "-AUTOPLAY milliseconds must be 0 or more";
        AUTOPLAY = ms;
        DEALAHEAD = 1;
        STATS = 1;
    } else {
        if (left < 1)
            return "-SEED needs a value: -SEED n";
        srandom(static_cast<unsigned int>(StrToInt(argv[++i])));
    }
    return nullptr;
}

void AutoplayStep()
{
    int now = glutGet(GLUT_ELAPSED_TIME);
    if (AUTOPLAY > 0 && lastAction >= 0 && now - lastAction < AUTOPLAY)
        return;
    lastAction = now;
    if (!PlanHolds()) {
        PlanNow();
        if (!planned)
            return;
    }
    const PlanStep& s = plan.steps[step++];
    switch (s.what) {
    case PlanStep::kMove: dude->Translate(s.dir, s.sign); break;
    case PlanStep::kTurn: dude->Rotate(s.dir, s.dude, s.sign); break;
    case PlanStep::kDrop: DropPiece(); break;
    }
}

void DrawHint(int axes)
{
    if (axes == 7 || gameon == 0)
        return;
    if (!PlanHolds())
        PlanNow();
    if (planned)
        DrawMarks(plan.rest.cells, plan.rest.numcells, axes, kHintLook);
}

void CopyPile(Autoplayer& into)
{
    int p[4];
    for (p[0] = 0; p[0] < DIM[0]; p[0]++)
        for (p[1] = 0; p[1] < DIM[1]; p[1]++)
            for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                    if (!board->GoodSpot(p))
                        into.SetSpot(p, 1);
}

void ClearAutoplay()
{
    player.reset();
    std::fill(madeFor, madeFor + 4, 0);
    plan = Plan();
    step = 0;
    planned = false;
    from = PieceCopy();
    lastAction = -1;
}
