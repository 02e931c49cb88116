#include "WindowInfo.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include <GL/freeglut.h>

#include "IconPixels.h"

namespace {

void (*onAway)() = nullptr;

// An error of a request about a window of another client, which may have gone by the
// time the server reads the request: the answer is then "not known", not the end of
// the game that the X library's own handler would make of it.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Whether the focus window, or one of its ancestors, is win; false when a window on the
// way has gone.
bool FocusInside(Display* dpy, Window win, Window focus)
{
    for (Window w = focus;;) {
        if (w == win)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
            return true;
        if (children)
            XFree(children);
        if (parent == None || parent == root)
            return false;
        w = parent;
    }
}

}  // namespace

void WindowStatusChanged(int state)
{
    if (onAway && (state == GLUT_HIDDEN || state == GLUT_FULLY_COVERED))
        onAway();
}

void SetWindowInfo()
{
    glutSetWindowTitle("Vierfall");
    Display* dpy = glXGetCurrentDisplay();
    Window win = static_cast<Window>(glXGetCurrentDrawable());
    if (!dpy || !win)
        return;

    char name[] = "vierfall";
    char cls[] = "Vierfall";
    XClassHint hint;
    hint.res_name = name;
    hint.res_class = cls;
    XSetClassHint(dpy, win, &hint);

    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
        char* list[] = {host};
        XTextProperty text;
        if (XStringListToTextProperty(list, 1, &text)) {
            XSetWMClientMachine(dpy, win, &text);
            XFree(text.value);
        }
    }
    // Format 32 properties are handed to Xlib as longs, whatever their size.
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);

    std::vector<long> icon(kIconWords, kIconWords + sizeof kIconWords / sizeof *kIconWords);
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    XFlush(dpy);
}

bool TitleScreenHere()
{
    return true;
}

void WindowViewport(int viewport[4])
{
    glGetIntegerv(GL_VIEWPORT, viewport);
}

void WatchWindowStatus(void (*away)())
{
    onAway = away;
}

void ToggleFullscreen()
{
    glutFullScreenToggle();
}

bool FocusElsewhere()
{
    Display* dpy = glXGetCurrentDisplay();
    Window win = static_cast<Window>(glXGetCurrentDrawable());
    if (!dpy || !win)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(dpy))
        return false;
    // Another window has it, unless it is the game's window or one inside it. The errors
    // of the requests before have met the usual handler while XGetInputFocus waited for
    // its answer, those of the walk are all in by the XSync, and a lost display still
    // ends the game through the X library's handler of that.
    int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
    bool inside = FocusInside(dpy, win, focus);
    XSync(dpy, False);
    XSetErrorHandler(before);
    return !inside;
}
