/*
 * Draws a flat map of the board beside or below the views: a layer along axis 3 becomes a row of
 * DIM[2] blocks, each DIM[0] by DIM[1] cells. PlaceMapNow splits the window between views and map
 * and stores the result, which ViewQuadAt later needs to place the pointer. DrawLayerMap then runs
 * DrawMap through DrawInWindowPixels; that lays out the slots, and either reads the board afresh
 * with Take or shows the held picture. LayerMapEvent makes that held picture when a landing fills
 * a layer, and a timer drops it. File-level variables carry the state between these calls, so
 * placing must come before drawing and pointer tests within a frame.
 */
#include "LayerMap.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <string>

#include "Board.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Hud.h"
#include "Main.h"
#include "Play.h"
#include "Settings.h"

namespace {

// A layer holds at most this many cells for the map to draw it; a larger board's map
// says so in words.
const long kMostCells = 4096;
// How long a layer that a landing filled stays on the map, full, before it goes.
const int kHoldMs = 1000;

// ---- the layout

int Clamp(int v, int low, int high)
{
    return std::max(low, std::min(high, v));
}

// Room kept free in the window's right corners for the HUD: the next piece with its
// picture at the top, the fall period and the chart's key at the foot.
int TopRoom(int line)
{
    return 14 + line * 11 / 2;
}

// With a line of 16 pixels this keeps 44 free at the foot, and TopRoom 102 at the top. PlaceMap
// takes both off the height of a map at the side, but only this one off a map below the views.
int FootRoom(int line)
{
    return 12 + 2 * line;
}

// ---- what the map shows

struct Layer {
    int number = 0;
    int filled = 0;
    std::vector<int> colour;  // per cell of the layer, [c2][c1][c0]; -1: empty
    std::vector<char> ghost;  // the cells of the ghost
};

struct Picture {
    bool tooLarge = false;
    std::vector<Layer> layers;  // in their slots, lowest first
};

Picture held;        // a landing's picture, with its full layers, while it is held
// Only its sign is tested: zero or more means a picture is held, and HoldTimer, not a comparison
// with the clock, ends the hold.
int heldUntil = -1;  // GLUT_ELAPSED_TIME at which it goes
// GLUT timers cannot be cancelled, so raising this number disarms the ones still pending:
// HoldTimer returns at once when the number it was started with is no longer the latest.
int holdChain = 0;   // only the latest hold's timer acts

// The views' square of the last frame, as parts of the window (for the pointer).
float viewsMiddleX = 0.5f;
float viewsMiddleY = 0.5f;  // from the top

int Now()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

// The cast comes before the multiplication, so that the product is formed in long and not in int.
// Callers compare it with kMostCells before they allocate anything per cell.
long CellsPerLayer()
{
    return static_cast<long>(DIM[0]) * DIM[1] * DIM[2];
}

// Axis 0 runs fastest, then axis 1, then axis 2. On a 4 by 4 by 4 layer the cell (3, 2, 1) has
// index (1 * 4 + 2) * 4 + 3 = 27. The loops in DrawMap undo or repeat this same order, so a change
// here must be made there too.
int CellIndex(const int* p)
{
    return (p[2] * DIM[1] + p[1]) * DIM[0] + p[0];
}

// Passed through EachCell's untyped data pointer in two passes. FindHighest needs only highest;
// FillCell dereferences layers and slotOf, so Take must set both before the second pass.
struct Walk {
    int highest = -1;
    std::vector<Layer>* layers = nullptr;
    const std::vector<int>* slotOf = nullptr;  // the slot of each layer up to the last shown, -1: none
};

void FindHighest(const int* pos, int, void* data)
{
    Walk* walk = static_cast<Walk*>(data);
    walk->highest = std::max(walk->highest, pos[3]);
}

void FillCell(const int* pos, int colour, void* data)
{
    Walk* walk = static_cast<Walk*>(data);
    // slotOf ends at the last layer shown, so cells above it are dropped here; layers skipped
    // below it hold -1 and are dropped by the next test.
    if (pos[3] < 0 || pos[3] >= static_cast<int>(walk->slotOf->size()))
        return;
    int slot = (*walk->slotOf)[static_cast<size_t>(pos[3])];
    if (slot < 0)
        return;
    Layer& layer = (*walk->layers)[static_cast<size_t>(slot)];
    int& cell = layer.colour[static_cast<size_t>(CellIndex(pos))];
    // Counted only while the cell is still empty, so a cell reported twice adds one to filled.
    if (cell < 0)
        layer.filled++;
    // The mask keeps the stored value from 0 to 0xFFFFFF, so no colour can be mistaken for the -1
    // that marks an empty cell.
    cell = colour & 0xFFFFFF;
}

// The board as the map shows it in slots, the ghost's cells marked when asked.
Picture Take(int slots, bool withGhost)
{
    Picture picture;
    if (!board || CellsPerLayer() > kMostCells) {
        picture.tooLarge = board != nullptr;
        return picture;
    }
    // The layers to show depend on the highest filled one, so the board is walked twice: once to
    // find it, and again to fill the slots chosen from it. On an empty board highest stays -1 and
    // ShownLayers still gives the bottom layer.
    Walk walk;
    board->EachCell(FindHighest, &walk);
    int cells[5][4];
    int n = 0;
    int ghostLow = -1, ghostHigh = -1;
    if (withGhost && dude && gameon != 0) {
        n = LandingCells(*dude, cells);
        for (int i = 0; i < n; i++) {
            ghostLow = ghostLow < 0 ? cells[i][3] : std::min(ghostLow, cells[i][3]);
            ghostHigh = std::max(ghostHigh, cells[i][3]);
        }
    }
    std::vector<int> shown = ShownLayers(slots, walk.highest, ghostLow, ghostHigh, DIM[3]);
    // The list is in rising order, so its last entry is the greatest layer and fixes the size.
    // With no slots the list is empty and back() must not be called.
    std::vector<int> slotOf(shown.empty() ? 0 : static_cast<size_t>(shown.back() + 1), -1);
    picture.layers.resize(shown.size());
    for (size_t s = 0; s < shown.size(); s++) {
        slotOf[static_cast<size_t>(shown[s])] = static_cast<int>(s);
        picture.layers[s].number = shown[s];
        picture.layers[s].colour.assign(static_cast<size_t>(CellsPerLayer()), -1);
        picture.layers[s].ghost.assign(static_cast<size_t>(CellsPerLayer()), 0);
    }
    walk.layers = &picture.layers;
    walk.slotOf = &slotOf;
    board->EachCell(FillCell, &walk);
    for (int i = 0; i < n; i++) {
        // A ghost can span several layers and only its lowest is sure of consideration for the
        // last slot, so cells on layers without a slot are passed over.
        int w = cells[i][3];
        if (w < 0 || w >= static_cast<int>(slotOf.size()) || slotOf[static_cast<size_t>(w)] < 0)
            continue;
        picture.layers[static_cast<size_t>(slotOf[static_cast<size_t>(w)])].ghost[static_cast<size_t>(
            CellIndex(cells[i]))] = 1;
    }
    return picture;
}

// The slots the map had in the last frame, for a landing's picture.
int lastSlots = 0;

bool (*lessonWants)() = nullptr;  // the lessons' choice, lesson by lesson
int (*footStrip)(int w, int h) = nullptr;  // the lessons' strip under the views

void HoldTimer(int chain)
{
    if (chain != holdChain)
        return;
    heldUntil = -1;
    held = Picture();
    PlayRedraw();
}

// ---- drawing

MapPlace lastPlace{};
int lastWindow[4] = {0, 0, 1, 1};

void CellQuad(int x, int y, int size)
{
    glVertex2i(x, y);
    glVertex2i(x + size, y);
    glVertex2i(x + size, y + size);
    glVertex2i(x, y + size);
}

// Gives eight vertices, two for each edge, so the caller must have opened GL_LINES. Separate lines
// let many rings share one glBegin, which a line loop could not.
void CellRing(int x, int y, int size)
{
    // Lines through the middles of the edge pixels, so each edge is one pixel wide.
    float x0 = static_cast<float>(x) + 0.5f, y0 = static_cast<float>(y) + 0.5f;
    float x1 = static_cast<float>(x + size) - 0.5f, y1 = static_cast<float>(y + size) - 0.5f;
    glVertex3f(x0, y0, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x0, y1, 0.0f);
    glVertex3f(x0, y1, 0.0f);
    glVertex3f(x0, y0, 0.0f);
}

void DrawMap(int w, int h)
{
    // The box in the pixels the HUD is drawn in (the page's CSS pixels).
    float scale = static_cast<float>(w) / static_cast<float>(std::max(1, lastWindow[2]));
    // Taken relative to the window's corner, then scaled from window pixels to HUD pixels. The
    // callback receives only a width and a height, so the rest comes from lastPlace and
    // lastWindow, which DrawLayerMap sets just before.
    int box[4] = {static_cast<int>(static_cast<float>(lastPlace.map[0] - lastWindow[0]) * scale),
                  static_cast<int>(static_cast<float>(lastPlace.map[1] - lastWindow[1]) * scale),
                  static_cast<int>(static_cast<float>(lastPlace.map[2]) * scale),
                  static_cast<int>(static_cast<float>(lastPlace.map[3]) * scale)};
    HudFont font = HudFontFor(w, h);
    MapGrid grid = LayOutMap(box[2], box[3], DIM, font.line);
    int slots = static_cast<int>(grid.slotX.size());
    lastSlots = slots;
    bool holding = heldUntil >= 0;
    Picture live;
    if (!holding)
        live = Take(slots, true);
    const Picture& picture = holding ? held : live;

    const int c = grid.cell;
    // The title over the highest layer drawn.
    int count = std::min(slots, static_cast<int>(picture.layers.size()));
    HudBright();
    if (picture.tooLarge || count == 0) {
        HudText(font, box[0], box[1] + 4, "Map: too large");
        return;
    }
    HudText(font, box[0] + grid.slotX[static_cast<size_t>(count - 1)],
            box[1] + grid.slotY[static_cast<size_t>(count - 1)] + DIM[1] * c + 4 + font.line, "Layer map");

    // From 6 pixels up a cell gives up one pixel on each side, which leaves two between
    // neighbours: a cell of 10 is drawn 8 wide. Smaller cells are drawn whole, to keep enough of
    // them visible.
    const int inset = c >= 6 ? 1 : 0;
    long perLayer = CellsPerLayer();
    // The filled cells in their colours, then the holes, then the ghost's marks.
    glBegin(GL_QUADS);
    for (int s = 0; s < count; s++) {
        const Layer& layer = picture.layers[static_cast<size_t>(s)];
        int p[3];
        for (p[2] = 0; p[2] < DIM[2]; p[2]++)
            for (p[1] = 0; p[1] < DIM[1]; p[1]++)
                for (p[0] = 0; p[0] < DIM[0]; p[0]++) {
                    int colour = layer.colour[static_cast<size_t>((p[2] * DIM[1] + p[1]) * DIM[0] + p[0])];
                    if (colour < 0)
                        continue;
                    int out[4];
                    MapCellBox(grid, box, DIM, s, p[0], p[1], p[2], out);
                    // Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
                    glColor3f(static_cast<float>(colour & 0xFF) / 255.0f,
                              static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                              static_cast<float>((colour >> 16) & 0xFF) / 255.0f);
                    CellQuad(out[0] + inset, out[1] + inset, c - 2 * inset);
                }
    }
    glEnd();
    glColor3f(0.42f, 0.42f, 0.42f);
    glBegin(GL_LINES);
    for (int s = 0; s < count; s++) {
        const Layer& layer = picture.layers[static_cast<size_t>(s)];
        for (int i = 0; i < perLayer; i++) {
            if (layer.colour[static_cast<size_t>(i)] >= 0 || layer.ghost[static_cast<size_t>(i)])
                continue;
            int out[4];
            // The inverse of CellIndex: on a 4 by 4 by 4 layer, index 27 gives 27 % 4 = 3, 27 / 4
            // % 4 = 2 and 27 / 4 / 4 = 1.
            MapCellBox(grid, box, DIM, s, i % DIM[0], i / DIM[0] % DIM[1], i / DIM[0] / DIM[1], out);
            CellRing(out[0] + inset, out[1] + inset, c - 2 * inset);
        }
    }
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    // Rings need lines and centre marks need quads, and one glBegin takes a single mode, hence two
    // passes. The mark fills the middle third or so: a cell of 10 has a square of 4, set in by 3.
    for (int pass = 0; pass < 2; pass++) {
        glBegin(pass == 0 ? GL_LINES : GL_QUADS);
        for (int s = 0; s < count; s++) {
            const Layer& layer = picture.layers[static_cast<size_t>(s)];
            for (int i = 0; i < perLayer; i++) {
                if (!layer.ghost[static_cast<size_t>(i)])
                    continue;
                int out[4];
                MapCellBox(grid, box, DIM, s, i % DIM[0], i / DIM[0] % DIM[1], i / DIM[0] / DIM[1], out);
                if (pass == 0)
                    CellRing(out[0], out[1], c);
                else
                    CellQuad(out[0] + c / 3, out[1] + c / 3, c - 2 * (c / 3));
            }
        }
        glEnd();
    }
    // Each layer's count, and the frame of a full one.
    for (int s = 0; s < count; s++) {
        const Layer& layer = picture.layers[static_cast<size_t>(s)];
        int x = box[0] + grid.slotX[static_cast<size_t>(s)];
        int y = box[1] + grid.slotY[static_cast<size_t>(s)];
        bool full = layer.filled == perLayer;
        if (full)
            HudBright();
        else
            HudLight();
        std::string text = std::to_string(layer.filled) + " of " + std::to_string(perLayer);
        // Layers missing between this slot and the one before are shown by dots, which happens
        // when ShownLayers gave the last slot to the ghost.
        if (s > 0 && layer.number != picture.layers[static_cast<size_t>(s) - 1].number + 1)
            text = "... " + text;
        HudText(font, x, y + DIM[1] * c + 4, full ? text + "  full" : text);
        if (full) {
            // The blocks along axis 2 have one gap fewer than their number: 4 blocks of 4 cells of
            // 10 pixels with gaps of 5 make 160 + 15 = 175.
            int width = DIM[2] * DIM[0] * c + (DIM[2] - 1) * grid.gap;
            float x0 = static_cast<float>(x) - 2.5f, y0 = static_cast<float>(y) - 2.5f;
            float x1 = static_cast<float>(x + width) + 2.5f, y1 = static_cast<float>(y + DIM[1] * c) + 2.5f;
            glBegin(GL_LINE_LOOP);
            glVertex3f(x0, y0, 0.0f);
            glVertex3f(x1, y0, 0.0f);
            glVertex3f(x1, y1, 0.0f);
            glVertex3f(x0, y1, 0.0f);
            glEnd();
        }
    }
}

// Some layer of the board is full now.
bool AnyFull()
{
    if (!board || CellsPerLayer() > kMostCells)
        return false;
    std::vector<int> filled(static_cast<size_t>(DIM[3]), 0);
    board->EachCell(
        [](const int* pos, int, void* data) {
            auto* f = static_cast<std::vector<int>*>(data);
            if (pos[3] >= 0 && pos[3] < static_cast<int>(f->size()))
                (*f)[static_cast<size_t>(pos[3])]++;
        },
        &filled);
    for (int n : filled)
        if (n == CellsPerLayer())
            return true;
    return false;
}

}  // namespace

