/*
 * Starts an X server and the game as child processes, plays the user through the XTEST extension
 * and reads the picture back as pixels. A test needs a display, then Game::Launch and
 * Game::WaitWindow, before it sends input or waits for frames. Each Process has a thread that
 * collects its output and shares the texts and a closed flag with the waiting calls under one
 * mutex. The waits look again and again until a deadline on the steady clock. X errors gather in
 * one list for the whole test process until TakeErrors empties it.
 */
#include "XDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef VIERFALL_BINARY
// execv searches no PATH, so this fallback names a file in the working directory.
#define VIERFALL_BINARY "vierfall"
#endif

namespace e2e {

// FindWindow takes a window with the second title as well when it is asked for the first, so
// callers can use kGameTitle for either.
const char* const kGameTitle = "4-D Kubofall";
const char* const kPlayTitle = "Vierfall";

namespace {

using Clock = std::chrono::steady_clock;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(Millis(ms));
}

// Prepares the child between fork and exec: it gets deathSignal when the test
// process dies, and an empty signal mask. Only async-signal-safe calls.
void ChildCommon(pid_t parent, int deathSignal)
{
    // Linux ties this signal to the thread that forked, so the children should be started from a
    // thread that lives as long as they are needed.
    prctl(PR_SET_PDEATHSIG, deathSignal);
    // If the parent died before the prctl call, its death signal will not come any more; the
    // changed parent id shows it, and the child leaves.
    if (getppid() != parent)
        _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The pointers lead into the strings of args, which must stay alive and unchanged until exec. The
// cast is for the signature alone: exec does not write to the arguments.
std::vector<char*> ArgvOf(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// X errors are recorded rather than ending the test process (Xlib's default).
std::mutex errorMutex;
// Xlib has one error handler for the whole process, so the errors of every connection end up here.
std::vector<std::string> errors;

int RecordError(::Display* dpy, XErrorEvent* event)
{
    char text[256];
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    std::lock_guard<std::mutex> lock(errorMutex);
    errors.push_back(std::string(text) + " (request " + std::to_string(event->request_code) + ")");
    return 0;
}

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // Inverting on entry and on exit lets a call carry on from an earlier result; a start from 0
    // becomes the register of all ones that PNG asks for.
    crc = ~crc;
    for (size_t i = 0; i < n; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG and the zlib trailer want it: 985 is 0x3D9 and becomes 00 00
// 03 D9.
void PutBe32(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the checksum covers type and data. An empty chunk
    // such as IEND is thus 12 bytes: length 0, type, checksum.
    PutBe32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBe32(png, Crc32(body.data(), body.size()));
}

}  // namespace

// ---------------------------------------------------------------- Xvfb

Xvfb::~Xvfb()
{
    Stop();
}

// Forks the server and waits up to 20 seconds for the display number it writes to a pipe once it
// is ready. On false a message is in *error, which must therefore not be null.
bool Xvfb::Start(int width, int height, std::string* error, bool exportDisplay)
{
    // Ends a server started earlier, whose process id would otherwise be lost.
    Stop();
    char logTemplate[] = "/tmp/vierfall-xvfb-XXXXXX";
    int logFd = mkstemp(logTemplate);
    if (logFd < 0) {
        *error = std::string("cannot make a log file: ") + std::strerror(errno);
        return false;
    }
    logPath_ = logTemplate;
    int fds[2];
    // Close-on-exec keeps other children from inheriting the write end; one that held it open
    // would hide the end of the server's output.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        close(logFd);
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv = ArgvOf(args);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        close(logFd);
        return false;
    }
    if (pid == 0) {
        ChildCommon(parent, SIGTERM);  // lets the server remove its lock file
        // The server's own process group, so a terminal's Control-C to the tests
        // reaches it only through the parent.
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        // The write end was made close-on-exec, so without clearing the flag it would be shut at
        // execvp and the server could not answer.
        fcntl(fds[1], F_SETFD, 0);  // the display number is written here
        execvp(argv[0], argv.data());
        // Not exit: the child must not run the test program's exit handlers or flush its copies of
        // the parent's buffers.
        _exit(127);
    }
    close(logFd);
    // With the parent's copy closed, read returns 0 as soon as the server dies, and the loop below
    // need not run to its deadline.
    close(fds[1]);
    pid_ = pid;

    std::string number;
    auto deadline = Clock::now() + Millis(20000);
    bool done = false;
    while (!done && Clock::now() < deadline) {
        // Short waits, so that the deadline is looked at about ten times a second even when
        // nothing arrives.
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[64];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;  // the server ended or closed the pipe without a number
        // The number may come in pieces and is complete at the newline: "9" and then "9\n" give
        // display :99.
        for (ssize_t i = 0; i < n; i++) {
            if (buf[i] == '\n')
                done = true;
            else if (!done)
                number += buf[i];
        }
    }
    close(fds[0]);
    if (!done || number.empty()) {
        Stop();
        *error = "Xvfb did not report a display number (is the package xvfb installed?); its log:\n" +
                 ReadFile(logPath_);
        return false;
    }
    display_ = ":" + number;
    if (exportDisplay)
        setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

void Xvfb::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        bool gone = false;
        // 250 looks 20 ms apart give the server about five seconds to end by itself; after that it
        // is killed.
        for (int i = 0; i < 250 && !gone; i++) {
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                gone = true;
            else
                SleepMs(20);
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    // Outside the test of pid_, because Start may have made the log and then failed before there
    // was a server.
    if (!logPath_.empty()) {
        unlink(logPath_.c_str());
        logPath_.clear();
    }
}

// ---------------------------------------------------------------- Process

std::string ExitStatus::Describe() const
{
    if (exited)
        return "exited with status " + std::to_string(code);
    if (signaled)
        return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "still running";
}

// The child gets its copy of the environment at the fork, so DISPLAY needs to be changed only
// around Spawn. The change holds for the whole process meanwhile, so no other thread should be
// using the environment.
std::unique_ptr<Process> Process::SpawnOn(const std::string& display, const std::vector<std::string>& argv,
                                          std::string* error)
{
    const char* own = std::getenv("DISPLAY");
    // Copied, since the setenv below may make the pointer from getenv invalid.
    std::string saved = own ? own : "";
    setenv("DISPLAY", display.c_str(), 1);
    std::unique_ptr<Process> child = Spawn(argv, error);
    if (own)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    return child;
}

// A non-null result means that the fork worked, not that the program runs: if execv fails, the
// child writes a line to its stderr and exits with 127.
std::unique_ptr<Process> Process::Spawn(const std::vector<std::string>& args, std::string* error)
{
    if (args.empty()) {
        *error = "no program to start";
        return nullptr;
    }
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return nullptr;
    }
    // Built before the fork: another thread, such as the reader of an earlier Process, may hold
    // the heap's lock at that moment, and an allocation in the child could then wait for ever.
    std::vector<char*> argv = ArgvOf(args);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        return nullptr;
    }
    if (pid == 0) {
        ChildCommon(parent, SIGKILL);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        // The copies made by dup2 are not close-on-exec, so descriptors 1 and 2 survive execv
        // while the pipes' own ends are closed by it.
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(argv[0], argv.data());
        const char msg[] = "e2e: cannot execute the program\n";
        ssize_t ignored = write(2, msg, sizeof msg - 1);
        (void)ignored;
        _exit(127);
    }
    // The parent must give up its write ends, or the reader would never see the end of the output
    // and the join in the destructor would hang.
    close(out[1]);
    close(err[1]);
    std::unique_ptr<Process> p(new Process);
    p->pid_ = pid;
    p->outFd_ = out[0];
    p->errFd_ = err[0];
    // Started last, when the descriptors are in place. The thread holds a bare pointer to the
    // object, which is why the destructor joins it before anything goes away.
    p->reader_ = std::thread(&Process::ReadLoop, p.get());
    return p;
}

// The order matters: the kill closes the child's ends of the pipes, which lets the reader finish,
// and only after the join are the descriptors it polls closed.
Process::~Process()
{
    Kill();
    if (reader_.joinable())
        reader_.join();
    if (outFd_ >= 0)
        close(outFd_);
    if (errFd_ >= 0)
        close(errFd_);
}

void Process::ReadLoop()
{
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        // poll passes over a negative descriptor. A pipe that has ended would otherwise report its
        // hang-up at once each time, and the loop would spin until the other one ends too.
        pollfd p[2] = {{outOpen ? outFd_ : -1, POLLIN, 0}, {errOpen ? errFd_ : -1, POLLIN, 0}};
        int r = poll(p, 2, 200);
        if (r < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; i++) {
            // A hang-up can come while bytes are still in the pipe, so it leads to a read as well;
            // only a read of 0 or an error closes that side.
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            std::lock_guard<std::mutex> lock(mutex_);
            if (n > 0) {
                (i == 0 ? out_ : err_).append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (i == 0 ? outOpen : errOpen) = false;
            }
            changed_.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Set when no more text can come, so that WaitForStdout and WaitExit stop waiting for it.
    outputClosed_ = true;
    changed_.notify_all();
}

// Collects the exit status, which the system hands out once, and keeps it in status_. True means
// that the process has ended; without block, a process still running gives false at once.
bool Process::Reap(bool block)
{
    if (reaped_)
        return true;
    int status = 0;
    pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_)
        return false;
    reaped_ = true;
    status_.exited = WIFEXITED(status);
    // The fields that do not apply get fixed values: a process killed by signal 9 has code -1 and
    // signal 9, one that exited with 3 has code 3 and signal 0.
    status_.code = status_.exited ? WEXITSTATUS(status) : -1;
    status_.signaled = WIFSIGNALED(status);
    status_.signal = status_.signaled ? WTERMSIG(status) : 0;
    return true;
}

bool Process::Running()
{
    return !Reap(false);
}

// On false the process is still running and is left so; the caller decides whether to kill it.
bool Process::WaitExit(Millis timeout)
{
    auto deadline = Clock::now() + timeout;
    while (!Reap(false)) {
        if (Clock::now() >= deadline)
            return false;
        SleepMs(10);
    }
    // The pipes close with the process; allow a moment for the last bytes.
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits until the later of the deadline and two seconds from now. With a timeout of 10 s, an
    // exit after 1 s leaves up to 9 s for the output, an exit after 9.9 s leaves 2 s. The result
    // is true either way, since the process itself has ended.
    changed_.wait_until(lock, std::max(deadline, Clock::now() + Millis(2000)),
                        [this] { return outputClosed_; });
    return true;
}

void Process::Kill()
{
    // Once the status has been collected the system may give the number to another process, which
    // the signal would then hit.
    if (pid_ <= 0 || reaped_)
        return;
    kill(pid_, SIGKILL);
    Reap(true);
}

std::string Process::Stdout() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string Process::Stderr() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

// Looks through everything printed so far, so text from before the call counts too. The wait also
// ends when the output closes, hence the second search, which tells a match from a program that
// ended without one.
bool Process::WaitForStdout(const std::string& text, Millis timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return out_.find(text) != std::string::npos || outputClosed_;
    }) && out_.find(text) != std::string::npos;
}

