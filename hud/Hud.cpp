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
#include "Keys.h"
#include "Main.h"
#include "Stats.h"

namespace {

bool help = false;
bool waiting = false;
void (*gameOverScreen)(const HudFont& font, int width, int height) = nullptr;

// ---- text

struct Font {
    void* face;
    int line;            // pixels from one baseline to the next
    float stroke = 0.0f;  // > 0: the stroke font at this scale, for what the bitmap's overflow
};

// Larger type in a window that has room for it.
Font FontFor(int width, int height)
{
    if (std::min(width, height) >= 700)
        return {GLUT_BITMAP_HELVETICA_18, 22};
    return {GLUT_BITMAP_HELVETICA_12, 15};
}

int Width(const Font& font, const std::string& text)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.c_str());
    if (font.stroke > 0)
        return static_cast<int>(static_cast<float>(glutStrokeLength(GLUT_STROKE_ROMAN, t)) * font.stroke + 0.99f);
    return glutBitmapLength(font.face, t);
}

// Text with its baseline starting at window pixel (x, y), y counted from the bottom.
void Text(const Font& font, int x, int y, const std::string& text)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.c_str());
    if (font.stroke > 0) {
        glPushMatrix();
        glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
        glScalef(font.stroke, font.stroke, 1.0f);
        glutStrokeString(GLUT_STROKE_ROMAN, t);
        glPopMatrix();
        return;
    }
    glRasterPos2i(x, y);
    glutBitmapString(font.face, t);
}

// font, or when what it sets (measure: its width and height) does not fit a window of
// w x h, the stroke font as large as fits: smaller, never cut off.
template <typename Measure>
Font Fitting(const Font& font, int w, int h, Measure measure)
{
    int width = 0, height = 0;
    measure(font, &width, &height);
    if (width <= w - 2 * font.line && height <= h - font.line)
        return font;
    // The stroke font's capital is 119 units, a line of it about 160.
    for (float scale = static_cast<float>(font.line) / 160.0f; scale > 0.02f; scale *= 0.92f) {
        Font small{font.face, std::max(4, static_cast<int>(scale * 160.0f)), scale};
        measure(small, &width, &height);
        if (width <= w - 2 * small.line && height <= h - small.line)
            return small;
    }
    return {font.face, 4, 0.02f};
}

const int kMargin = 8;

void Light() { glColor3f(0.85f, 0.85f, 0.85f); }
void Bright() { glColor3f(1.0f, 0.85f, 0.3f); }

