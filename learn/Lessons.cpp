#include "Lessons.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "Board.h"
#include "Camera.h"
#include "Deck.h"
#include "Difficulty.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Hud.h"
#include "Hyper.h"
#include "Keys.h"
#include "LayerMap.h"
#include "Main.h"
#include "Marks.h"
#include "Play.h"
#include "PlayFrame.h"
#include "ScoreKeeper.h"
#include "Screens.h"
#include "Settings.h"


namespace {

// Every cell of layer 0 of a board dx x dy x dz, but the ones given.
std::vector<LessonCell> LayerBut(int dx, int dy, int dz, const std::vector<LessonCell>& gap, int onlyz = -1)
{
    std::vector<LessonCell> cells;
    for (int x = 0; x < dx; x++)
        for (int y = 0; y < dy; y++)
            for (int z = 0; z < dz; z++) {
                LessonCell c = {x, y, z, 0};
                if ((onlyz < 0 || z == onlyz) && std::find(gap.begin(), gap.end(), c) == gap.end())
                    cells.push_back(c);
            }
    return cells;
}

// Kinds: 2 LPiece, 8 ZPiece, 11 TwoPiece, 12 SimplePiece. A piece enters with its
// lowest cells just above the top layer, in the middle of the board (DIM / 2); lower
// brings it down into the board, where every view shows it.
std::vector<Lesson> MakeLessons()
{
    std::vector<Lesson> l;
    l.push_back({"Along axis 0",
                 {4, 2, 2, 6},
                 {12},
                 3,
                 {{0, 1, 1, 0}},
                 {},
                 0,
                 0,
                 "4 6 or Left Right: along axis 0.   space: drop",
                 "4 and 6 move the piece along axis 0. Three views show it move; the bottom right "
                 "view leaves axis 0 out, so there it stands still. Bring the piece over the yellow "
                 "target and drop it with the space bar.",
                 "44 "});
    l.push_back({"Along axis 1",
                 {2, 5, 2, 6},
                 {12},
                 3,
                 {{1, 0, 1, 0}},
                 {},
                 0,
                 0,
                 "2 8 or Down Up: along axis 1.   space: drop",
                 "2 and 8 move the piece along axis 1. This time the bottom left view leaves the "
                 "axis out and shows no movement; the other three do.",
                 "22 "});
    l.push_back({"Along axis 2",
                 {2, 2, 5, 6},
                 {12},
                 3,
                 {{1, 1, 4, 0}},
                 {},
                 0,
                 0,
                 "1 9 or End Page Up: along axis 2.   space: drop",
                 "1 and 9 move the piece along axis 2. The top left view leaves axis 2 out: there "
                 "the piece does not move.",
                 "99 "});
    l.push_back({"The fall axis",
                 {3, 2, 2, 6},
                 {12},
                 6,
                 {{0, 1, 1, 2}},
                 {{0, 1, 1, 0}, {0, 1, 1, 1}},
                 0,
                 0,
                 "3 7 or Page Down Home: down, up.   4 6: along axis 0.   space: drop",
                 "Axis 3 is the fall axis: 3 moves the piece down a layer, 7 up, and space drops "
                 "it. The top right view leaves this axis out. Lift the piece over the column and "
                 "drop it there.",
                 "774 "});
    l.push_back({"A turn in a 3-D view",
                 {3, 3, 2, 6},
                 {8},
                 5,
                 {{2, 2, 1, 0}, {2, 1, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 1, 0}},
                 {},
                 0,
                 0,
                 "q a: turn in the plane of axes 0 and 1.   space: drop",
                 "q and a turn the piece a quarter turn in the plane of axes 0 and 1, one way and "
                 "the other. The two top views show both axes and see it turn; each bottom view "
                 "shows one of them and sees the piece only grow or shrink.",
                 "q "});
    l.push_back({"A turn through the fall axis",
                 {4, 2, 2, 6},
                 {2},
                 4,
                 {{0, 1, 1, 0}, {1, 1, 1, 0}, {2, 1, 1, 0}, {2, 1, 1, 1}},
                 {},
                 0,
                 0,
                 "e d: turn in the plane of axes 0 and 3.   4 6: along axis 0.   space: drop",
                 "e and d turn the piece in the plane of axis 0 and the fall axis: the standing "
                 "piece lies down, and its footprint on the floor changes. The bottom right view "
                 "leaves axis 0 out and sees it only shrink.",
                 "d "});
    const std::vector<LessonCell> slot = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {2, 0, 0, 0}};
    l.push_back({"Two turns and a move",
                 {4, 3, 2, 6},
                 {2},
                 5,
                 slot,
                 LayerBut(4, 3, 2, slot, 0),
                 0,
                 0,
                 "q a, e d: the two turns.   1 9: along axis 2.   space: drop",
                 "Fit the piece into the slot: one turn in the plane of axes 0 and 1, one in the "
                 "plane of axes 0 and 3, and a move along axis 2. The order of the turns matters; "
                 "BackSpace starts again.",
                 "qd1 "});
    const std::vector<LessonCell> gap = {{1, 0, 0, 0}, {2, 0, 0, 0}};
    l.push_back({"Fill a layer",
                 {3, 2, 2, 6},
                 {2},
                 5,
                 {{1, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 2}},
                 LayerBut(3, 2, 2, gap),
                 0,
                 0,
                 "2 8: along axis 1.   1 9: along axis 2.   space: drop",
                 "A layer with every cell filled goes, and what lies above it comes down. Fill the "
                 "last gap of the bottom layer. The layer map shows the layers flat: a hole is an outlined square.",
                 "21 ",
                 true});
    l.push_back({"Falling on",
                 {2, 2, 2, 6},
                 {11},
                 0,
                 {},
                 {},
                 1,
                 2,
                 "All the keys: ? shows them.   p: falling off, on",
                 "Now the pieces fall by themselves. The white outline shows where a drop would "
                 "put the piece. Remove two layers. In a real game, -HINT also marks the place "
                 "the computer would choose.",
                 "421 42 41 4 21 2 1  ",
                 true});
    return l;
}