// Coordinates follow GL, with y rising from the bottom. The views get the largest centred square,
// which is moved or shrunk only if the margin left beside or below it is narrower than strip. When
// the map is hidden its rectangle stays zero, which DrawLayerMap takes as nothing to draw.
MapPlace PlaceMap(const int window[4], bool shown, int line)
{
    const int x = window[0], y = window[1], w = window[2], h = window[3];
    int side = std::min(w, h);
    MapPlace place = {{x + (w - side) / 2, y + (h - side) / 2, side, side}, {0, 0, 0, 0}};
    if (!shown)
        return place;
    const int pad = line / 2;
    const int strip = std::max(7 * line, side * 24 / 100);
    if (w >= h) {
        int right = (w - side) / 2;
        // For a window of 1000 by 800 and a line of 16, strip is 192 but the margin is 100. The
        // square keeps its 800 and moves to x = 4, leaving the map 1000 - 804 - 16 = 180 wide.
        if (right < strip) {
            side = std::max(1, std::min(h, w - strip));
            place.views[0] = x + (w - strip - side) / 2;
            place.views[1] = y + (h - side) / 2;
            place.views[2] = place.views[3] = side;
        }
        int from = place.views[0] + side;
        place.map[0] = from + pad;
        place.map[1] = y + FootRoom(line);
        place.map[2] = std::max(0, x + w - from - 2 * pad);
        place.map[3] = std::max(0, h - FootRoom(line) - TopRoom(line));
    } else {
        int foot = (h - side) / 2 - FootRoom(line);
        if (foot < strip) {
            side = std::max(1, std::min(w, h - strip - FootRoom(line)));
            place.views[0] = x + (w - side) / 2;
            place.views[1] = y + FootRoom(line) + strip + (h - FootRoom(line) - strip - side) / 2;
            place.views[2] = place.views[3] = side;
        }
        place.map[0] = x + pad;
        place.map[1] = y + FootRoom(line);
        place.map[2] = std::max(0, w - 2 * pad);
        place.map[3] = std::max(0, place.views[1] - y - FootRoom(line) - pad);
    }
    return place;
}