// A dark see-through panel with a thin frame, for the chart and the game-over screen.
void Panel(int x0, int y0, int x1, int y1)
{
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
int previewDrawDim[4] = {4, 4, 4, 4};
float previewLen[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float previewCorner[4] = {-2.0f, -2.0f, -2.0f, 0.0f};

// Puts the preview board's geometry in place of the game's for as long as it lives.
class PreviewGeometry {
public:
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
    PreviewGeometry(const PreviewGeometry&) = delete;
    PreviewGeometry& operator=(const PreviewGeometry&) = delete;

private:
    int* dim_;
    float* len_;
    float* corner_;
};

std::unique_ptr<GenPiece> preview;
int previewKind = 0;

// The view of the fall axis that shows axes 3, 0 and 1, turned so that the fall axis
// points up and tilted to show the third axis; cell pixels a side.
void DrawPreview(int kind, float x, float y, float cell)
{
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
    for (int i = 0; i < preview->CellCount(); i++) {
        int pos[4];
        preview->CellPos(i, pos);
        for (int a = 0; a < 4; a++) {
            low[a] = std::min(low[a], pos[a]);
            high[a] = std::max(high[a], pos[a] + 1);
        }
    }
    float mid[4];
    for (int a = 0; a < 4; a++)
        mid[a] = previewCorner[a] + 0.5f * static_cast<float>(low[a] + high[a]);

    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(cell, cell, cell);
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-mid[3], -mid[0], -mid[1]);
    {
        PreviewGeometry geometry(previewDrawDim);
        preview->Drawit(11);
    }
    glPopMatrix();
}

// ---- the parts of the HUD

void Corners(const Font& font, int w, int h)
{
    int top = h - kMargin - font.line + 4;
    Light();
    Text(font, kMargin, top, "Layers: " + std::to_string(LayersRemoved()));
    Text(font, kMargin, top - font.line, "Level: " + std::to_string(Level()));

    Text(font, kMargin, kMargin + font.line, "Pieces: " + std::to_string(PiecesLaid()));
    Text(font, kMargin, kMargin, "Time: " + ClockText(PlayedMillis()));

    std::string fall = "Fall: " + FallText();
    // The plain game's "?" is the HUD's own key, outside the table.
    std::string keys = (CurrentGame() == kPlainGame ? std::string("?") : KeysText(CurrentGame(), Act::kChart)) +
                       (help ? ": hide keys" : ": keys");
    Text(font, w - kMargin - Width(font, fall), kMargin + font.line, fall);
    Text(font, w - kMargin - Width(font, keys), kMargin, keys);

    int kind = NextKind();
    if (kind >= 1 && kind <= 12) {
        std::string next = std::string("Next: ") + KindName(kind);
        Text(font, w - kMargin - Width(font, next), top, next);
        float cell = 0.9f * static_cast<float>(font.line);
        DrawPreview(kind, static_cast<float>(w - kMargin) - 2.5f * cell,
                    static_cast<float>(top - font.line) - 2.5f * cell, cell);
    }

    if (gameon == -1 && CurrentGame() == kPlainGame) {
        std::string paused = "Paused";
        Bright();
        Text(font, (w - Width(font, paused)) / 2, top, paused);
    }
}

// Lines of text centred in the window on a panel; the first one bright.
void Chart(const Font& given, int w, int h, const char* const* keys, const char* const* what, int n)
{
    Font font = Fitting(given, w, h, [&](const Font& f, int* width, int* height) {
        int k = 0, v = 0;
        for (int i = 0; i < n; i++) {
            k = std::max(k, Width(f, keys[i]));
            v = std::max(v, what ? Width(f, what[i]) : 0);
        }
        *width = k + (what ? f.line : 0) + v;
        *height = n * f.line;
    });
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
        int y = y0 - (i + 1) * font.line + 5;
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

// The chart of the game in play, from the table of keys: a heading's row bright.
void KeyChart(const Font& font, int w, int h)
{
    std::vector<ChartLine> lines = ChartOf(CurrentGame());
    std::vector<const char*> keys;
    std::vector<const char*> what;
    for (const ChartLine& line : lines) {
        keys.push_back(line.keys.c_str());
        what.push_back(line.words.c_str());
    }
    Chart(font, w, h, keys.data(), what.data(), static_cast<int>(keys.size()));
}

// Rows of columns centred in the window on a panel: each column left-aligned under
// the widest of its cells, a row of one cell centred; bright rows as told.
// The width of rows as Table sets them in font: the widest single cell or the columns.
int TableWidth(const Font& font, const std::vector<std::vector<std::string>>& rows)
{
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
    int columns = 0;
    for (size_t c = 0; c < widths.size(); c++)
        columns += widths[c] + (c ? font.line : 0);
    return std::max(single, columns);
}

void Table(const Font& given, int w, int h, const std::vector<std::vector<std::string>>& rows,
           const std::vector<bool>& bright)
{
    Font font = Fitting(given, w, h, [&](const Font& f, int* width, int* height) {
        *width = TableWidth(f, rows);
        *height = static_cast<int>(rows.size()) * f.line;
    });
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
        if (bright[i])
            Bright();
        else
            Light();
        const auto& row = rows[i];
        if (row.size() == 1) {
            Text(font, x0 + (width - Width(font, row[0])) / 2, y, row[0]);
            continue;
        }
        int x = x0 + (width - columns) / 2;
        for (size_t c = 0; c < row.size(); c++) {
            Text(font, x, y, row[c]);
            x += widths[c] + font.line;
        }
    }
}

void GameOver(const Font& font, int w, int h)
{
    std::string lines[4] = {
        "Game over",
        "Layers: " + std::to_string(LayersRemoved()) + "    Level: " + std::to_string(Level()),
        "Pieces: " + std::to_string(PiecesLaid()) + "    Time: " + ClockText(PlayedMillis()),
        "press any key",
    };
    const char* text[4];
    for (int i = 0; i < 4; i++)
        text[i] = lines[i].c_str();
    Chart(font, w, h, text, nullptr, 4);
}

}  // namespace

const char* KindName(int kind)
{
    static const char* const kNames[13] = {"",       "CubePiece",      "LPiece",   "SPiece",   "StraightPiece",
                                           "TPiece", "CornerPiece",    "TwistyPiece", "ZPiece", "ThreeLinePiece",
                                           "TriPiece", "TwoPiece",     "SimplePiece"};
    return kind >= 1 && kind <= 12 ? kNames[kind] : "";
}

