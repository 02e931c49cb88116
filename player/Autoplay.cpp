#include "Autoplay.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Autoplayer.h"
#include "Board.h"
#include "Deck.h"
#include "GenPiece.h"
#include "Main.h"
#include "Marks.h"
#include "SearchWorker.h"
#include "Stats.h"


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

// Boards of up to this many spots (the default 4 4 4 10) are searched in the
// callbacks, as they always were: a choice takes about a millisecond there and the
// hint is in the next frame. Larger boards are searched on the worker's thread, each
// choice within kSearchMillis (then the best place found so far) and kSearchBytes of
// bit sets.
const long kInlineSpots = 640;
// Across the fall axis the worker searches a box of at most kCropSide cells a side
// about the piece: on a wider board a choice costs no more than on 12 12 12, and its
// places and ways are places and ways of the whole board (the box's sides are walls
// to it, the layers are all there). Boards up to 12 a side are searched whole.
const int kCropSide = 12;
const int kSearchMillis = 250;
const size_t kSearchBytes = size_t{256} << 20;
const long kCountedSpots = 1L << 28;  // Spots() counts no further
long inlineSpots = kInlineSpots;
int searchMillis = kSearchMillis;

// The worker and what the game knows of its work. A plan taken from it holds while
// the pile is the one it was asked about (the board's count of changed spots) and
// the piece is on the plan's way.
std::unique_ptr<SearchWorker> worker;
long serial = 0;             // the latest job
bool asked = false;          // its answer is still to come
bool settled = false;        // the latest answer came, and it has no place
PieceCopy askedFor;          // the piece of the latest job
long askedPile = -1;         // the board's count of changes for it
const Board* askedBoard = nullptr;
int askedLow[3] = {0, 0, 0};  // the low corner of the box it searches
std::shared_ptr<const std::vector<uint64_t>> pileCopy;  // the box of the pile as last copied
long pileCopyAt = -1;
const Board* pileCopyOf = nullptr;
int pileCopyLow[3] = {-1, -1, -1};

long Spots()
{
    long n = 1;
    for (int a = 0; a < 4; a++) {
        if (n > kCountedSpots)
            return n;
        n *= DIM[a];
    }
    return n;
}

bool OnWorker()
{
    return Spots() > inlineSpots;
}

void StopWorker()
{
    if (worker)
        worker->Stop();
}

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