enum class State { kPlaying, kPassed, kMissed, kDone };

const int kVerdictMs = 1500;  // a verdict shows this long before the next start

int current = 0;  // 1 .. Lessons().size(); one more once all are done
State state = State::kPlaying;
bool brief = false;       // the panel down to the title and the keys
const char* note = "";    // why the lesson starts again
int layersDone = 0;       // layers removed in this lesson
int timerChain = 0;       // only the latest verdict timer acts
// The command line's board, kinds and ghost, for the real game after the lessons.
int userDims[4] = {0, 0, 0, 0};
std::vector<int> userKinds;
int userGhost = 0;
int userHint = 0;
// The cells of the lesson's piece where it enters, which the panel leaves in sight.
std::vector<LessonCell> entering;

// Yellow boxes: the ghost is white, the hint pink, and no kind of the target
// lessons is yellow.
const MarkLook kTargetLook = {1.0f, 0.9f, 0.1f, 0.25f, 1.0f};

void VerdictTimer(int value);

bool hooked = false;  // the lessons' hooks are added

void ArmVerdict()
{
    timerChain = static_cast<int>(static_cast<unsigned int>(timerChain) + 1u);
    glutTimerFunc(kVerdictMs, VerdictTimer, timerChain);
}

void VerdictTimer(int value)
{
    if (value != timerChain)
        return;
    if (PlayPaused()) {
        ArmVerdict();  // the verdict waits for the end of the pause
        return;
    }
    if (state == State::kPassed)
        StartLesson(current + 1);
    else if (state == State::kMissed)
        StartLesson(current);
    glutPostRedisplay();
}

