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

void WindowStatus(int state)
{
    if (onAway && (state == GLUT_HIDDEN || state == GLUT_FULLY_COVERED))
        onAway();
}

}  // namespace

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
    glutWindowStatusFunc(WindowStatus);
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
    // Another window has it, unless it is the game's window or one inside it.
    for (Window w = focus;;) {
        if (w == win)
            return false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
            return false;
        if (children)
            XFree(children);
        if (parent == None || parent == root)
            return true;
        w = parent;
    }
}