// The box of the pile from low, size cells across (all layers), as BitBoard layers;
// copied again only when the pile or the box has changed; null when the copy cannot
// be had.
std::shared_ptr<const std::vector<uint64_t>> CopiedPile(const int* low, const int* size)
{
    if (pileCopy && pileCopyOf == board && pileCopyAt == board->Changes() && std::equal(low, low + 3, pileCopyLow))
        return pileCopy;
    pileCopy.reset();
    long columns = static_cast<long>(size[0]) * size[1] * size[2];
    long nw = (columns + 63) / 64;
    std::vector<uint64_t>* layers = new (std::nothrow) std::vector<uint64_t>;
    if (!layers)
        return nullptr;
    std::shared_ptr<const std::vector<uint64_t>> held(layers);
    try {
        layers->assign(static_cast<size_t>(nw) * size[3], 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    int q[4];
    for (q[0] = 0; q[0] < size[0]; q[0]++)
        for (q[1] = 0; q[1] < size[1]; q[1]++)
            for (q[2] = 0; q[2] < size[2]; q[2]++) {
                long c = (static_cast<long>(q[0]) * size[1] + q[1]) * size[2] + q[2];
                int p[4] = {low[0] + q[0], low[1] + q[1], low[2] + q[2], 0};
                for (p[3] = 0; p[3] < size[3]; p[3]++)
                    if (!board->GoodSpot(p))
                        SetBit(layers->data() + static_cast<long>(p[3]) * nw, c);
            }
    pileCopy = held;
    pileCopyAt = board->Changes();
    pileCopyOf = board;
    std::copy(low, low + 3, pileCopyLow);
    return pileCopy;
}

// The piece moved by -low across the fall axis (into the box), or by +low (back).
PieceCopy Moved(const PieceCopy& piece, const int* low, int sign)
{
    PieceCopy out = piece;
    for (int a = 0; a < 3; a++) {
        out.pivot[a] += sign * low[a];
        for (int c = 0; c < out.numcells; c++)
            out.cells[c][a] += sign * low[a];
    }
    return out;
}

// The box about the piece: size cells across (at most kCropSide) from low, holding
// every cell of the piece.
void BoxAbout(const PieceCopy& here, int* low, int* size)
{
    for (int a = 0; a < 3; a++) {
        size[a] = std::min(DIM[a], kCropSide);
        int lo = here.cells[0][a];
        int hi = lo;
        for (int c = 1; c < here.numcells; c++) {
            lo = std::min(lo, here.cells[c][a]);
            hi = std::max(hi, here.cells[c][a]);
        }
        int at = (lo + hi) / 2 - size[a] / 2;
        at = std::max(0, std::min(at, DIM[a] - size[a]));
        at = std::min(at, lo);
        at = std::max(at, hi - size[a] + 1);
        low[a] = at;
    }
    size[3] = DIM[3];
}

// The piece and the pile are the latest job's.
bool AsAsked(const PieceCopy& here)
{
    return askedBoard == board && askedPile == board->Changes() && SamePlace(here, askedFor);
}

void AskWorker(const PieceCopy& here)
{
    asked = false;
    settled = true;  // until the job is on its way: no place
    askedFor = here;
    askedPile = board->Changes();
    askedBoard = board;
    SearchJob job;
    BoxAbout(here, askedLow, job.dim);
    job.pile = CopiedPile(askedLow, job.dim);
    if (!job.pile)
        return;
    if (!worker) {
        worker.reset(new (std::nothrow) SearchWorker(searchMillis, kSearchBytes));
        if (!worker)
            return;
        static bool registered = false;
        if (!registered)
            std::atexit(StopWorker);  // before anything that ends with the program
        registered = true;
    }
    job.piece = Moved(here, askedLow, -1);
    int kind = DEALAHEAD ? NextKind() : 0;
    if (kind && !KindFits(kind))
        kind = 0;
    if (kind) {
        // It enters in the middle of the board; in the box, in the middle of the box.
        GenPiece* next = MakePiece(kind);
        PieceCopy entering = CopyPiece(*next);
        delete next;
        int shift[3];
        for (int a = 0; a < 3; a++)
            shift[a] = DIM[a] / 2 - job.dim[a] / 2;
        job.next = Moved(entering, shift, -1);
        job.hasNext = 1;
    }
    job.serial = ++serial;
    asked = true;
    settled = false;
    worker->Ask(std::move(job));
}

// The plan of the worker for the piece and pile as they are: kept while the piece is
// on its way (step moves to where the piece is); else the worker's answer when it
// still fits them; else a new question. planned says whether there is a plan now;
// settled, whether there is none to come for this piece and pile.
void Follow()
{
    PieceCopy here = CopyPiece(*dude);
    if (planned && std::equal(DIM, DIM + 4, madeFor) && askedBoard == board && askedPile == board->Changes()) {
        for (size_t k = step; k < plan.steps.size(); k++)
            if (SamePlace(here, plan.before[k])) {
                step = k;
                return;
            }
        if (step == 0 && SamePlace(here, from))
            return;
    }
    planned = false;
    SearchAnswer answer;
    if (asked && worker && worker->Take(answer) && answer.serial == serial) {
        asked = false;
        settled = true;
        if (AsAsked(here) && answer.found) {
            plan = std::move(answer.plan);
            for (PieceCopy& b : plan.before)
                b = Moved(b, askedLow, 1);
            plan.rest = Moved(plan.rest, askedLow, 1);
            from = askedFor;
            step = 0;
            planned = true;
            settled = false;
            std::copy(DIM, DIM + 4, madeFor);
            return;
        }
    }
    if ((asked || settled) && AsAsked(here))
        return;  // on its way, or none to come
    AskWorker(here);
}

}  // namespace

void AutoplayStep()
{
    int now = glutGet(GLUT_ELAPSED_TIME);
    if (OnWorker()) {
        Follow();
        if (!planned) {
            // No place to come for this piece (out of memory, or none): it drops.
            if (settled && !asked && (AUTOPLAY == 0 || lastAction < 0 || now - lastAction >= AUTOPLAY)) {
                lastAction = now;
                settled = false;
                askedBoard = nullptr;
                DropPiece();
            }
            return;
        }
        if (AUTOPLAY > 0 && lastAction >= 0 && now - lastAction < AUTOPLAY)
            return;
        lastAction = now;
        const PlanStep& s = plan.steps[step++];
        switch (s.what) {
        case PlanStep::kMove: MovePiece(s.dir, s.sign); break;
        case PlanStep::kTurn: TurnPiece(s.dir, s.dude, s.sign); break;
        case PlanStep::kDrop: DropPiece(); break;
        }
        return;
    }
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
    case PlanStep::kMove: MovePiece(s.dir, s.sign); break;
    case PlanStep::kTurn: TurnPiece(s.dir, s.dude, s.sign); break;
    case PlanStep::kDrop: DropPiece(); break;
    }
}