// The lesson's game in place of whatever was there: a new game on its board with its
// first kind, its pile and its piece lowered into the board.
void BuildLesson(const Lesson& l)
{
    delete[] mypieces;
    numpieces = static_cast<int>(l.kinds.size());
    mypieces = new int[numpieces];
    std::copy(l.kinds.begin(), l.kinds.end(), mypieces);
    NewGame(l.dim, l.kinds.front(), true);

    if (!l.pile.empty()) {
        std::vector<Hyper*> cells;
        for (const LessonCell& c : l.pile) {
            int pos[4] = {c[0], c[1], c[2], c[3]};
            float low[4];
            float high[4];
            for (int a = 0; a < 4; a++) {
                low[a] = botcorner[a] + static_cast<float>(pos[a]) * LEN[a];
                high[a] = low[a] + LEN[a];
            }
            cells.push_back(new Hyper(low, high, pos));
            cells.back()->SetColor(0xB0B0B0);
        }
        board->DonePiece(cells.data(), static_cast<int>(cells.size()));
    }
    for (int i = 0; i < l.lower; i++)
        dude->Translate(3, -1);
    entering.clear();
    for (int i = 0; i < dude->CellCount(); i++) {
        LessonCell c;
        dude->CellPos(i, c.data());
        entering.push_back(c);
    }
}

// After the last lesson: a real game on the command line's board with its kinds.
void RealGame()
{
    LEARN = 0;
    GHOST = userGhost;
    HINT = userHint;
    delete[] mypieces;
    numpieces = static_cast<int>(userKinds.size());
    mypieces = new int[numpieces];
    std::copy(userKinds.begin(), userKinds.end(), mypieces);
    NewGame(userDims, 0, true);
}

bool OnTarget(const int (*cells)[4], int n, const std::vector<LessonCell>& target)
{
    if (static_cast<size_t>(n) != target.size())
        return false;
    for (int i = 0; i < n; i++) {
        LessonCell c = {cells[i][0], cells[i][1], cells[i][2], cells[i][3]};
        if (std::find(target.begin(), target.end(), c) == target.end())
            return false;
    }
    return true;
}

// The layers that the cells, laid down, fill up.
int LayersFilled(const int (*cells)[4], int n)
{
    int filled = 0;
    for (int w = 0; w < DIM[3]; w++) {
        bool touched = false;
        for (int i = 0; i < n; i++)
            touched = touched || cells[i][3] == w;
        if (!touched)
            continue;
        bool full = true;
        int p[4] = {0, 0, 0, w};
        for (p[0] = 0; p[0] < DIM[0] && full; p[0]++)
            for (p[1] = 0; p[1] < DIM[1] && full; p[1]++)
                for (p[2] = 0; p[2] < DIM[2] && full; p[2]++) {
                    bool mine = false;
                    for (int i = 0; i < n; i++)
                        mine = mine || (cells[i][0] == p[0] && cells[i][1] == p[1] && cells[i][2] == p[2] &&
                                        cells[i][3] == w);
                    full = mine || !board->GoodSpot(p);
                }
        filled += full;
    }
    return filled;
}

void Verdict(State s, const char* why)
{
    state = s;
    note = why;
    AUTOFALL = 0;
    if (s == State::kPassed)
        std::cout << "Lesson " << current << " passed" << std::endl;
    ArmVerdict();
    glutPostRedisplay();
}

