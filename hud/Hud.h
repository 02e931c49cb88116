#pragma once

#include <functional>
#include <string>
#include <vector>

// -HUD: the state of the game in the window's corners (layers removed, level, fall
// period, pieces laid down, playing time, the next piece, "Paused"), a chart of the
// keys on "?", and a game-over screen that waits for a key.
extern int HUD;  // 1: Display draws the HUD, and a lost game waits

// Draws the HUD over the finished views, in window pixels. Leaves the matrices, the
// matrix mode and every enable and blending state as it found them.
void DrawHud();
// "?": shows or hides the chart of keys and mouse actions.
void ToggleHelp();
bool HelpShown();

// A lost game under -HUD: the last picture stays, with "Game over", and the next key,
// click or closing of the window ends the game; true.
bool WaitAfterGameOver();
bool WaitingAfterGameOver();

// The name of kind 1 to 12 ("CubePiece" ...), "" for any other.
const char* KindName(int kind);
// A small picture of a piece of kind (1 to 12), as the next piece is drawn, centred at
// window pixel (x, y) with cells cell pixels a side (in DrawInWindowPixels).
void HudKindPicture(int kind, float x, float y, float cell);
// The fall period as shown: "4.000 s", or "off" while automatic falling is off.
std::string FallText();

// Back to the start: chart hidden, no wait, no picture of the next piece kept.
void ClearHud();

// The HUD's text and panels, for the other texts drawn over the views.
struct HudFont {
    void* face;
    int line;  // pixels from one baseline to the next
    float stroke = 0.0f;  // > 0: GLUT's stroke font at this scale in place of face
};
// The HUD's type for a window of this size.
HudFont HudFontFor(int width, int height);
int HudTextWidth(const HudFont& font, const std::string& text);
// font, or when the text it sets does not fit a window of w x h (measure: its width
// and height in that font), the stroke font as large as fits: smaller, never cut off.
HudFont HudFitting(const HudFont& font, int w, int h,
                   const std::function<void(const HudFont& font, int* width, int* height)>& measure);
// Text with its baseline starting at window pixel (x, y), y counted from the bottom.
void HudText(const HudFont& font, int x, int y, const std::string& text);
// A bright line centred at the foot of a window of w x h, in the HUD's type or, where
// that is too wide, as large as fits.
void HudFootLine(int w, int h, const std::string& line);
// The dark see-through panel with a thin frame of the chart.
void HudPanel(int x0, int y0, int x1, int y1);
// The colours of the HUD's text: light, and bright for titles.
void HudLight();
void HudBright();
// Runs draw(width, height) in window pixels over the finished views, with blending on
// as the HUD draws, and leaves the GL state as it found it.
void DrawInWindowPixels(void (*draw)(int width, int height));

// Rows of columns centred in the window on a panel: each column left-aligned under
// the widest of its cells, a row of one cell centred; bright rows as told.
void HudTable(const HudFont& font, int w, int h, const std::vector<std::vector<std::string>>& rows,
              const std::vector<bool>& bright);
// The game-over screen a game draws in place of the HUD's own (null: the HUD's).
void SetGameOverScreen(void (*draw)(const HudFont& font, int width, int height));