// Tries cell sizes downwards from one and a half lines and takes the first that gives room for
// three layers, or for all of a board with fewer. At 2 pixels it settles for whatever fits. An
// empty grid means that not even one layer fits, or that a layer has too many cells.
MapGrid LayOutMap(int width, int height, const int dims[4], int line)
{
    MapGrid grid;
    if (static_cast<long>(dims[0]) * dims[1] * dims[2] > kMostCells)
        return grid;
    const int room = height - line;  // under the title
    const int need = std::min(dims[3], 3);
    for (int c = Clamp(line * 3 / 2, 2, 64); c >= 2; c--) {
        int gap = std::max(2, c / 2);
        long across = static_cast<long>(dims[2]) * dims[0] * c + static_cast<long>(dims[2] - 1) * gap;
        int tall = line + dims[1] * c + line / 3;
        int apart = line;  // between two columns of layers
        if (across > width || tall > room)
            continue;
        // The last column needs no space after it, so one is added to the width as well. In 180
        // pixels with across 175 and apart 16 this is 196 / 191 = 1; the test above guarantees at
        // least one column and one row.
        int columns = static_cast<int>((width + apart) / (across + apart));
        int rows = room / tall;
        if (columns * rows < need && c > 2)
            continue;
        grid.cell = c;
        grid.gap = gap;
        grid.label = line;
        int slots = std::min(columns * rows, dims[3]);
        for (int s = 0; s < slots; s++) {
            // Slots fill a column from the bottom up before the next column starts.
            grid.slotX.push_back(static_cast<int>((s / rows) * (across + apart)));
            grid.slotY.push_back((s % rows) * tall);
        }
        return grid;
    }
    return grid;
}