// The panel's text for its state, a paragraph each; the first is its title.
std::vector<std::string> PanelText()
{
    const std::vector<Lesson>& all = Lessons();
    if (state == State::kDone && PracticeSetUp())
        return {"You are ready",
                "That was the whole game: moves along four axes, turns, the drop and full layers. " +
                    KeysText(kLearnGame, Act::kNewGame) +
                    " starts a practice game on Gentle's board: nothing falls until you drop the piece, "
                    "pink boxes show where the computer would put it, and " +
                    KeysText(kPlayGame, Act::kUndo) + " takes the last piece back.",
                KeysText(kLearnGame, Act::kNewGame) + ": practice   " + KeysText(kLearnGame, Act::kQuit) +
                    ": leave"};
    if (state == State::kDone)
        return {"You are ready",
                "That was the whole game: moves along four axes, turns, the drop and full layers. " +
                    KeysText(kLearnGame, Act::kNewGame) +
                    " starts a real game here; later, start vierfall -PLAY or Vierfall from "
                    "the menu of programs.",
                KeysText(kLearnGame, Act::kNewGame) + ": a real game   " + KeysText(kLearnGame, Act::kQuit) +
                    ": leave"};
    const Lesson& l = all[static_cast<size_t>(current - 1)];
    std::string title = "Lesson " + std::to_string(current) + ": " + l.title;
    if (state == State::kPassed)
        return {"Lesson " + std::to_string(current) + " passed",
                current < static_cast<int>(all.size()) ? "The next lesson comes in a moment."
                                                       : "One moment."};
    if (state == State::kMissed)
        return {title, note};
    std::string text = KeysText(kLearnGame, Act::kLessonText);
    // A lesson without a target says its board and the layers it asks for in words.
    std::string goal;
    if (l.target.empty() && l.layers > 0)
        goal = "The board: " + std::to_string(l.dim[0]) + " x " + std::to_string(l.dim[1]) + " x " +
               std::to_string(l.dim[2]) + " cells in each of " + std::to_string(l.dim[3]) + " layers. Remove " +
               std::to_string(l.layers) + " layers: " + std::to_string(layersDone) + " so far.";
    if (brief && !goal.empty())
        return {title, goal, l.keys, text + ": the lesson's text again"};
    if (brief)
        return {title, l.keys, text + ": the lesson's text again"};
    if (!goal.empty())
        return {title, l.text, goal, l.keys,
                KeysText(kLearnGame, Act::kSkip) + ": skip   " + KeysText(kLearnGame, Act::kRestart) + ": again   " +
                    text + ": this text   " + KeysText(kLearnGame, Act::kQuit) + ": leave"};
    return {title, l.text, l.keys,
            KeysText(kLearnGame, Act::kSkip) + ": skip   " + KeysText(kLearnGame, Act::kRestart) + ": again   " + text +
                ": this text   " + KeysText(kLearnGame, Act::kQuit) + ": leave"};
}

// Words of text in lines no wider than width.
std::vector<std::string> Wrap(const HudFont& font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t space = text.find(' ', i);
        std::string word = text.substr(i, space == std::string::npos ? std::string::npos : space - i);
        i = space == std::string::npos ? text.size() : space + 1;
        if (word.empty())
            continue;  // runs of spaces in a keys line are kept below
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && HudTextWidth(font, longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A paragraph in lines no wider than width: one with runs of spaces (a keys line) is
// split at those runs when it must be.
std::vector<std::string> Fit(const HudFont& font, const std::string& text, int width)
{
    if (HudTextWidth(font, text) <= width)
        return {text};
    if (text.find("   ") == std::string::npos)
        return Wrap(font, text, width);
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t run = text.find("   ", i);
        std::string part = text.substr(i, run == std::string::npos ? std::string::npos : run - i);
        i = run == std::string::npos ? text.size() : text.find_first_not_of(' ', run);
        if (i == std::string::npos)
            i = text.size();
        for (const std::string& piece : Wrap(font, part, width))
            lines.push_back(piece);
    }
    return lines;
}

struct Layout {
    HudFont font;
    std::vector<std::string> lines;
    int brightLines;  // the title's lines, drawn bright
    int box[4];
};

// The panel's text set in font, in lines no wider than width.
void SetText(Layout* out, const HudFont& font, int width)
{
    out->font = font;
    out->lines.clear();
    int textWidth = width - 2 * (font.line / 2);
    std::vector<std::string> text = PanelText();
    out->brightLines = 0;
    for (size_t t = 0; t < text.size(); t++) {
        std::vector<std::string> lines = Fit(font, text[t], textWidth);
        if (t == 0)
            out->brightLines = static_cast<int>(lines.size());
        out->lines.insert(out->lines.end(), lines.begin(), lines.end());
    }
}

int PanelHeight(const Layout& l)
{
    return static_cast<int>(l.lines.size()) * l.font.line + 2 * (l.font.line / 2);
}

// A box in window pixels, y from the bottom.
struct Rect {
    float x0, y0, x1, y1;
};

const int kMargin = 8;

// Where the cells from low to high (inclusive, board positions) lie in view mask as
// drawn in the views' square: the box of their block's eight corners.
Rect BlockBox(const int square[4], int mask, const int* low, const int* high)
{
    int axis[3];
    int notused;
    ViewAxes(mask, axis, &notused);
    Rect r = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int corner = 0; corner < 8; corner++) {
        float p[4];
        for (int a = 0; a < 4; a++)
            p[a] = botcorner[a] + static_cast<float>(low[a]) * LEN[a];
        for (int k = 0; k < 3; k++)
            if (corner & (1 << k))
                p[axis[k]] = botcorner[axis[k]] + static_cast<float>(high[axis[k]] + 1) * LEN[axis[k]];
        float x, y;
        ViewPointIn(square, mask, p, &x, &y);
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    }
    return r;
}

