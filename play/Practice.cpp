#include "Practice.h"

#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "Autoplay.h"
#include "Deck.h"
#include "Difficulty.h"
#include "Gather.h"
#include "GenPiece.h"
#include "Hud.h"
#include "Keys.h"
#include "Main.h"
#include "Play.h"
#include "PlayFrame.h"
#include "Recorder.h"
#include "Rewind.h"
#include "ScoreKeeper.h"
#include "Stats.h"
#include "Watch.h"

namespace {

const int kNoteMs = 2500;  // how long a refusal stays at the foot of the window

std::string note;  // a refusal said at the foot of the window
int noteUntil = 0;  // GLUT_ELAPSED_TIME when it goes
bool hooked = false;

void Say(const std::string& text)
{
    note = text;
    noteUntil = glutGet(GLUT_ELAPSED_TIME) + kNoteMs;
    // A frame once it has gone: -PLAY draws only when asked.
    glutTimerFunc(kNoteMs + 10, [](int) { PlayRedraw(); }, 0);
    PlayRedraw();
}

// The line at the foot of a practice game: a refusal while it lasts; before the first
// piece is laid, how to take one back.
std::string FootLine()
{
    if (!Practising() || Watching() || PlayGameIsOver())
        return "";
    if (!note.empty() && glutGet(GLUT_ELAPSED_TIME) < noteUntil)
        return note;
    if (PiecesLaid() == 0)
        return "Practice: " + KeysText(kPlayGame, Act::kUndo) + " takes back the last piece";
    return "";
}

void DrawFoot()
{
    if (FootLine().empty())
        return;
    DrawInWindowPixels([](int w, int h) { HudFootLine(w, h, FootLine()); });
}

void OverLines(std::vector<std::string>& lines)
{
    if (!Watching())
        lines.push_back("A practice game: it is kept as a replay, in no table of best games");
}

}  // namespace

bool Practising()
{
    return PLAY && PracticeSetUp() && !LEARN;
}

void TakeBackPiece()
{
    if (!Practising() || Watching())
        return;
    const std::string now = RecordedText();
    std::string before = BeforeLastDrop(now);
    if (before.empty()) {
        Say(Recording() ? "Nothing to take back: no piece is laid yet"
                        : "Nothing to take back: this game is not recorded");
        return;
    }
    // The same game on a fresh board, played again up to just before that drop.
    ReleaseBoard();
    InitBoard();
    ForgetKept();
    RewoundGame back = PlayBack(before);
    if (!back.ok) {
        // The game as it was, then: its whole replay played again.
        std::string why = back.error;
        delete dude;
        dude = nullptr;
        ReleaseBoard();
        InitBoard();
        back = PlayBack(now);
        before = now;
        Say("That piece cannot be taken back (" + why + ")");
    }
    if (!dude)
        dude = MakePiece(mypieces[0]);  // never so for a replay of this game's own
    SetCounts(back.layers, 0, back.pieces);
    numremoved = back.layers;
    HoldAhead(back.ahead);
    // A seeded deal goes on from where the game now is, so its replay stays the seed's.
    if (DealsFromSeed())
        RedealFromSeed(back.deals);
    RecordBackTo(before);
    ClearAutoplay();
    ClearFeedback();
    PlayRedraw();
}

void RefuseFalling()
{
    Say("Practice: nothing falls until you drop the piece");
}

void HookPractice()
{
    if (hooked)
        return;
    hooked = true;
    AddPractice(Practising);
    AddFrameOverlay(DrawFoot);
}

void ClearPractice()
{
    note.clear();
    noteUntil = 0;
    hooked = false;
}

namespace {

Capability MakeCapability()
{
    Capability c{};
    c.name = "practice";
    c.on = Practising;
    c.overLines = OverLines;
    return c;
}

}  // namespace

extern const Capability practiceCapability = MakeCapability();