void MapCellBox(const MapGrid& grid, const int box[4], const int dims[4], int slot, int c0, int c1, int c2,
                int out[4])
{
    out[0] = box[0] + grid.slotX[static_cast<size_t>(slot)] + (c2 * dims[0] + c0) * grid.cell + c2 * grid.gap;
    out[1] = box[1] + grid.slotY[static_cast<size_t>(slot)] + c1 * grid.cell;
    out[2] = out[3] = grid.cell;
}

// Takes layers from the bottom until the slots run out. If the ghost's lowest layer lies beyond
// them, it replaces the last: 4 slots, cells up to layer 9 and a ghost at 7 give 0, 1, 2, 7. The
// result stays in rising order, on which Take relies.
std::vector<int> ShownLayers(int slots, int highestFilled, int ghostLow, int ghostHigh, int layers)
{
    int top = std::min(layers - 1, std::max({0, highestFilled, ghostHigh}));
    std::vector<int> shown;
    for (int l = 0; l <= top && static_cast<int>(shown.size()) < slots; l++)
        shown.push_back(l);
    if (slots > 0 && ghostLow > shown.back() && ghostLow < layers)
        shown.back() = ghostLow;
    return shown;
}

bool LayerMapShown()
{
    // During lessons the map stays hidden unless a callback is set and asks for it; the player's
    // setting must be on as well.
    return PLAY && Settings().layerMap && (!LEARN || (lessonWants && lessonWants()));
}