// ---------------------------------------------------------------- Image

Rgb Image::At(int x, int y) const
{
    Rgb c;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return c;
    // Rows lie one after another without padding, three bytes a pixel: at width 985, pixel (10, 2)
    // starts at (2 * 985 + 10) * 3 = 5940.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    c.r = p[0];
    c.g = p[1];
    c.b = p[2];
    return c;
}

long Image::CountNonBlack() const
{
    long n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] || rgb[i + 1] || rgb[i + 2])
            n++;
    return n;
}

long Image::CountDifferent(const Image& other) const
{
    // Pictures of different sizes count as different in every pixel of this one, and the loop
    // below can rely on equal lengths.
    if (other.width != width || other.height != height)
        return static_cast<long>(width) * height;
    long n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] || rgb[i + 2] != other.rgb[i + 2])
            n++;
    return n;
}

// PNG with an uncompressed (stored) zlib stream: no library needed, any viewer reads it.
bool Image::SavePng(const std::string& path) const
{
    if (Empty())
        return false;
    std::vector<uint8_t> raw;
    // One byte more for each row, the filter type PNG puts in front of it: 2956 bytes at a width
    // of 985.
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; y++) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3,
                   rgb.begin() + static_cast<long>(y + 1) * width * 3);
    }
    // The zlib header: deflate with a 32 KB window, and a second byte that makes the pair, read as
    // one number, a multiple of 31.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length. A picture of 985 by 985 has 2911660 raw bytes, which
        // makes 44 full blocks and a last one of 28120.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and then its complement, each with the low byte first, unlike the numbers from
        // PutBe32: 28120 is 0x6DD8 and gives D8 6D 27 92.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The Adler-32 checksum that closes a zlib stream. It runs over the raw bytes, without the
    // block headers, and starts with a at 1.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(width));
    PutBe32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(f);
}

