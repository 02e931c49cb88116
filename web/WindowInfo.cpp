// What the desktop reads from the game's window (play/WindowInfo.cpp: its class,
// icon and process, set through Xlib) has no meaning for a page, which stands in
// the browser's tabs with its own title and icon (index.html: "Vierfall", the game's
// 64 x 64 icon). The program's unit is left out of the page (web/CMakeLists.txt).
#include "WindowInfo.h"

#include <GL/gl.h>
#include <emscripten.h>

#include "Page.h"

namespace {

void (*onAway)() = nullptr;

// F11 and the setting: the stage (the canvas and the page's end over it) on the whole
// screen through the browser's Fullscreen API, and back. A browser lets a page have
// the screen only in answer to the player (a key, a click): asked at the start (the
// setting), the stage takes the screen at the player's first key or click, unless a
// toggle comes first; asked otherwise without the player, nothing happens. A refusal
// is the browser's own, and no error.
EM_JS(void, ToggleStageFullscreen, (), {
    var page = Module['vierfallFullscreen'] || (Module['vierfallFullscreen'] = {pending: null});
    var stage = Module['canvas'] && Module['canvas'].parentNode;
    if (!stage || !stage.requestFullscreen) return;
    function ask() {
        var p = stage.requestFullscreen();
        if (p && p.catch) p.catch(function() {});
    }
    if (page.pending) {
        window.removeEventListener('keydown', page.pending, true);
        window.removeEventListener('mousedown', page.pending, true);
        page.pending = null;
        return;
    }
    if (document.fullscreenElement) {
        var q = document.exitFullscreen();
        if (q && q.catch) q.catch(function() {});
        return;
    }
    var active = navigator.userActivation ? navigator.userActivation.isActive : true;
    if (active) return ask();
    page.pending = function() {
        window.removeEventListener('keydown', page.pending, true);
        window.removeEventListener('mousedown', page.pending, true);
        page.pending = null;
        if (!document.fullscreenElement && !Module['vierfallEnded']()) ask();
    };
    window.addEventListener('keydown', page.pending, true);
    window.addEventListener('mousedown', page.pending, true);
});

// Whether the player is away: the tab hidden, or the browser's window without the
// focus (its blur, until its focus comes back). The blur is watched once for the page,
// not for each game, so that no listener holds on to a game that has ended.
EM_JS(int, PageAway, (), {
    var away = window.vierfallAway;
    if (!away) {
        away = window.vierfallAway = {blurred: false};
        window.addEventListener('blur', function(event) { if (event.target === window) away.blurred = true; });
        window.addEventListener('focus', function(event) { if (event.target === window) away.blurred = false; });
    }
    return document.visibilityState === 'hidden' || away.blurred ? 1 : 0;
});

}  // namespace

// web/Density.cpp answers the game's own glGetIntegerv in CSS pixels.
extern "C" void __real_glGetIntegerv(GLenum pname, GLint* params);

void SetWindowInfo()
{
}

// -PLAY alone on the page (its address's default) opens on the title screen too.
bool TitleScreenHere()
{
    return true;
}

// The page sees its tab hidden and its window losing the focus (web/page.js), and
// tells the game through VierfallPauseBy (web/Page.cpp), which calls this.
void WatchWindowStatus(void (*away)())
{
    onAway = away;
}

// The page has no window status of GLUT's; its own comes through VierfallPauseBy.
void WindowStatusChanged(int) {}

bool CallAway()
{
    if (!onAway)
        return false;
    onAway();
    return true;
}

void ToggleFullscreen()
{
    ToggleStageFullscreen();
}

// Asked every 200 ms by the door: the sound is silent while the player is away.
bool FocusElsewhere()
{
    return PageAway() != 0;
}

void WindowViewport(int viewport[4])
{
    __real_glGetIntegerv(GL_VIEWPORT, viewport);
}