void SetLessonMap(bool (*wants)())
{
    lessonWants = wants;
}

void SetFootStrip(int (*height)(int w, int h))
{
    footStrip = height;
}

void ToggleLayerMap()
{
    Settings().layerMap = !Settings().layerMap;
    SaveSettings();
    PlayRedraw();
}

// Sets the viewport to the whole window and reads it back to learn the HUD's pixel scale, so the
// caller must set its own viewport afterwards. If the window is 1600 wide and the value read is
// 800, a line of 16 becomes 32.
MapPlace PlaceMapNow(const int window[4])
{
    // The HUD's line in its pixels (the page's CSS pixels), in the window's.
    glViewport(window[0], window[1], window[2], window[3]);
    GLint css[4];
    glGetIntegerv(GL_VIEWPORT, css);
    HudFont font = HudFontFor(css[2], css[3]);
    int line = css[2] > 0 ? font.line * window[2] / css[2] : font.line;
    int foot = footStrip ? footStrip(css[2], css[3]) : 0;
    if (css[3] > 0)
        foot = foot * window[3] / css[3];
    // The strip never takes more than half the height, so the views and the map keep some room;
    // ViewsSquare applies the same limit.
    foot = std::min(foot, window[3] / 2);
    const int rest[4] = {window[0], window[1] + foot, window[2], window[3] - foot};
    MapPlace place = PlaceMap(rest, LayerMapShown(), line);
    std::copy(window, window + 4, lastWindow);
    lastPlace = place;
    float w = static_cast<float>(std::max(1, window[2]));
    float h = static_cast<float>(std::max(1, window[3]));
    viewsMiddleX = (static_cast<float>(place.views[0] - window[0]) + static_cast<float>(place.views[2]) / 2) / w;
    // GL measures y from the bottom and the GLUT pointer from the top, hence the subtraction from
    // 1. Storing fractions lets ViewQuadAt work in whatever pixels GLUT reports.
    viewsMiddleY = 1.0f - (static_cast<float>(place.views[1] - window[1]) + static_cast<float>(place.views[3]) / 2) / h;
    return place;
}