// What the panel leaves in sight: the piece where it enters and the target, in every
// view (must), and the boards of the views (where it can).
void Obstacles(const int square[4], std::vector<Rect>* must, std::vector<Rect>* boards)
{
    std::vector<LessonCell> cells = entering;
    if (current >= 1 && current <= static_cast<int>(Lessons().size())) {
        const std::vector<LessonCell>& target = Lessons()[static_cast<size_t>(current - 1)].target;
        cells.insert(cells.end(), target.begin(), target.end());
    }
    const int top[4] = {DIM[0] - 1, DIM[1] - 1, DIM[2] - 1, DIM[3] - 1};
    const int floor[4] = {0, 0, 0, 0};
    for (int mask : {7, 11, 13, 14}) {
        for (const LessonCell& c : cells)
            must->push_back(BlockBox(square, mask, c.data(), c.data()));
        boards->push_back(BlockBox(square, mask, floor, top));
    }
}

bool Meets(const Rect& a, const int box[4], int gap)
{
    return a.x1 + static_cast<float>(gap) > static_cast<float>(box[0]) &&
           a.x0 < static_cast<float>(box[2] + gap) && a.y1 + static_cast<float>(gap) > static_cast<float>(box[1]) &&
           a.y0 < static_cast<float>(box[3] + gap);
}

// Narrows [x0, x1] to the room between the views of the left and the right half that
// the boxes leave free from y0 to y1.
void Between(const std::vector<Rect>& boxes, float middle, int y0, int y1, int* x0, int* x1)
{
    for (const Rect& r : boxes) {
        if (r.y1 <= static_cast<float>(y0) || r.y0 >= static_cast<float>(y1))
            continue;
        if ((r.x0 + r.x1) / 2 < middle)
            *x0 = std::max(*x0, static_cast<int>(std::ceil(r.x1)));
        else
            *x1 = std::min(*x1, static_cast<int>(std::floor(r.x0)));
    }
}

// The HUD's two lines at the window's foot, and a margin, under a panel there.
int FootLines(int w, int h)
{
    return kMargin + 3 * HudFontFor(w, h).line;
}