// ---------------------------------------------------------------- XDriver

XDriver::~XDriver()
{
    // The damage object belongs to the connection, so it goes while that is still open.
    if (dpy_ && damage_)
        XDamageDestroy(dpy_, damage_);
    if (dpy_)
        XCloseDisplay(dpy_);
}

bool XDriver::Open(std::string* error, const char* displayName)
{
    // Set before the first request; with Xlib's own handler an error would end the test program.
    XSetErrorHandler(RecordError);
    // A server that has just reported itself ready may still be settling.
    for (int i = 0; i < 50 && !dpy_; i++) {
        // Up to 50 tries 100 ms apart, about five seconds. A null name makes Xlib use DISPLAY.
        dpy_ = XOpenDisplay(displayName);
        if (!dpy_)
            SleepMs(100);
    }
    if (!dpy_) {
        const char* name = displayName ? displayName : std::getenv("DISPLAY");
        *error = std::string("cannot open X display ") + (name ? name : "(DISPLAY unset)");
        return false;
    }
    int event, err, major, minor;
    if (!XTestQueryExtension(dpy_, &event, &err, &major, &minor)) {
        *error = "the X server has no XTEST extension";
        return false;
    }
    return true;
}

void XDriver::Sync()
{
    // Returns when the server has dealt with all requests sent so far and their errors have
    // reached RecordError. It does not mean that the game has read the events they caused.
    XSync(dpy_, False);
}