void DrawLayerMap(const MapPlace& place, const int window[4])
{
    if (place.map[2] <= 0 || place.map[3] <= 0 || !LayerMapShown())
        return;
    lastPlace = place;
    std::copy(window, window + 4, lastWindow);
    DrawInWindowPixels(DrawMap);
}

void ViewsSquare(int w, int h, int out[4])
{
    int foot = std::min(footStrip ? footStrip(w, h) : 0, h / 2);
    const int rest[4] = {0, foot, w, h - foot};
    MapPlace place = PlaceMap(rest, LayerMapShown(), HudFontFor(w, h).line);
    std::copy(place.views, place.views + 4, out);
}

// Adds 1 for the right half and 2 for the lower half, so the lower right view is 3. A point
// exactly on a middle line counts as left or upper.
int ViewQuadAt(int x, int y)
{
    float w = static_cast<float>(std::max(1, glutGet(GLUT_WINDOW_WIDTH)));
    float h = static_cast<float>(std::max(1, glutGet(GLUT_WINDOW_HEIGHT)));
    return (static_cast<float>(x) > viewsMiddleX * w ? 1 : 0) + (static_cast<float>(y) > viewsMiddleY * h ? 2 : 0);
}

void LayerMapEvent(const GameEvent& e)
{
    if (e.what == Event::kGameStarted) {
        // A pending timer is disarmed and the picture dropped together: DrawMap indexes the held
        // cells by the current DIM, so a picture must not outlive the board it was taken from.
        holdChain++;
        heldUntil = -1;
        held = Picture();
        return;
    }
    if (e.what != Event::kLanded || !LayerMapShown() || !AnyFull())
        return;
    // Taken at the landing so that the full layers stay visible after the board drops them. Before
    // any frame has set lastSlots, up to 16 layers are kept, and DrawMap shows as many as have
    // slots.
    held = Take(lastSlots > 0 ? lastSlots : std::min(DIM[3], 16), false);
    heldUntil = Now() + kHoldMs;
    glutTimerFunc(kHoldMs, HoldTimer, ++holdChain);
}

void ClearLayerMap()
{
    held = Picture();
    heldUntil = -1;
    // Makes any timer still running do nothing when it fires, so it cannot clear a picture held
    // later.
    holdChain++;
    viewsMiddleX = viewsMiddleY = 0.5f;
    footStrip = nullptr;
}

namespace {

Capability MakeCapability()
{
    Capability c{};
    c.name = "layer map";
    c.on = [] { return PLAY != 0; };
    c.event = LayerMapEvent;
    return c;
}

}  // namespace

// A const at namespace scope is private to its source file in C++ unless declared extern, so the
// keyword is needed for other files to link to it.
extern const Capability layerMapCapability = MakeCapability();
