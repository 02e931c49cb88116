// What the desktop reads from the game's window (play/WindowInfo.cpp: its class,
// icon and process, set through Xlib) has no meaning for a page, which stands in
// the browser's tabs with its own title and icon (index.html: "Vierfall", the game's
// 64 x 64 icon). The program's unit is left out of the page (web/CMakeLists.txt).
#include "WindowInfo.h"

#include <GL/gl.h>

// web/Density.cpp answers the game's own glGetIntegerv in CSS pixels.
extern "C" void __real_glGetIntegerv(GLenum pname, GLint* params);

void SetWindowInfo()
{
}

// The page starts its game at once for now: its own title screen and settings are
// the page's work (web/page.js), which turns this on.
bool TitleScreenHere()
{
    return false;
}

// The page's fullscreen, focus and visibility are the browser's (a hidden tab's
// timers are slowed).
void WatchWindowStatus(void (*)())
{
}

void ToggleFullscreen()
{
}

bool FocusElsewhere()
{
    return false;
}

void WindowViewport(int viewport[4])
{
    __real_glGetIntegerv(GL_VIEWPORT, viewport);
}
