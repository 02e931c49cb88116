/*
 * Draws the state of the game, a chart of keys and a game-over screen over the finished views, and
 * turns a lost game into a wait for input. DrawHud sets up a pixel projection and blending, then
 * passes a font and the window size to Corners and to at most one centred panel; those helpers
 * rely on that GL state being in place. The next piece is kept between frames and is built and
 * drawn with the global board geometry swapped for a small one. The chart and wait flags also last
 * between calls, until ClearHud resets them with the kept piece.
 */
#include "Hud.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Deck.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Main.h"
#include "Play.h"
#include "Stats.h"

int HUD = 0;

namespace {

// Stays set until ToggleHelp or ClearHud changes it; a finished game hides the chart without
// clearing this.
bool help = false;
// Set only by the plain -HUD wait: under PLAY, WaitAfterGameOver returns before it gets here.
bool waiting = false;

// ---- text

struct Font {
    void* face;
    int line;  // pixels from one baseline to the next
};

// Larger type in a window that has room for it.
Font FontFor(int width, int height)
{
    // The shorter side decides, so a window of 1000 x 650 still gets the small type and one of 800
    // x 700 the large.
    if (std::min(width, height) >= 700)
        return {GLUT_BITMAP_HELVETICA_18, 22};
    return {GLUT_BITMAP_HELVETICA_12, 15};
}

// Width in pixels as GLUT will draw the text; right-aligned and centred text is placed by
// subtracting it.
int Width(const Font& font, const std::string& text)
{
    return glutBitmapLength(font.face, reinterpret_cast<const unsigned char*>(text.c_str()));
}

// Text with its baseline starting at window pixel (x, y), y counted from the bottom.
void Text(const Font& font, int x, int y, const std::string& text)
{
    // The raster position takes over the current colour, so Light or Bright must come before Text.
    // A start outside the window makes the position invalid, and then none of the string is drawn.
    glRasterPos2i(x, y);
    glutBitmapString(font.face, reinterpret_cast<const unsigned char*>(text.c_str()));
}

// Pixels kept free between the corner texts and the window's edge.
const int kMargin = 8;

// The three-component call sets alpha to 1, so text is opaque although blending is on.
void Light() { glColor3f(0.85f, 0.85f, 0.85f); }
void Bright() { glColor3f(1.0f, 0.85f, 0.3f); }

// A dark see-through panel with a thin frame, for the chart and the game-over screen.
void Panel(int x0, int y0, int x1, int y1)
{
    // The alpha of 0.85 lets the views show through only while blending is on, which DrawHud sees
    // to. The panel leaves its own colour behind, so callers choose the text colour after it.
    glColor4f(0.0f, 0.0f, 0.0f, 0.85f);
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
    glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

// ---- the picture of the next piece

// A piece of the next kind, built on a board of its own so that it fits whatever the
// game's board: 4 cells wide, unit cells, its layers counted from 0 while it is
// built and lying inside that board while it is drawn (a cell above the board shows
// in one view only).
int previewBuildDim[4] = {4, 4, 4, 0};
// Same width as the build board but with 4 layers, so that cells at layers 0 to 3 count as inside
// while drawing.
int previewDrawDim[4] = {4, 4, 4, 4};
float previewLen[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Centres the 4 cells of axes 0 to 2 on the origin, from -2 to 2; the fall axis starts at 0.
float previewCorner[4] = {-2.0f, -2.0f, -2.0f, 0.0f};

// Puts the preview board's geometry in place of the game's for as long as it lives.
class PreviewGeometry {
public:
    // Swaps only the three global pointers, not the arrays behind them, so the arrays handed in
    // must outlive this object. Code that uses DIM, LEN or botcorner while it lives sees the
    // preview board.
    explicit PreviewGeometry(int* dim) : dim_(DIM), len_(LEN), corner_(botcorner)
    {
        DIM = dim;
        LEN = previewLen;
        botcorner = previewCorner;
    }
    ~PreviewGeometry()
    {
        DIM = dim_;
        LEN = len_;
        botcorner = corner_;
    }
    // A copy would put the saved pointers back a second time, perhaps after the game had changed
    // them.
    PreviewGeometry(const PreviewGeometry&) = delete;
    PreviewGeometry& operator=(const PreviewGeometry&) = delete;

private:
    int* dim_;
    float* len_;
    float* corner_;
};

// Owns the kept piece; previewKind says which kind it is, with 0 for none, as real kinds start at
// 1.
std::unique_ptr<GenPiece> preview;
int previewKind = 0;

// The view of the fall axis that shows axes 3, 0 and 1, turned so that the fall axis
// points up and tilted to show the third axis; cell pixels a side.
void DrawPreview(int kind, float x, float y, float cell)
{
    // The piece is built only when the kind changes, not on each frame. The new piece is made and
    // the old one deleted while the build board is in place; the game's geometry is back at the
    // closing brace.
    if (kind != previewKind) {
        PreviewGeometry geometry(previewBuildDim);
        preview.reset(MakePiece(kind));
        previewKind = kind;
    }
    if (!preview)
        return;
    // The middle of the piece on the three axes of the view.
    int low[4] = {1 << 30, 1 << 30, 1 << 30, 1 << 30};
    int high[4] = {-(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30)};
    // Bounding box in cells: low is the first cell on each axis and high is one past the last,
    // hence the + 1.
    for (int i = 0; i < preview->CellCount(); i++) {
        int pos[4];
        preview->CellPos(i, pos);
        for (int a = 0; a < 4; a++) {
            low[a] = std::min(low[a], pos[a]);
            high[a] = std::max(high[a], pos[a] + 1);
        }
    }
    // Cells 1 and 2 on axis 0 give low 1 and high 3, so the middle is -2 + 0.5 * 4 = 0. The piece
    // is centred by its extent, so every kind sits around the same point whatever its shape.
    float mid[4];
    for (int a = 0; a < 4; a++)
        mid[a] = previewCorner[a] + 0.5f * static_cast<float>(low[a] + high[a]);

    // GL applies these to the piece from the last to the first: its middle goes to the origin, the
    // quarter turn points the fall axis up, the two tilts follow, then cells become pixels and the
    // picture moves to (x, y). Turning before centring would swing the piece away from its place.
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(cell, cell, cell);
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-mid[3], -mid[0], -mid[1]);
    {
        // The inner block ends the swap straight after drawing, before control returns to code
        // that needs the game's board.
        PreviewGeometry geometry(previewDrawDim);
        preview->Drawit(11);
    }
    glPopMatrix();
}

// ---- the parts of the HUD

void Corners(const Font& font, int w, int h)
{
    // Baseline of the top line: with a height of 600 and a line of 15 it is 600 - 8 - 15 + 4 =
    // 581.
    int top = h - kMargin - font.line + 4;
    Light();
    Text(font, kMargin, top, "Layers: " + std::to_string(LayersRemoved()));
    Text(font, kMargin, top - font.line, "Level: " + std::to_string(Level()));

    Text(font, kMargin, kMargin + font.line, "Pieces: " + std::to_string(PiecesLaid()));
    Text(font, kMargin, kMargin, "Time: " + ClockText(PlayedMillis()));

    std::string fall = "Fall: " + FallText();
    // F1 is offered only under PLAY; in the other chart F1 to F12 lay the piece down and take a
    // kind.
    std::string keys = PLAY ? (help ? "? or F1: hide keys" : "? or F1: keys") : (help ? "?: hide keys" : "?: keys");
    Text(font, w - kMargin - Width(font, fall), kMargin + font.line, fall);
    Text(font, w - kMargin - Width(font, keys), kMargin, keys);

    int kind = NextKind();
    // Any other value of NextKind leaves the corner empty and keeps MakePiece from being asked for
    // such a kind.
    if (kind >= 1 && kind <= 12) {
        std::string next = std::string("Next: ") + KindName(kind);
        Text(font, w - kMargin - Width(font, next), top, next);
        float cell = 0.9f * static_cast<float>(font.line);
        // The middle of the picture lies 2.5 cells in from the right margin and 2.5 cells below
        // the line under "Next:". With a line of 15 a cell is 13.5 pixels, so that is about 34
        // pixels each way.
        DrawPreview(kind, static_cast<float>(w - kMargin) - 2.5f * cell,
                    static_cast<float>(top - font.line) - 2.5f * cell, cell);
    }

    if (gameon == -1 && !PLAY) {
        std::string paused = "Paused";
        Bright();
        Text(font, (w - Width(font, paused)) / 2, top, paused);
    }
}

// Lines of text centred in the window on a panel; the first one bright.
void Chart(const Font& font, int w, int h, const char* const* keys, const char* const* what, int n)
{
    // First pass: the widest key and the widest action fix the two columns. With what null there
    // is a single column, no gap, and each line is centred by itself.
    int keyWidth = 0;
    int whatWidth = 0;
    for (int i = 0; i < n; i++) {
        keyWidth = std::max(keyWidth, Width(font, keys[i]));
        whatWidth = std::max(whatWidth, what ? Width(font, what[i]) : 0);
    }
    int gap = what ? font.line : 0;
    int width = keyWidth + gap + whatWidth;
    int height = n * font.line;
    int x0 = (w - width) / 2;
    int y0 = (h + height) / 2;  // the top of the text
    Panel(x0 - font.line, y0 - height - font.line / 2 - 4, x0 + width + font.line, y0 + font.line / 2 + 4);
    for (int i = 0; i < n; i++) {
        // Baselines count down from the top of the text. For 4 lines of 15 in a height of 600, y0
        // is 330 and the baselines are 320, 305, 290 and 275.
        int y = y0 - (i + 1) * font.line + 5;
        // An empty action marks a heading such as "Mouse", which is bright like the title.
        if (i == 0 || (what && what[i][0] == '\0'))
            Bright();
        else
            Light();
        if (what) {
            Text(font, x0, y, keys[i]);
            Text(font, x0 + keyWidth + gap, y, what[i]);
        } else {
            Text(font, x0 + (width - Width(font, keys[i])) / 2, y, keys[i]);
        }
    }
}

const char* const kHelpKeys[] = {
    "Keys",
    "4 6, Left Right",
    "2 8, Down Up",
    "1 9, End Page Up",
    "3 7, Page Down Home",
    "space",
    "q w e r t y",
    "a s d f g h",
    "Alt + 0 2 6 4 8 1",
    "p",
    "F1 ... F12",
    "?",
    "Escape",
    "Mouse",
    "pointer off centre",
    "left, right button",
    "Shift + button",
    "middle button",
    "Ctrl + left",
    "Ctrl + right, middle",
};
const char* const kHelpWhat[] = {
    "",
    "move along axis 0",
    "move along axis 1",
    "move along axis 2",
    "down, up the fall axis 3",
    "drop",
    "turn +1 in planes 01 02 03 12 13 23",
    "turn -1 in the same planes",
    "turn as q a e d r y",
    "falling off, on",
    "lay down, take kind 1 ... 12",
    "show, hide this chart",
    "end the game",
    "",
    "the active views turn",
    "spin the view under it",
    "spin ten times faster",
    "pause, resume",
    "only this view turns",
    "no view, every view turns",
};
// Chart pairs the two arrays by index, so a line added to one needs its partner at the same place
// in the other.
const int kHelpLines = sizeof kHelpKeys / sizeof *kHelpKeys;
// Compares only the number of entries; two actions in the wrong order would still compile.
static_assert(sizeof kHelpKeys == sizeof kHelpWhat, "one action for every key");

// The chart of -PLAY: every key and mouse action it has.
const char* const kPlayKeys[] = {
    "Keys",
    "4 6, Left Right",
    "2 8, Down Up",
    "1 9, End Page Up",
    "3 7, Page Down Home",
    "space",
    "q w e r t y",
    "a s d f g h",
    "Alt + 0 2 6 4 8 1",
    "Alt + Right Left",
    "Alt + Page Up, Page Down, Home",
    "p",
    "b",
    "v",
    "? or F1",
    "Escape",
    "Enter or n",
    "Mouse",
    "left drag",
    "Shift + left drag, right drag",
    "middle button",
    "Ctrl + left",
    "Ctrl + right",
    "Ctrl + middle",
};
const char* const kPlayWhat[] = {
    "",
    "move along axis 0",
    "move along axis 1",
    "move along axis 2",
    "down, up the fall axis 3",
    "drop",
    "turn +1 in planes 01 02 03 12 13 23",
    "turn -1 in the same planes",
    "turn as q a e d r y",
    "turn as q a",
    "turn as y y h",
    "falling off, on",
    "pause, resume",
    "every view back to its start",
    "show, hide this chart (the game waits)",
    "end the game",
    "after a game: a new game",
    "",
    "turn the view under the pointer",
    "spin it about the axis out of the screen",
    "pause, resume",
    "only this view turns (-MULTITURN: this one too)",
    "no view turns",
    "every view turns",
};
const int kPlayLines = sizeof kPlayKeys / sizeof *kPlayKeys;
static_assert(sizeof kPlayKeys == sizeof kPlayWhat, "one action for every key");

// Rows of columns centred in the window on a panel: each column left-aligned under
// the widest of its cells, a row of one cell centred; bright rows as told.
void Table(const Font& font, int w, int h, const std::vector<std::vector<std::string>>& rows,
           const std::vector<bool>& bright)
{
    // First pass: rows of one cell count towards single and stay out of the column widths, so a
    // long title does not stretch the first column.
    std::vector<int> widths;
    int single = 0;
    for (const auto& row : rows) {
        if (row.size() == 1) {
            single = std::max(single, Width(font, row[0]));
            continue;
        }
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (size_t c = 0; c < row.size(); c++)
            widths[c] = std::max(widths[c], Width(font, row[c]));
    }
    // One line height separates neighbouring columns: widths of 40 and 60 with a line of 15 make
    // 115.
    int columns = 0;
    for (size_t c = 0; c < widths.size(); c++)
        columns += widths[c] + (c ? font.line : 0);
    int width = std::max(single, columns);
    int n = static_cast<int>(rows.size());
    int height = n * font.line;
    int x0 = (w - width) / 2;
    int y0 = (h + height) / 2;
    Panel(x0 - font.line, y0 - height - font.line / 2 - 4, x0 + width + font.line, y0 + font.line / 2 + 4);
    for (int i = 0; i < n; i++) {
        int y = y0 - (i + 1) * font.line + 5;
        // Indexed by row, so bright must hold at least as many entries as rows.
        if (bright[i])
            Bright();
        else
            Light();
        const auto& row = rows[i];
        if (row.size() == 1) {
            Text(font, x0 + (width - Width(font, row[0])) / 2, y, row[0]);
            continue;
        }
        // The block of columns is centred as a whole when a single-cell row is wider than it.
        int x = x0 + (width - columns) / 2;
        for (size_t c = 0; c < row.size(); c++) {
            Text(font, x, y, row[c]);
            x += widths[c] + font.line;
        }
    }
}

// -PLAY's game-over screen: the figures, the lines of the units that add them, the keys.
void PlayGameOverScreen(const Font& font, int w, int h)
{
    std::vector<std::vector<std::string>> rows = {
        {"Game over"},
        {"Layers: " + std::to_string(LayersRemoved()) + "    Level: " + std::to_string(Level())},
        {"Pieces: " + std::to_string(PiecesLaid()) + "    Time: " + ClockText(PlayedMillis())},
    };
    std::vector<bool> bright = {true, false, false};
    // Taken by value because the marker is cut off the copy. A leading '*' makes the row bright
    // and tabs part its cells: "*1\tA\tB" becomes a bright row of 1, A and B. A line without tabs
    // is one cell and so is centred, and an empty line leaves a blank row.
    for (std::string line : GameOverExtraLines()) {
        bool b = !line.empty() && line[0] == '*';
        if (b)
            line.erase(0, 1);
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        // What follows the last tab, or the whole line if there is none; it may be empty, so a row
        // has at least one cell.
        cells.push_back(line.substr(start));
        rows.push_back(cells);
        bright.push_back(b);
    }
    rows.push_back({"Enter or N: new game, Escape: quit"});
    bright.push_back(true);
    Table(font, w, h, rows, bright);
}

void GameOver(const Font& font, int w, int h)
{
    std::string lines[4] = {
        "Game over",
        "Layers: " + std::to_string(LayersRemoved()) + "    Level: " + std::to_string(Level()),
        "Pieces: " + std::to_string(PiecesLaid()) + "    Time: " + ClockText(PlayedMillis()),
        "press any key",
    };
    // These pointers reach into lines, which must stay alive and unchanged until Chart returns.
    const char* text[4];
    for (int i = 0; i < 4; i++)
        text[i] = lines[i].c_str();
    Chart(font, w, h, text, nullptr, 4);
}

void WaitKey(unsigned char, int, int)
{
    EndGame(0);
}

void WaitSpecialKey(int, int, int)
{
    EndGame(0);
}

void WaitMouse(int, int state, int, int)
{
    // Only the press counts, so letting go of a button that was held as the game was lost does not
    // end the program's wait.
    if (state == GLUT_DOWN)
        EndGame(0);
}

}  // namespace

int ReadViewOption(const char* arg)
{
    if (std::strcmp(arg, "-HUD") == 0) {
        HUD = 1;
        STATS = 1;
        DEALAHEAD = 1;
        return 1;
    }
    if (std::strcmp(arg, "-GHOST") == 0) {
        GHOST = 1;
        return 1;
    }
    return 0;
}

const char* KindName(int kind)
{
    // The empty name at index 0 lets a kind index the table directly. The table is static, so the
    // returned pointer stays valid after the call.
    static const char* const kNames[13] = {"",       "CubePiece",      "LPiece",   "SPiece",   "StraightPiece",
                                           "TPiece", "CornerPiece",    "TwistyPiece", "ZPiece", "ThreeLinePiece",
                                           "TriPiece", "TwoPiece",     "SimplePiece"};
    return kind >= 1 && kind <= 12 ? kNames[kind] : "";
}

std::string FallText()
{
    if (!AUTOFALL)
        return "off";
    // Milliseconds split into seconds and a padded rest: 1250 gives "1.250 s" and 50 gives "0.050
    // s".
    unsigned int ms = FallPeriod();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%03u s", ms / 1000, ms % 1000);
    return text;
}

void DrawHud()
{
    TickClock();
    GLint viewport[4];
    // The size comes from the viewport in force, so it must cover the whole window when DrawHud is
    // called.
    glGetIntegerv(GL_VIEWPORT, viewport);
    int w = viewport[2];
    int h = viewport[3];
    Font font = FontFor(w, h);

    // The colour, raster position, enables, blending and matrix mode come back with
    // the pop; the two matrices with their own pops.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left. The deep range leaves room for
    // the preview, whose depth is scaled to pixels too.
    glOrtho(0.0, w, 0.0, h, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    Corners(font, w, h);
    // The end of a game comes first: its screen takes the place of the chart even if help is still
    // set.
    if (gameon == 0 && PLAY)
        PlayGameOverScreen(font, w, h);
    else if (gameon == 0)
        GameOver(font, w, h);
    else if (help && PLAY)
        Chart(font, w, h, kPlayKeys, kPlayWhat, kPlayLines);
    else if (help)
        Chart(font, w, h, kHelpKeys, kHelpWhat, kHelpLines);

    // A pop acts on the stack of the current mode, so each mode is selected before its pop. The
    // attributes come last because they bring back the caller's matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void ToggleHelp()
{
    help = !help;
}

bool HelpShown()
{
    return help;
}

// PLAY has its own ending and is asked first, whether or not HUD is set. For plain -HUD the call
// may be repeated: the handlers are swapped in once, and each call asks for a redraw and returns
// true.
bool WaitAfterGameOver()
{
    if (PLAY)
        return PlayGameOver();
    if (!HUD)
        return false;
    if (!waiting) {
        waiting = true;
        TickClock();
        glutKeyboardFunc(WaitKey);
        glutSpecialFunc(WaitSpecialKey);
        glutMouseFunc(WaitMouse);
        // Without an idle callback GLUT sleeps until the next event instead of running the game's
        // idle work.
        glutIdleFunc(nullptr);
    }
    glutPostRedisplay();
    return true;
}

bool WaitingAfterGameOver()
{
    return waiting;
}

// Leaves the GLUT callbacks and the HUD option as they are; setting previewKind to 0 makes the
// next DrawPreview build its piece afresh.
void ClearHud()
{
    help = false;
    waiting = false;
    preview.reset();
    previewKind = 0;
}