std::vector<std::string> XDriver::TakeErrors()
{
    // Without the round trip, errors of the latest requests could turn up only after the list was
    // taken.
    Sync();
    std::lock_guard<std::mutex> lock(errorMutex);
    std::vector<std::string> taken;
    taken.swap(errors);
    return taken;
}

std::string XDriver::Title(Window w)
{
    std::string title;
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name) {
        title = name;
        XFree(name);
        return title;
    }
    // Without the older name property, the title may still be in the UTF-8 one.
    Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length is given in units of four bytes, so at most 4096 bytes of the title are read.
    if (XGetWindowProperty(dpy_, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Returns 0 when no viewable window has the title by the deadline. It looks at least once, so a
// timeout of 0 asks about this very moment.
Window XDriver::FindWindow(const std::string& title, Millis timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (XQueryTree(dpy_, root, &root, &parent, &children, &n)) {
            // Top-level windows, and one level below them in case a window
            // manager has framed them.
            std::vector<Window> candidates(children, children + n);
            for (unsigned int i = 0; i < n; i++) {
                Window r, p, *grand = nullptr;
                unsigned int m = 0;
                if (XQueryTree(dpy_, children[i], &r, &p, &grand, &m) && grand) {
                    candidates.insert(candidates.end(), grand, grand + m);
                    XFree(grand);
                }
            }
            if (children)
                XFree(children);
            for (Window w : candidates) {
                XWindowAttributes attr;
                if (XGetWindowAttributes(dpy_, w, &attr) && attr.map_state == IsViewable &&
                    (Title(w) == title || (title == kGameTitle && Title(w) == kPlayTitle))) {
                    found = w;
                    break;
                }
            }
        }
        // This drops everything recorded until now, older errors included; a test that cares about
        // those must call TakeErrors before it looks for a window.
        TakeErrors();  // windows may vanish while we look
        if (found || Clock::now() >= deadline)
            return found;
        SleepMs(20);
    }
}

bool XDriver::WaitWindowGone(const std::string& title, Millis timeout)
{
    auto deadline = Clock::now() + timeout;
    while (FindWindow(title, Millis(0))) {
        if (Clock::now() >= deadline)
            return false;
        SleepMs(20);
    }
    return true;
}

Geometry XDriver::GetGeometry(Window w)
{
    Geometry g;
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy_, w, &attr))
        return g;
    g.width = attr.width;
    g.height = attr.height;
    Window child;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame; translating the window's own origin gives its place on the screen.
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &g.x, &g.y, &child);
    return g;
}