void DrawHint(int axes)
{
    if (axes == 7 || gameon == 0)
        return;
    if (OnWorker()) {
        Follow();
        if (planned)
            DrawMarks(plan.rest.cells, plan.rest.numcells, axes, kHintLook);
        return;
    }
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

void SetWorkerBounds(long spots, int millis)
{
    inlineSpots = spots;
    searchMillis = millis;
    worker.reset();
}

int AutoplayBusy()
{
    return worker && worker->Busy();
}

int AutoplaySearching()
{
    return worker && worker->Searching();
}

int AutoplayPending()
{
    return asked;
}

void ClearAutoplay()
{
    worker.reset();  // stops the search and joins its thread
    inlineSpots = kInlineSpots;
    searchMillis = kSearchMillis;
    serial = 0;
    asked = false;
    settled = false;
    askedFor = PieceCopy();
    askedPile = -1;
    askedBoard = nullptr;
    pileCopy.reset();
    pileCopyAt = -1;
    pileCopyOf = nullptr;
    std::fill(askedLow, askedLow + 3, 0);
    std::fill(pileCopyLow, pileCopyLow + 3, -1);
    player.reset();
    std::fill(madeFor, madeFor + 4, 0);
    plan = Plan();
    step = 0;
    planned = false;
    from = PieceCopy();
    lastAction = -1;
}

namespace {

const char* ReadAutoplay(char** values, int left, int& used)
{
    if (left < 1)
        return "-AUTOPLAY needs a value: -AUTOPLAY milliseconds";
    int ms = StrToInt(values[0]);
    if (ms < 0)
        return "-AUTOPLAY milliseconds must be 0 or more";
    AUTOPLAY = ms;
    used = 1;
    return nullptr;
}

const char* ReadSeed(char** values, int left, int& used)
{
    if (left < 1)
        return "-SEED needs a value: -SEED n";
    SEED = static_cast<unsigned int>(StrToInt(values[0]));
    used = 1;
    return nullptr;
}

const Option kAutoplayOptions[] = {
    {"-AUTOPLAY", "milliseconds", "the game plays itself, an action every so many milliseconds (0: at once)",
     {{&STATS, 1}, {&DEALAHEAD, 1}}, ReadAutoplay, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

const Option kHintOptions[] = {
    {"-HINT", "", "the place the computer player would choose for the piece", {{&HINT, 1}, {&DEALAHEAD, 1}},
     nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

const Option kSeedOptions[] = {
    {"-SEED", "n", "the deal starts from srandom(n)", {{&SEEDED, 1}}, ReadSeed, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeAutoplay()
{
    Capability c{};
    c.name = "autoplay";
    c.on = [] { return AUTOPLAY >= 0; };
    c.options = kAutoplayOptions;
    c.idle = AutoplayStep;
    return c;
}

Capability MakeHint()
{
    Capability c{};
    c.name = "hint";
    c.on = [] { return HINT != 0; };
    c.options = kHintOptions;
    c.view = DrawHint;
    return c;
}

Capability MakeSeed()
{
    Capability c{};
    c.name = "seed";
    c.on = [] { return SEEDED != 0; };
    c.options = kSeedOptions;
    c.ready = [] { srandom(SEED); };
    return c;
}

}  // namespace

extern const Capability autoplayCapability = MakeAutoplay();
extern const Capability hintCapability = MakeHint();
extern const Capability seedCapability = MakeSeed();
