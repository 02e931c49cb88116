#pragma once

#include <string>

// -HUD: the state of the game in the window's corners (layers removed, level, fall
// period, pieces laid down, playing time, the next piece, "Paused"), a chart of the
// keys on "?", and a game-over screen that waits for a key.
extern int HUD;  // 1: Display draws the HUD, and a lost game waits

// Takes -HUD or -GHOST from the command line, setting what each turns on; 0 for
// any other argument.
int ReadViewOption(const char* arg);

// Draws the HUD over the finished views, in window pixels. Leaves the matrices, the
// matrix mode and every enable and blending state as it found them.
void DrawHud();
// "?": shows or hides the chart of keys and mouse actions.
void ToggleHelp();
bool HelpShown();

// A lost game. With -HUD the last picture stays, with "Game over", and the next key,
// click or closing of the window ends the game; true. Without -HUD false: the caller
// ends the game.
bool WaitAfterGameOver();
bool WaitingAfterGameOver();

// The name of kind 1 to 12 ("CubePiece" ...), "" for any other.
const char* KindName(int kind);
// The fall period as shown: "4.000 s", or "off" while automatic falling is off.
std::string FallText();

// Back to the start: chart hidden, no wait, no picture of the next piece kept.
void ClearHud();

// The HUD's text and panels, for the other texts drawn over the views.
struct HudFont {
    void* face;
    int line;  // pixels from one baseline to the next
};
// The HUD's type for a window of this size.
HudFont HudFontFor(int width, int height);
int HudTextWidth(const HudFont& font, const std::string& text);
// Text with its baseline starting at window pixel (x, y), y counted from the bottom.
void HudText(const HudFont& font, int x, int y, const std::string& text);
// The dark see-through panel with a thin frame of the chart.
void HudPanel(int x0, int y0, int x1, int y1);
// The colours of the HUD's text: light, and bright for titles.
void HudLight();
void HudBright();
// Runs draw(width, height) in window pixels over the finished views, with blending on
// as the HUD draws, and leaves the GL state as it found it.
void DrawInWindowPixels(void (*draw)(int width, int height));