void XDriver::Focus(Window w)
{
    Geometry g = GetGeometry(w);
    // The centre of the window: the pointer there turns no view.
    MoveTo(w, g.width / 2, g.height / 2);
    // The server refuses the focus to a window that is not viewable; those from FindWindow were
    // viewable when found.
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    Sync();
}

KeyCode XDriver::CodeFor(KeySym sym)
{
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code)
        return code;
    // Bind the keysym to a key code that has none.
    int minCode, maxCode, perCode;
    XDisplayKeycodes(dpy_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    // From the highest code down to the first with no keysym on any level. If none is free, code
    // stays 0.
    for (int c = maxCode; c >= minCode && !code; c--) {
        bool empty = true;
        for (int k = 0; k < perCode; k++)
            if (map[(c - minCode) * perCode + k] != NoSymbol)
                empty = false;
        if (empty) {
            // On both levels, so the key gives the same keysym with and without Shift, and Key
            // finds it on the first level.
            KeySym syms[2] = {sym, sym};
            XChangeKeyboardMapping(dpy_, c, 2, syms, 1);
            Sync();
            code = static_cast<KeyCode>(c);
        }
    }
    XFree(map);
    // No wait for the game to take the new mapping in: the server tells every client of
    // it (MappingNotify, XkbMapNotify) as it makes the change, so in the game's stream of
    // events the notice comes before the key events sent after it, and Xlib reads the
    // mapping again before it looks up their keysyms.
    return code;
}

void XDriver::KeyDown(KeySym sym)
{
    XTestFakeKeyEvent(dpy_, CodeFor(sym), True, CurrentTime);
    Sync();
}

void XDriver::KeyUp(KeySym sym)
{
    XTestFakeKeyEvent(dpy_, CodeFor(sym), False, CurrentTime);
    Sync();
}

void XDriver::Key(KeySym sym, std::initializer_list<KeySym> mods)
{
    KeyCode code = CodeFor(sym);
    // A keysym on the second level of its key: Num Lock reaches it on the keypad
    // (KP_6 rather than KP_Right), Shift elsewhere ("P" rather than "p").
    bool second = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == sym;
    bool keypad = second && IsKeypadKey(sym);
    if (keypad) {
        // Num Lock is a toggle: this turns it on and the same pair at the end turns it off again,
        // provided it was off before the call.
        KeyDown(XK_Num_Lock);
        KeyUp(XK_Num_Lock);
    }
    for (KeySym m : mods)
        KeyDown(m);
    if (second && !keypad)
        KeyDown(XK_Shift_L);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    Sync();
    if (second && !keypad)
        KeyUp(XK_Shift_L);
    // Released in the reverse order of the presses, as fingers would do it.
    for (auto m = std::rbegin(mods); m != std::rend(mods); ++m)
        KeyUp(*m);
    if (keypad) {
        KeyDown(XK_Num_Lock);
        KeyUp(XK_Num_Lock);
    }
}

void XDriver::MoveTo(Window w, int x, int y)
{
    Geometry g = GetGeometry(w);
    // XTEST moves the pointer in screen coordinates: for a window at (10, 20), its point (5, 5) is
    // (15, 25). The place is asked for anew each time, as the window may have moved.
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), g.x + x, g.y + y, CurrentTime);
    Sync();
}

void XDriver::ButtonDown(int button)
{
    XTestFakeButtonEvent(dpy_, static_cast<unsigned int>(button), True, CurrentTime);
    Sync();
}

void XDriver::ButtonUp(int button)
{
    XTestFakeButtonEvent(dpy_, static_cast<unsigned int>(button), False, CurrentTime);
    Sync();
}

void XDriver::Click(Window w, int x, int y, int button, std::initializer_list<KeySym> mods)
{
    MoveTo(w, x, y);
    for (KeySym m : mods)
        KeyDown(m);
    ButtonDown(button);
    ButtonUp(button);
    for (auto m = std::rbegin(mods); m != std::rend(mods); ++m)
        KeyUp(*m);
}

