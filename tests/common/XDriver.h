#pragma once

// A small driver for end-to-end tests of the real program in a real X server:
// a virtual X server of the test run's own (Xvfb), child processes with their
// output and exit status, and a connection to the X server that finds a window,
// sends it real key and pointer events through XTEST and reads its pixels.

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Millis = std::chrono::milliseconds;

// A virtual X server on a free display number, chosen by the server itself.
class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb();

    // Starts the server with one screen of the given size; on success the display
    // name (":N") is known and, with exportDisplay, DISPLAY is set to it so that
    // every child started later draws there. Returns false with a reason on failure.
    bool Start(int width, int height, std::string* error, bool exportDisplay = true);
    void Stop();
    const std::string& DisplayName() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string logPath_;
};

// How a child process ended.
struct ExitStatus {
    bool exited = false;    // ended through exit() with code
    int code = -1;
    bool signaled = false;  // ended by signal
    int signal = 0;
    std::string Describe() const;
};

// A child process with its standard output and standard error captured through
// pipes (read by a thread of its own, so the child never blocks on a full pipe).
// The destructor kills a child that is still running and reaps it.
class Process {
public:
    // Starts argv[0] (a path) with the arguments; nothing on standard input. The
    // child is killed if the test process dies first.
    static std::unique_ptr<Process> Spawn(const std::vector<std::string>& argv, std::string* error);
    // The same, with DISPLAY set to display for the child alone (a server of the test's
    // own, say); the test's own DISPLAY is left as it was.
    static std::unique_ptr<Process> SpawnOn(const std::string& display, const std::vector<std::string>& argv,
                                            std::string* error);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t Pid() const { return pid_; }
    // Waits until the child has ended and its pipes are drained; false on time-out.
    bool WaitExit(Millis timeout);
    bool Running();
    // Valid once WaitExit has returned true.
    const ExitStatus& Exit() const { return status_; }
    // SIGKILL (if still running), then reap.
    void Kill();

    std::string Stdout() const;
    std::string Stderr() const;
    // Waits until standard output contains text; false on time-out or end of output.
    bool WaitForStdout(const std::string& text, Millis timeout);

private:
    Process() = default;
    void ReadLoop();
    bool Reap(bool block);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    bool outputClosed_ = false;
    std::thread reader_;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// An RGB picture, rows from the top, 3 bytes a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    Rgb At(int x, int y) const;
    // Number of pixels that are not pure black.
    long CountNonBlack() const;
    // Number of pixels that differ from the same pixel of other (same size).
    long CountDifferent(const Image& other) const;
    bool SavePng(const std::string& path) const;
};

struct Geometry {
    int x = 0, y = 0;  // position of the window's origin relative to the root window
    int width = 0, height = 0;
};

// One connection to the X server named by DISPLAY (or the name given).
class XDriver {
public:
    XDriver() = default;
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;
    ~XDriver();

    bool Open(std::string* error, const char* displayName = nullptr);
    ::Display* Dpy() const { return dpy_; }

    // The top-level window whose title (WM_NAME or _NET_WM_NAME) is title and that is
    // viewable; waits for it up to timeout. None (0) when there is none by then.
    Window FindWindow(const std::string& title, Millis timeout);
    // Waits until no window with that title exists; false on time-out.
    bool WaitWindowGone(const std::string& title, Millis timeout);
    std::string Title(Window w);
    Geometry GetGeometry(Window w);

    // Gives w the keyboard focus and moves the pointer into it (with no window
    // manager the keyboard follows the pointer).
    void Focus(Window w);

    // A press and release of the key that gives sym, with the modifier keys (e.g.
    // XK_Alt_L, XK_Shift_L, XK_Control_L) held around it. A keysym on the second
    // level of its key gets there with Shift (XK_P, XK_exclam) or, on the keypad,
    // with Num Lock switched on for the key (XK_KP_6; XK_KP_Right has no Num Lock).
    // While Num Lock is on, freeglut 3.4 adds 8 to glutGetModifiers(), so Alt with a
    // keypad digit is not "Alt alone" to the game.
    // A keysym missing from the keymap is bound to a spare key code first.
    void Key(KeySym sym, std::initializer_list<KeySym> mods = {});
    // The bare key that carries sym, pressed or released, on whatever level.
    void KeyDown(KeySym sym);
    void KeyUp(KeySym sym);