// The panel among the views (the square they take): it hangs from the middle of the
// window into the bottom views, under the line where the views name their axes; there
// the views show the room above their boards. Where the piece enters there, or the
// target lies, it goes into the room between the two bottom views instead: between
// their boards when that is wide enough, else between the pieces; in the HUD's type
// or a smaller one. False when none of these leaves the piece and the target in sight.
bool AmongViews(int w, int h, const int views[4], Layout* out)
{
    const int top = views[1] + views[3] / 2 - kMargin - HudFontFor(w, h).line - 4;
    const int floor = std::max(FootLines(w, h), views[1] + views[3] / 10);
    const float middle = static_cast<float>(views[0]) + static_cast<float>(views[2]) / 2;
    std::vector<Rect> must, boards;
    Obstacles(views, &must, &boards);
    struct Room {
        int x0, x1;
    };
    std::vector<Room> rooms;
    int wide = std::min(views[2] - 2 * kMargin, 660);
    rooms.push_back({views[0] + (views[2] - wide) / 2, views[0] + (views[2] + wide) / 2});
    std::vector<Rect> all = must;
    all.insert(all.end(), boards.begin(), boards.end());
    for (const std::vector<Rect>* boxes : {&all, &must}) {
        int x0 = rooms.front().x0 - kMargin;
        int x1 = rooms.front().x1 + kMargin;
        Between(*boxes, middle, floor, top, &x0, &x1);
        if (x1 - x0 - 2 * kMargin >= 8 * HudFontFor(w, h).line)
            rooms.push_back({x0 + kMargin, x1 - kMargin});
    }
    std::vector<HudFont> types = {HudFontFor(w, h)};
    if (types.front().line > 15)
        types.push_back({GLUT_BITMAP_HELVETICA_12, 15});
    for (const HudFont& type : types)
        for (const Room& room : rooms) {
            SetText(out, type, room.x1 - room.x0);
            out->box[0] = room.x0;
            out->box[2] = room.x1;
            out->box[3] = top;
            out->box[1] = top - PanelHeight(*out);
            bool clear = std::none_of(must.begin(), must.end(), [&](const Rect& r) { return Meets(r, out->box, 2); });
            if (clear && out->box[1] >= floor)
                return true;
        }
    return false;
}

// The panel in a strip at the window's foot, over the HUD's lines there, as wide as
// the window lets it be; the views take the rest of the window. Smaller type keeps it
// whole when even half the window's height is too little.
Layout AtFoot(int w, int h)
{
    Layout out;
    int width = std::min(w - 2 * kMargin, 660);
    int room = h / 2 - FootLines(w, h) - kMargin;
    SetText(&out, HudFontFor(w, h), width);
    if (PanelHeight(out) > room) {
        HudFont font = HudFitting(out.font, w, h, [&](const HudFont& f, int* wide, int* high) {
            Layout trial;
            SetText(&trial, f, width);
            *wide = 0;  // set in lines of the panel's width
            *high = PanelHeight(trial) + (h - room) - f.line;
        });
        SetText(&out, font, width);
    }
    out.box[0] = (w - width) / 2;
    out.box[2] = out.box[0] + width;
    out.box[1] = FootLines(w, h);
    out.box[3] = out.box[1] + PanelHeight(out);
    return out;
}

bool PanelShown()
{
    return LEARN && current >= 1 && !HelpShown();
}

// The strip the panel needs at the window's foot: none when it has room among the
// views.
int FootStrip(int w, int h)
{
    if (!PanelShown())
        return 0;
    const int window[4] = {0, 0, w, h};
    MapPlace place = PlaceMap(window, LayerMapShown(), HudFontFor(w, h).line);
    Layout among;
    if (AmongViews(w, h, place.views, &among))
        return 0;
    return AtFoot(w, h).box[3] + kMargin;
}

Layout LayOut(int w, int h)
{
    const int window[4] = {0, 0, w, h};
    MapPlace place = PlaceMap(window, LayerMapShown(), HudFontFor(w, h).line);
    Layout out;
    if (AmongViews(w, h, place.views, &out))
        return out;
    return AtFoot(w, h);
}

void DrawPanel(int w, int h)
{
    Layout l = LayOut(w, h);
    HudPanel(l.box[0], l.box[1], l.box[2], l.box[3]);
    int pad = l.font.line / 2;
    int x = l.box[0] + pad;
    int y = l.box[3] - pad - l.font.line + 5;
    for (size_t i = 0; i < l.lines.size(); i++) {
        if (static_cast<int>(i) < l.brightLines)
            HudBright();
        else
            HudLight();
        HudText(l.font, x, y, l.lines[i]);
        y -= l.font.line;
    }
}

// What the table of keys binds to the key in the lessons, as without modifiers.
Act LessonAct(int key, bool special)
{
    return FindAction(kLearnGame, key, special, 0).act;
}