Image XDriver::Capture(Window w)
{
    Image img;
    XWindowAttributes attr;
    // The server answers a request for the picture of an unviewable window with an error; the
    // caller gets an empty Image instead.
    if (!XGetWindowAttributes(dpy_, w, &attr) || attr.map_state != IsViewable)
        return img;
    XImage* x = XGetImage(dpy_, w, 0, 0, static_cast<unsigned int>(attr.width),
                          static_cast<unsigned int>(attr.height), AllPlanes, ZPixmap);
    if (!x)
        return img;
    img.width = attr.width;
    img.height = attr.height;
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint8_t {
        // An empty mask has no lowest bit, and the search for it below would not end.
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            shift++;
        unsigned long v = (pixel & mask) >> shift;
        unsigned long max = mask >> shift;
        // Stretches the channel to 0..255 whatever its width: with mask 0xF800, pixel 0x8000 gives
        // v = 16 of max = 31 and so 131. Eight-bit channels come out unchanged.
        return static_cast<uint8_t>(v * 255 / max);
    };
    size_t i = 0;
    for (int row = 0; row < img.height; row++) {
        for (int col = 0; col < img.width; col++) {
            unsigned long p = XGetPixel(x, col, row);
            img.rgb[i++] = channel(p, x->red_mask);
            img.rgb[i++] = channel(p, x->green_mask);
            img.rgb[i++] = channel(p, x->blue_mask);
        }
    }
    XDestroyImage(x);
    return img;
}

Image XDriver::WaitDrawn(Window w, Millis timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        Image img = Capture(w);
        if (!img.Empty() && img.CountNonBlack() > 0)
            return img;
        if (Clock::now() >= deadline)
            return Image();
        SleepMs(50);
    }
}

// Returns the last picture taken even when ok never held; *met tells the two apart. ok is not
// called with an empty picture, and one look is taken even with a timeout of 0.
Image XDriver::WaitPicture(Window w, const std::function<bool(const Image&)>& ok, Millis timeout, bool* met)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        Image img = Capture(w);
        bool good = !img.Empty() && ok(img);
        if (good || Clock::now() >= deadline) {
            if (met)
                *met = good;
            return img;
        }
        // Damage is reported for the watched window alone; for another one the wait is a plain
        // sleep.
        if (w == watched_)
            TakeDamage(Millis(50));  // the next frame, or a look again a little later
        else
            SleepMs(20);
    }
}

// Covers the window's top left corner with a small window of a marker colour, takes it away and
// waits until that colour has been painted over, which proves that the owner drew after the
// uncovering. An empty Image means that it did not do so in time or that the cover never showed.
Image XDriver::RedrawnOnce(Window w, Millis timeout)
{
    const int kSide = 6;
    const unsigned long kMark = 0xFF00FE;  // nothing the game draws
    Geometry g = GetGeometry(w);
    Window root = DefaultRootWindow(dpy_);
    // The corner as it is on the screen, whatever window shows there.
    auto marked = [&]() {
        XImage* x = XGetImage(dpy_, root, g.x, g.y, kSide, kSide, AllPlanes, ZPixmap);
        if (!x)
            return false;
        bool all = true;
        for (int y = 0; y < kSide; y++)
            for (int c = 0; c < kSide; c++)
                all = all && (XGetPixel(x, c, y) & 0xFFFFFF) == kMark;
        XDestroyImage(x);
        return all;
    };
    // With no background the server leaves the uncovered pixels as they are; otherwise it would
    // fill them itself and the marker would vanish without a frame. The window keeps this setting
    // afterwards.
    XSetWindowBackgroundPixmap(dpy_, w, None);
    XSetWindowAttributes attr;
    // Keeps a window manager from framing or moving the cover.
    attr.override_redirect = True;
    attr.background_pixel = kMark;
    Window cover = XCreateWindow(dpy_, root, g.x, g.y, kSide, kSide, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attr);
    XMapRaised(dpy_, cover);
    XSync(dpy_, False);
    // Looked at while the cover is still up: if its colour was never on the screen, its absence
    // later would prove nothing.
    bool shown = marked();
    XDestroyWindow(dpy_, cover);
    XSync(dpy_, False);
    if (!shown) {
        std::fprintf(stderr, "e2e: the cover's colour did not show\n");
        return Image();
    }
    auto deadline = Clock::now() + timeout;
    while (marked()) {
        if (Clock::now() >= deadline)
            return Image();
        if (w == watched_)
            TakeDamage(Millis(20));
        else
            SleepMs(5);
    }
    return Capture(w);
}

