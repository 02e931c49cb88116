#pragma once

// What the desktop reads from the game's window: its title "Vierfall", WM_CLASS (name "vierfall", class
// "Vierfall", as the menu entry's StartupWMClass), the icon (_NET_WM_ICON, the pixels
// of the installed icons) and the process (_NET_WM_PID with WM_CLIENT_MACHINE). Set on
// the window of the current GL context; nothing without an X display.
void SetWindowInfo();

// -PLAY alone opens on the title screen on this platform.
bool TitleScreenHere();
// Calls away when the window is hidden (iconified, unmapped) or fully covered.
void WatchWindowStatus(void (*away)());
// The window's status as GLUT tells it (Main's window status callback): away when
// hidden or fully covered.
void WindowStatusChanged(int state);
// F11: the window to the whole screen, and back.
void ToggleFullscreen();
// The keyboard focus is on another window of the display than the game's (false
// when no window has it, or it follows the pointer).
bool FocusElsewhere();
// The viewport in the window's own pixels, as Reshape set it (the page's device
// pixels: its HUD reads the viewport in CSS pixels).
void WindowViewport(int viewport[4]);