std::string FallText()
{
    if (!AUTOFALL)
        return "off";
    unsigned int ms = FallPeriod();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%03u s", ms / 1000, ms % 1000);
    return text;
}

void DrawHud()
{
    TickClock();
    GLint viewport[4];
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
    glOrtho(0.0, w, 0.0, h, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    Corners(font, w, h);
    if (gameon == 0 && gameOverScreen)
        gameOverScreen({font.face, font.line}, w, h);
    else if (gameon == 0)
        GameOver(font, w, h);
    else if (help)
        KeyChart(font, w, h);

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

bool WaitAfterGameOver()
{
    if (!waiting) {
        waiting = true;
        TickClock();
        IdleOn(false);
    }
    glutPostRedisplay();
    return true;
}

bool WaitingAfterGameOver()
{
    return waiting;
}

void ClearHud()
{
    help = false;
    waiting = false;
    preview.reset();
    previewKind = 0;
}

HudFont HudFontFor(int width, int height)
{
    Font font = FontFor(width, height);
    return {font.face, font.line};
}

int HudTextWidth(const HudFont& font, const std::string& text)
{
    return Width({font.face, font.line, font.stroke}, text);
}

void HudText(const HudFont& font, int x, int y, const std::string& text)
{
    Text({font.face, font.line, font.stroke}, x, y, text);
}

HudFont HudFitting(const HudFont& font, int w, int h,
                   const std::function<void(const HudFont& font, int* width, int* height)>& measure)
{
    Font fits = Fitting(Font{font.face, font.line, font.stroke}, w, h, [&](const Font& f, int* width, int* height) {
        measure({f.face, f.line, f.stroke}, width, height);
    });
    return {fits.face, fits.line, fits.stroke};
}

void HudFootLine(int w, int h, const std::string& line)
{
    HudFont font = HudFitting(HudFontFor(w, h), w, h, [&](const HudFont& f, int* wide, int* high) {
        *wide = HudTextWidth(f, line);
        *high = f.line;
    });
    HudBright();
    HudText(font, (w - HudTextWidth(font, line)) / 2, font.line / 2, line);
}

void HudTable(const HudFont& font, int w, int h, const std::vector<std::vector<std::string>>& rows,
              const std::vector<bool>& bright)
{
    Table({font.face, font.line}, w, h, rows, bright);
}

void SetGameOverScreen(void (*draw)(const HudFont& font, int width, int height))
{
    gameOverScreen = draw;
}

void HudKindPicture(int kind, float x, float y, float cell)
{
    DrawPreview(kind, x, y, cell);
}

void HudPanel(int x0, int y0, int x1, int y1)
{
    Panel(x0, y0, x1, y1);
}

void HudLight()
{
    Light();
}

void HudBright()
{
    Bright();
}

void DrawInWindowPixels(void (*draw)(int width, int height))
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    draw(viewport[2], viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

namespace {

// "?" shows and hides the chart in the plain game (the played games bind it themselves).
bool HudKey(unsigned char key, int, int)
{
    if (waiting)
        EndGame(0);  // the game-over wait: any key ends it
    if (key != '?' || gameon == 0 || glutGetModifiers() == GLUT_ACTIVE_ALT)
        return false;
    ToggleHelp();
    glutPostRedisplay();
    return true;
}

const Option kOptions[] = {
    {"-HUD", "", "the counters, the next piece and a chart of the keys over the views",
     {{&HUD, 1}, {&STATS, 1}, {&DEALAHEAD, 1}}, nullptr, "", nullptr},
    {"-GHOST", "", "the landing place of the piece", {{&GHOST, 1}}, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "hud";
    c.on = [] { return HUD != 0; };
    c.options = kOptions;
    c.key = HudKey;
    c.specialKey = [](int, int, int) {
        if (waiting)
            EndGame(0);
        return false;
    };
    c.mouse = [](int, int state, int, int) {
        if (waiting && state == GLUT_DOWN)
            EndGame(0);
        return waiting;  // a button let go in the wait does nothing
    };
    c.overlay = DrawHud;
    c.gameOver = WaitAfterGameOver;
    return c;
}

}  // namespace

extern const Capability hudCapability = MakeCapability();
