#pragma once

#include <vector>

struct GameEvent;

// -PLAY's layer map: beside the four views, the lowest layers of the board drawn flat,
// so that no cell hides another. A layer is a block of d0 x d1 x d2 cells; the map
// draws it as its d2 slices side by side, left to right, each a grid of d0 columns
// and d1 rows, the lowest layer at the bottom. A cell of the pile is a square in its
// colour, an empty cell an outlined hole, a cell where the piece would come to rest
// (its ghost) a white ring with a white middle; each layer says how many of its cells
// are filled ("13 of 16"). A layer that a landing fills is shown full for a moment
// before it goes. The setting layer-map and its key hide and show it.

// The map's place in a window, all in window pixels with y from the bottom: the views'
// square and the map's box (width 0: no map). The views keep the largest square the
// window has, in its middle, when the map is hidden or the margin beside them holds
// it; otherwise the square makes room for a strip of the map at the right (a window
// wider than tall, or square) or at the foot (a taller one). line is the height of a
// line of the HUD's text, which keeps its corners: the map's box stays clear of them.
struct MapPlace {
    int views[4];  // x, y, side, side
    int map[4];    // x, y, width, height
};
MapPlace PlaceMap(const int window[4], bool shown, int line);

// How the layers lie in a map's box for a board of dims, in the box's pixels: the side
// of a cell, the gap between two slices, and the corner (x, y, from the bottom left of
// the box) of the first cell of each slot that a layer can take, lowest first. A
// layer's label is written above its grid.
struct MapGrid {
    int cell = 0;
    int gap = 0;
    int label = 0;                  // the label's line above each grid
    std::vector<int> slotX, slotY;  // the grid's lower left corner of each slot
};
MapGrid LayOutMap(int width, int height, const int dims[4], int line);
// The window pixel box (x, y, side, side; y from the bottom) of cell (c0, c1, c2) of
// the layer in slot in a map's box.
void MapCellBox(const MapGrid& grid, const int box[4], const int dims[4], int slot, int c0, int c1, int c2,
                int out[4]);

// The layers shown in slots 0, 1, ...: the lowest ones up to the highest that holds a
// cell or the ghost, as many as there are slots; when there are fewer slots than that,
// the last slot shows the ghost's lowest layer.
std::vector<int> ShownLayers(int slots, int highestFilled, int ghostLow, int ghostHigh, int layers);

// ---- for the frame and the keys of -PLAY

// The map shown: the setting, under -PLAY (in the lessons, where the lesson wants it).
bool LayerMapShown();
// The lessons show the map only where it helps: wants says whether the lesson now
// does (null: none does).
void SetLessonMap(bool (*wants)());
// The lessons' strip at the foot of the window, under the views and the map: its
// height in the HUD's pixels (the page's CSS pixels) for a window of w x h, 0 for
// none (null: never one).
void SetFootStrip(int (*height)(int w, int h));
// The key's hide and show, kept in the settings.
void ToggleLayerMap();
// The frame's layout for the window now; the views' square is the frame's viewport.
MapPlace PlaceMapNow(const int window[4]);
// The map in its box, drawn after the views in window pixels (the gathering's like
// the rest of the frame).
void DrawLayerMap(const MapPlace& place, const int window[4]);
// The views' square (x, y, side, side; y from the bottom) in a window of w x h pixels,
// the HUD's (the page's CSS pixels), as the frame lays it out now.
void ViewsSquare(int w, int h, int out[4]);
// The quadrant (0 top left to 3 bottom right) under the pointer at (x, y), GLUT's
// window coordinates, by the views' square of the last frame.
int ViewQuadAt(int x, int y);

// The rules' outcomes: a landing that fills layers keeps the map as it was, full,
// for a moment.
void LayerMapEvent(const GameEvent& e);

// Back to the start, for the tests.
void ClearLayerMap();
