// What the desktop reads from the game's window (front/WindowInfo.cpp: its class,
// icon and process, set through Xlib) has no meaning for a page, which stands in
// the browser's tabs with its own title and icon (index.html: "Vierfall", the game's
// 64 x 64 icon). The program's unit is left out of the page (web/CMakeLists.txt).
#include "WindowInfo.h"

void SetWindowInfo()
{
}

// The page's fullscreen and focus are the browser's.
void ToggleFullscreen()
{
}

bool FocusElsewhere()
{
    return false;
}