// Keys that act on the piece.
bool PieceKey(unsigned char key)
{
    Act act = LessonAct(key, false);
    return act == Act::kMove || act == Act::kTurn || act == Act::kDrop;
}

}  // namespace

const std::vector<Lesson>& Lessons()
{
    static const std::vector<Lesson> lessons = MakeLessons();
    return lessons;
}

void StartLessons()
{
    // Once, however often the menu starts the lessons again.
    if (!hooked) {
        hooked = true;
        // Every game of the lessons, the last lesson's board once they are done too: the
        // real game after them starts with LEARN off.
        AddPractice([] { return LEARN != 0; });
        AddViewMarks([](int axes) {
            if (!LEARN)
                return;
            DrawLessonWalls(axes);
            DrawTarget(axes);
        });
        AddFrameOverlay([] {
            if (LEARN)
                DrawLessonPanel();
        });
        SetFootStrip(FootStrip);
        // From the lessons of layers on, the map shows the layers flat.
        SetLessonMap([] {
            return current >= 1 && current <= static_cast<int>(Lessons().size()) &&
                   Lessons()[static_cast<size_t>(current - 1)].map;
        });
    }
    std::copy(dims, dims + 4, userDims);
    userKinds.assign(mypieces, mypieces + numpieces);
    userGhost = GHOST;
    // The hint of the practice game to come is not the lessons'.
    userHint = HINT;
    if (PracticeSetUp())
        HINT = 0;
    TurnedStartViews();
    StartLesson(1);
}

void StartLesson(int n)
{
    timerChain++;  // a verdict still waiting is forgotten
    const std::vector<Lesson>& all = Lessons();
    if (n > static_cast<int>(all.size())) {
        current = static_cast<int>(all.size()) + 1;
        state = State::kDone;
        AUTOFALL = 0;
        std::cout << "You are ready" << std::endl;
        glutPostRedisplay();
        return;
    }
    current = std::max(n, 1);
    const Lesson& l = all[static_cast<size_t>(current - 1)];
    state = State::kPlaying;
    brief = false;
    note = "";
    layersDone = 0;
    BuildLesson(l);
    GHOST = l.fall;
    std::cout << "Lesson " << current << ": " << l.title << std::endl;
    AUTOFALL = l.fall;
    if (AUTOFALL)
        ArmTimer();
    glutPostRedisplay();
}

int CurrentLesson()
{
    return current;
}

bool LessonsDone()
{
    return state == State::kDone;
}

bool LessonWaiting()
{
    return state == State::kPassed || state == State::kMissed;
}

void LeaveLessons()
{
    timerChain++;  // a verdict still waiting is forgotten
    TitleAfterLessons();  // the lessons' game ends while it is still theirs
    LEARN = 0;
    GHOST = userGhost;
    HINT = userHint;
    AUTOFALL = 0;
    if (Settings().turnedViews)
        TurnedStartViews();
    else
        FlatStartViews();
    glutPostRedisplay();
}

bool LessonKey(unsigned char key)
{
    Act act = LessonAct(key, false);
    if (act == Act::kQuit) {
        if (!MenusBehindGame())
            return false;  // -LEARN: Escape leaves, as in every game
        LeaveLessons();
        return true;
    }
    if (state == State::kDone) {
        if (act == Act::kNewGame)
            RealGame();
        return true;
    }
    if (act == Act::kSkip) {
        StartLesson(current + 1);
        return true;
    }
    if (act == Act::kRestart) {
        StartLesson(current);
        return true;
    }
    if (state != State::kPlaying)
        return true;
    if (PieceKey(key))
        brief = true;
    return false;
}

bool LessonSpecialKey(int key)
{
    Act act = LessonAct(key, true);
    if (act == Act::kLessonText) {
        brief = false;
        return true;
    }
    if (act == Act::kNothing)
        return true;  // no piece is swapped in a lesson
    if (state != State::kPlaying)
        return true;
    brief = true;
    return false;
}