// Three rounds, each with the full timeout, so a call can take up to about three times as long as
// it says.
Image XDriver::Redrawn(Window w, Millis timeout)
{
    // A frame under way as the cover goes may paint over its colour before the owner
    // has read what came before; the next has read it, and the one after that has the
    // work GLUT's idle call did after that reading too (a landing, say).
    for (int round = 0; round < 2; round++)
        if (RedrawnOnce(w, timeout).Empty())
            return Image();
    return RedrawnOnce(w, timeout);
}

void XDriver::WatchFrames(Window w)
{
    if (damageEvent_ < 0) {
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) {
            damageEvent_ = -1;
            std::fprintf(stderr, "e2e: the X server has no DAMAGE extension\n");
            std::abort();
        }
    }
    // One window is watched at a time: a new watch replaces the old one and its count starts from
    // 0.
    if (damage_)
        XDamageDestroy(dpy_, damage_);
    // Every drawing request reported, not only the first on a clean window: each
    // buffer swap puts the whole picture in one request.
    damage_ = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
    watched_ = w;
    frames_ = 0;
    // The watch is in force at the server when this returns, so a frame drawn after it is counted.
    Sync();
}

// Takes in the queued events, counts the damage reports of the watched window and returns true as
// soon as there was one, or false at the timeout. Events of other kinds are read and dropped.
bool XDriver::TakeDamage(Millis timeout)
{
    bool came = false;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Xlib's own queue is emptied before the poll: events it has already read from the socket
        // would not make the socket readable, and the wait would overlook them.
        while (XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            // An extension's event numbers are handed out by the server, so the type is the base
            // found in WatchFrames plus the event's own offset.
            if (damageEvent_ >= 0 && ev.type == damageEvent_ + XDamageNotify) {
                auto* d = reinterpret_cast<XDamageNotifyEvent*>(&ev);
                if (d->drawable == watched_) {
                    frames_++;
                    came = true;
                }
            }
        }
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if (came || left <= 0)
            return came;
        pollfd p = {ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

long XDriver::Frames()
{
    TakeDamage(Millis(0));
    return frames_;
}

// after is a count taken from Frames before the action under test: with after = 7 this returns at
// the eighth frame, at once if that has already come.
bool XDriver::WaitFrames(long after, Millis timeout)
{
    auto deadline = Clock::now() + timeout;
    while (Frames() <= after) {
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        TakeDamage(left);
    }
    return true;
}

// Frames taken in before span is over are passed over. With a span of 500 ms and a slack of 200,
// reports at 100 and 480 do not count, one at 510 gives true, and none by 700 gives false.
bool XDriver::FrameAfter(Millis span, Millis slack)
{
    auto end = Clock::now() + span;
    auto deadline = end + slack;
    for (;;) {
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        bool came = TakeDamage(left);
        if (came && Clock::now() >= end)
            return true;
    }
}

// Asks the program to close its window, as a window manager does, instead of destroying it, so the
// program's own closing code runs.
void XDriver::CloseWindow(Window w)
{
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window.
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
    Sync();
}

// ---------------------------------------------------------------- Game

std::string VierfallBinary()
{
    // The environment wins over the built-in path; a variable that is set but empty counts as
    // unset.
    const char* env = std::getenv("VIERFALL_BINARY");
    return env && *env ? env : VIERFALL_BINARY;
}

Game::~Game()
{
    if (process_) {
        process_->Kill();
        // The server destroys the window when the connection closes; wait for it so
        // that the next game's window is not confused with this one.
        if (window_ && x_.Dpy())
            x_.WaitWindowGone(kGameTitle, Millis(5000));
    }
}

// True means that the process was started; the window comes later, through WaitWindow. The display
// is opened on the first launch and kept for later ones.
bool Game::Launch(const std::vector<std::string>& args, std::string* error)
{
    if (!x_.Dpy() && !x_.Open(error))
        return false;
    std::vector<std::string> argv = {VierfallBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = Process::Spawn(argv, error);
    return process_ != nullptr;
}

bool Game::WaitWindow(Millis timeout)
{
    // Kept for the destructor too. After a timeout it is 0 and the process goes on running.
    window_ = x_.FindWindow(kGameTitle, timeout);
    if (!window_)
        return false;
    x_.Focus(window_);
    return true;
}

}  // namespace e2e