    // Moves the pointer to (x, y) in the coordinates of window w.
    void MoveTo(Window w, int x, int y);
    // Button 1 left, 2 middle, 3 right.
    void ButtonDown(int button);
    void ButtonUp(int button);
    // Moves to (x, y) in w and clicks the button with the modifiers held.
    void Click(Window w, int x, int y, int button, std::initializer_list<KeySym> mods = {});

    // The window's pixels as they are on the screen.
    Image Capture(Window w);
    // Waits until the window shows something other than black; returns the picture
    // (empty on time-out).
    Image WaitDrawn(Window w, Millis timeout);
    // Waits until the window's picture passes ok and returns it; on time-out the last
    // picture seen, with *met (when given) false.
    Image WaitPicture(Window w, const std::function<bool(const Image&)>& ok, Millis timeout,
                      bool* met = nullptr);

    // The picture of a frame the window's owner drew after taking in everything sent
    // to it so far: a small window of a colour of its own is laid over a corner and
    // taken away again, and the picture is taken once the owner has drawn over the
    // colour left there (the window's background is none, so only its owner paints
    // it), three times over. Empty on time-out.
    Image Redrawn(Window w, Millis timeout = Millis(15000));

    // The frames window w has shown since WatchFrames(w): each picture the game puts
    // into it, as the server's XDamage reports it, counted whether or not a pixel
    // changed. One window is watched at a time.
    void WatchFrames(Window w);
    long Frames();
    // Waits until more than `after` frames have been shown; false on time-out.
    bool WaitFrames(long after, Millis timeout);
    // Waits until the window shows a frame drawn `span` or more from now: the game's
    // loop (its timers, its idle calls) has run all that while. False when no such
    // frame comes within span + slack.
    bool FrameAfter(Millis span, Millis slack = Millis(10000));

    // Asks the window's owner to close it, as a window manager's close button does
    // (a WM_DELETE_WINDOW client message).
    void CloseWindow(Window w);

    void Sync();
    // X errors seen since the last call (their text), e.g. from a window that went away.
    std::vector<std::string> TakeErrors();

private:
    KeyCode CodeFor(KeySym sym);
    // Takes the damage reports waiting, for at most timeout; true if one came.
    bool TakeDamage(Millis timeout);
    Image RedrawnOnce(Window w, Millis timeout);

    ::Display* dpy_ = nullptr;
    int damageEvent_ = -1;
    unsigned long damage_ = 0;
    Window watched_ = 0;
    long frames_ = 0;
};

// The program under test: the path compiled in, or VIERFALL_BINARY from the
// environment when set.
std::string VierfallBinary();

// The window title of the game, and of -PLAY's; a window is looked for by the first
// and found by either.
extern const char* const kGameTitle;
extern const char* const kPlayTitle;

// One run of the game: the process, a connection to the X server and its window.
class Game {
public:
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    // Starts the game with the arguments (program name excluded).
    bool Launch(const std::vector<std::string>& args, std::string* error);
    // Waits for the game's window and focuses it; false when it does not appear.
    bool WaitWindow(Millis timeout = Millis(15000));
    Window Win() const { return window_; }
    XDriver& X() { return x_; }
    Process& Proc() { return *process_; }

    // Waits for the game to end; false on time-out.
    bool WaitExit(Millis timeout = Millis(15000)) { return process_->WaitExit(timeout); }
    const ExitStatus& Exit() const { return process_->Exit(); }
    std::string Stdout() const { return process_->Stdout(); }
    std::string Stderr() const { return process_->Stderr(); }

private:
    std::unique_ptr<Process> process_;
    XDriver x_;
    Window window_ = 0;
};

}  // namespace e2e