bool LessonLands()
{
    int cells[5][4];
    int n = std::min(dude->CellCount(), 5);
    for (int i = 0; i < n; i++)
        dude->CellPos(i, cells[i]);
    bool above = false;
    for (int i = 0; i < n; i++)
        above = above || cells[i][3] >= DIM[3];
    if (state != State::kPlaying)
        return above;
    if (above) {
        Verdict(State::kMissed, "The pile reached the top: once more.");
        return true;
    }
    const Lesson& l = Lessons()[static_cast<size_t>(current - 1)];
    int filled = LayersFilled(cells, n);
    if (!l.target.empty()) {
        if (OnTarget(cells, n, l.target))
            Verdict(State::kPassed, "");
        else
            Verdict(State::kMissed, "Not on the target: once more.");
        return filled == 0;
    }
    layersDone += filled;
    if (l.layers > 0 && layersDone >= l.layers)
        Verdict(State::kPassed, "");
    return false;
}

void DrawTarget(int axes)
{
    if (current < 1 || current > static_cast<int>(Lessons().size()))
        return;
    const std::vector<LessonCell>& target = Lessons()[static_cast<size_t>(current - 1)].target;
    if (target.empty())
        return;
    int cells[5][4];
    int n = static_cast<int>(std::min<size_t>(target.size(), 5));
    for (int i = 0; i < n; i++)
        for (int a = 0; a < 4; a++)
            cells[i][a] = target[static_cast<size_t>(i)][a];
    DrawMarks(cells, n, axes, kTargetLook);
}

void DrawLessonWalls(int axes)
{
    int axis[3];
    int notused;
    if (axes != 7 || !ViewAxes(axes, axis, &notused))
        return;
    float low[3], high[3];
    for (int i = 0; i < 3; i++) {
        low[i] = botcorner[axis[i]];
        high[i] = low[i] + static_cast<float>(DIM[axis[i]]) * LEN[axis[i]];
    }
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    // The twelve edges: along each drawing axis, at the four corners of the other two.
    for (int along = 0; along < 3; along++)
        for (int corner = 0; corner < 4; corner++) {
            float from[3], to[3];
            int k = 0;
            for (int i = 0; i < 3; i++) {
                if (i == along) {
                    from[i] = low[i];
                    to[i] = high[i];
                } else {
                    from[i] = to[i] = (corner >> k++) & 1 ? high[i] : low[i];
                }
            }
            glVertex3f(from[0], from[1], from[2]);
            glVertex3f(to[0], to[1], to[2]);
        }
    glEnd();
}

void DrawLessonPanel()
{
    if (!PanelShown())
        return;  // the chart of keys covers the middle of the window
    DrawInWindowPixels(DrawPanel);
}

std::vector<std::string> PanelLines(int width, int height, int box[4])
{
    Layout l = LayOut(width, height);
    std::copy(l.box, l.box + 4, box);
    return l.lines;
}

void ClearLessons()
{
    hooked = false;
    current = 0;
    state = State::kPlaying;
    brief = false;
    note = "";
    layersDone = 0;
    entering.clear();
    timerChain++;
    std::fill(userDims, userDims + 4, 0);
    userKinds.clear();
    userGhost = 0;
    userHint = 0;
}

namespace {

bool LearnKey(unsigned char key, int, int)
{
    if (!LessonKey(key))
        return false;
    glutPostRedisplay();
    return true;
}

bool LearnSpecialKey(int key, int, int)
{
    if (!LessonSpecialKey(key))
        return false;
    glutPostRedisplay();
    return true;
}

const Option kOptions[] = {
    {"-LEARN", "", "a first game in nine short lessons", {{&LEARN, 1}}, nullptr, "-PLAY", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "learn";
    c.on = [] { return LEARN != 0; };
    c.options = kOptions;
    c.start = StartLessons;
    c.chosen = StartLessons;
    c.key = LearnKey;
    c.specialKey = LearnSpecialKey;
    c.landing = LessonLands;
    return c;
}

}  // namespace

extern const Capability learnCapability = MakeCapability();
