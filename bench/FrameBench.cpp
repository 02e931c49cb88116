// Whole frames of the game's own Display() in a real 985 x 985 window, side by side
// with a bare replay of the very same GL calls from precomputed arrays (the floor:
// what any program must pay to draw this picture in immediate mode).
//
// The GL and GLUT entry points the frame uses are defined here as pass-through shims
// (this executable's definitions take precedence over the libraries'); while
// capturing, a shim also records the call. The game and the floor both call through
// the shims, so their small cost (a direct call and a test per call, counted apart
// by callgrind) falls on both sides alike. The floor is timed twice: with the GL
// calls alone, and with the rotors' glutGet queries of the window size as well
// (under X each is a round trip to the server). Last, the game's code is timed with
// every call it makes returning at once.
//
// Then the same frames with -HUD and -GHOST against without them, at 0, 320 and 630
// cells ("options" lines).
//
//   bench_frame [--seconds S]   the table: frames per second and CPU time per frame
//   bench_frame --profile C N   N frames of Display() with C cells, for callgrind
//   bench_frame --check         capture twice and compare, then exit
//   bench_frame --play-only     only the -PLAY frames while a view is dragged ("play" lines),
//                               and over the full pile with the layer map and without it
//   bench_frame --play-profile N  N gathered -PLAY frames over the full pile, for perf
//
// Needs an X display (scripts/bench_frame.sh starts Xvfb).

#include <GL/freeglut.h>
#include <dlfcn.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#endif
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "BenchPile.h"
#include "Board.h"
#include "Camera.h"
#include "Deck.h"
#include "Gather.h"
#include "GlWrap.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Hud.h"
#include "Main.h"
#include "Play.h"
#include "PlayFrame.h"
#include "Settings.h"
#include "Stats.h"

namespace {

// ---- the library functions, and the record of one frame ----

struct Real {
    void (*Begin)(GLenum);
    void (*End)();
    void (*Color3f)(GLfloat, GLfloat, GLfloat);
    void (*Color4f)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Vertex3f)(GLfloat, GLfloat, GLfloat);
    void (*Vertex3fv)(const GLfloat*);
    void (*MatrixMode)(GLenum);
    void (*LoadIdentity)();
    void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*Translatef)(GLfloat, GLfloat, GLfloat);
    void (*Rotatef)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*MultMatrixf)(const GLfloat*);
    void (*GetFloatv)(GLenum, GLfloat*);
    void (*Enable)(GLenum);
    void (*BlendFunc)(GLenum, GLenum);
    void (*Clear)(GLbitfield);
    void (*SwapBuffers)();
    int (*Get)(GLenum);
};
Real real;

template <typename F>
void Resolve(F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!f) {
        std::fprintf(stderr, "bench_frame: %s not found in the GL libraries\n", name);
        std::exit(1);
    }
}

void ResolveAll()
{
    Resolve(real.Begin, "glBegin");
    Resolve(real.End, "glEnd");
    Resolve(real.Color3f, "glColor3f");
    Resolve(real.Color4f, "glColor4f");
    Resolve(real.Vertex3f, "glVertex3f");
    Resolve(real.Vertex3fv, "glVertex3fv");
    Resolve(real.MatrixMode, "glMatrixMode");
    Resolve(real.LoadIdentity, "glLoadIdentity");
    Resolve(real.Ortho, "glOrtho");
    Resolve(real.PushMatrix, "glPushMatrix");
    Resolve(real.PopMatrix, "glPopMatrix");
    Resolve(real.Translatef, "glTranslatef");
    Resolve(real.Rotatef, "glRotatef");
    Resolve(real.MultMatrixf, "glMultMatrixf");
    Resolve(real.GetFloatv, "glGetFloatv");
    Resolve(real.Enable, "glEnable");
    Resolve(real.BlendFunc, "glBlendFunc");
    Resolve(real.Clear, "glClear");
    Resolve(real.SwapBuffers, "glutSwapBuffers");
    Resolve(real.Get, "glutGet");
}

enum Kind : unsigned char {
    kBegin, kEnd, kColor3f, kColor4f, kVertex3f, kVertex3fv, kMatrixMode, kLoadIdentity, kOrtho,
    kPushMatrix, kPopMatrix, kTranslatef, kRotatef, kMultMatrixf, kGetFloatv, kEnable, kBlendFunc,
    kClear, kSwapBuffers, kGet,
};

// One call: its kind, an enum argument, and the offset of its float arguments in
// the frame's float array (doubles of glOrtho are kept as doubles).
struct Op {
    Kind kind;
    GLenum e;
    unsigned int at;
};

struct Frame {
    std::vector<Op> ops;
    std::vector<GLfloat> f;
    std::vector<GLdouble> d;
};

bool capturing = false;
// Set, the shims forward nothing: the game's own code runs alone.
bool dry = false;
Frame captured;

void Put(Kind k, GLenum e = 0, std::initializer_list<GLfloat> args = {})
{
    captured.ops.push_back({k, e, static_cast<unsigned int>(captured.f.size())});
    captured.f.insert(captured.f.end(), args);
}

void PutMatrix(Kind k, const GLfloat* m)
{
    captured.ops.push_back({k, 0, static_cast<unsigned int>(captured.f.size())});
    captured.f.insert(captured.f.end(), m, m + 16);
}

// What a shim does first: records the call while capturing. True when the call is
// to go on to the library.
[[gnu::always_inline]] inline bool Pass(Kind k, GLenum e = 0, std::initializer_list<GLfloat> args = {})
{
    if (capturing)
        Put(k, e, args);
    return !dry;
}

long Count(const Frame& fr, std::initializer_list<Kind> kinds)
{
    return std::count_if(fr.ops.begin(), fr.ops.end(), [&](const Op& op) {
        return std::find(kinds.begin(), kinds.end(), op.kind) != kinds.end();
    });
}
long Vertices(const Frame& fr) { return Count(fr, {kVertex3f, kVertex3fv}); }
long Strips(const Frame& fr) { return Count(fr, {kBegin}); }

}  // namespace

// ---- the shims the game's code calls ----

extern "C" {

void glBegin(GLenum mode) { if (Pass(kBegin, mode)) real.Begin(mode); }
void glEnd() { if (Pass(kEnd)) real.End(); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { if (Pass(kColor3f, 0, {r, g, b})) real.Color3f(r, g, b); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (Pass(kColor4f, 0, {r, g, b, a}))
        real.Color4f(r, g, b, a);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { if (Pass(kVertex3f, 0, {x, y, z})) real.Vertex3f(x, y, z); }
void glVertex3fv(const GLfloat* v) { if (Pass(kVertex3fv, 0, {v[0], v[1], v[2]})) real.Vertex3fv(v); }
void glMatrixMode(GLenum mode) { if (Pass(kMatrixMode, mode)) real.MatrixMode(mode); }
void glLoadIdentity() { if (Pass(kLoadIdentity)) real.LoadIdentity(); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble fa)
{
    if (capturing) {
        captured.ops.push_back({kOrtho, 0, static_cast<unsigned int>(captured.d.size())});
        captured.d.insert(captured.d.end(), {l, r, b, t, n, fa});
    }
    if (!dry)
        real.Ortho(l, r, b, t, n, fa);
}
void glPushMatrix() { if (Pass(kPushMatrix)) real.PushMatrix(); }
void glPopMatrix() { if (Pass(kPopMatrix)) real.PopMatrix(); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { if (Pass(kTranslatef, 0, {x, y, z})) real.Translatef(x, y, z); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    if (Pass(kRotatef, 0, {a, x, y, z}))
        real.Rotatef(a, x, y, z);
}
void glMultMatrixf(const GLfloat* m)
{
    if (capturing)
        PutMatrix(kMultMatrixf, m);
    if (!dry)
        real.MultMatrixf(m);
}
void glGetFloatv(GLenum pname, GLfloat* out) { if (Pass(kGetFloatv, pname)) real.GetFloatv(pname, out); }
void glEnable(GLenum cap) { if (Pass(kEnable, cap)) real.Enable(cap); }
void glBlendFunc(GLenum s, GLenum d)
{
    if (capturing) {
        Put(kBlendFunc, s);
        captured.ops.back().at = d;
    }
    if (!dry)
        real.BlendFunc(s, d);
}
void glClear(GLbitfield mask) { if (Pass(kClear, mask)) real.Clear(mask); }

void glutSwapBuffers() { if (Pass(kSwapBuffers)) real.SwapBuffers(); }
int glutGet(GLenum what)
{
    if (!Pass(kGet, what))
        return what == GLUT_WINDOW_WIDTH || what == GLUT_WINDOW_HEIGHT ? 985 : 0;
    return real.Get(what);
}
}  // extern "C"

namespace {

// ---- the floor: the captured frame issued straight from the arrays ----

// The GL calls; with queries also the GLUT queries of the window size that the
// rotors make (round trips to the X server, no drawing).
void Replay(const Frame& fr, bool queries = false)
{
    const GLfloat* f = fr.f.data();
    float sink[16];
    for (const Op& op : fr.ops) {
        const GLfloat* a = f + op.at;
        switch (op.kind) {
        case kBegin: glBegin(op.e); break;
        case kEnd: glEnd(); break;
        case kColor3f: glColor3f(a[0], a[1], a[2]); break;
        case kColor4f: glColor4f(a[0], a[1], a[2], a[3]); break;
        case kVertex3f: glVertex3f(a[0], a[1], a[2]); break;
        case kVertex3fv: glVertex3fv(a); break;
        case kMatrixMode: glMatrixMode(op.e); break;
        case kLoadIdentity: glLoadIdentity(); break;
        case kOrtho: {
            const GLdouble* d = fr.d.data() + op.at;
            glOrtho(d[0], d[1], d[2], d[3], d[4], d[5]);
            break;
        }
        case kPushMatrix: glPushMatrix(); break;
        case kPopMatrix: glPopMatrix(); break;
        case kTranslatef: glTranslatef(a[0], a[1], a[2]); break;
        case kRotatef: glRotatef(a[0], a[1], a[2], a[3]); break;
        case kMultMatrixf: glMultMatrixf(a); break;
        case kGetFloatv: glGetFloatv(op.e, sink); break;
        case kEnable: glEnable(op.e); break;
        case kBlendFunc: glBlendFunc(op.e, op.at); break;
        case kClear: glClear(op.e); break;
        case kSwapBuffers: glutSwapBuffers(); break;
        case kGet:
            if (queries)
                glutGet(op.e);
            break;
        }
    }
}

bool Same(const Frame& a, const Frame& b)
{
    if (a.ops.size() != b.ops.size() || a.f != b.f || a.d != b.d)
        return false;
    for (size_t i = 0; i < a.ops.size(); i++)
        if (a.ops[i].kind != b.ops[i].kind || a.ops[i].e != b.ops[i].e || a.ops[i].at != b.ops[i].at)
            return false;
    return true;
}

Frame Capture()
{
    captured = Frame();
    capturing = true;
    Display();
    capturing = false;
    glFinish();
    return captured;
}

// ---- the game's state ----

// The pile of n cells (bench/BenchPile.h), or the end of the benchmark.
void FillPile(int n)
{
    if (FillBenchPile(n) != n) {
        std::fprintf(stderr, "bench_frame: the board refused a cell\n");
        std::exit(1);
    }
}

void FreshBoard()
{
    delete board;
    delete dude;
    board = nullptr;
    dude = nullptr;
    if (!quadrant)
        InitGlobals();
    delete[] DIM;
    delete[] LEN;
    delete[] botcorner;
    InitBoard();
    dude = MakePiece(5);
}

double Now(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Cost {
    double wall = 0;     // seconds per frame
    double process = 0;  // CPU seconds per frame, all threads (llvmpipe's included)
    double thread = 0;   // CPU seconds per frame, the drawing thread alone
    long frames = 0;
};

template <typename F>
void Time(Cost& c, int frames, F frame)
{
    double w0 = Now(CLOCK_MONOTONIC), p0 = Now(CLOCK_PROCESS_CPUTIME_ID), t0 = Now(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < frames; i++) {
        frame();
        glFinish();
    }
    c.wall += Now(CLOCK_MONOTONIC) - w0;
    c.process += Now(CLOCK_PROCESS_CPUTIME_ID) - p0;
    c.thread += Now(CLOCK_THREAD_CPUTIME_ID) - t0;
    c.frames += frames;
}

void Pump()
{
    for (int i = 0; i < 20; i++)
        glutMainLoopEvent();
}

template <typename T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// -PLAY's frame while the player drags the top left view: every frame turns it by a
// drag of (3, 1) pixels and draws the whole frame (HUD, ghost, axis labels), with the
// gathering of primitives (the pile's kept between frames) against without it, in
// alternating blocks; the medians over the blocks, and the median of the ratios of each
// block with the gathering to the block without it just before it.
// -PLAY as the command line turns it on: the player's game, with the HUD and the
// ghost it brings along.
void PlayOn()
{
    char program[] = "bench_frame";
    char play[] = "-PLAY";
    char* argv[] = {program, play, nullptr};
    if (const char* error = ReadOptions(2, argv)) {
        std::fprintf(stderr, "bench_frame: -PLAY: %s\n", error);
        std::exit(1);
    }
}

void PlayGame(int cells)
{
    FreshBoard();
    FillPile(cells);
    PlayOn();
    gameon = 1;
    int kinds[1] = {8};
    ClearDeck();
    DealKind(1, kinds);
    ClearCameras();
}

void DraggedFrame()
{
    CameraDrag(0, 3, 1);
    DrawPlayFrame();
}

void PlayFrames(double seconds)
{
    for (int n : {0, 630}) {
        PlayGame(n);
        auto frame = DraggedFrame;
        Cost probe;
        AllowPlayFrameGathering(false);
        Time(probe, 2, frame);
        AllowPlayFrameGathering(true);
        Time(probe, 2, frame);
        int block = std::max(1, static_cast<int>(seconds / 10 / (probe.wall / probe.frames)));
        Cost off, on;
        std::vector<double> ratios, cpuRatios, offFps, onFps, offCpu, onCpu;
        while (off.wall < seconds || on.wall < seconds) {
            Cost a, b;
            AllowPlayFrameGathering(false);
            Time(a, block, frame);
            AllowPlayFrameGathering(true);
            Time(b, block, frame);
            ratios.push_back((b.frames / b.wall) / (a.frames / a.wall));
            cpuRatios.push_back((b.process / b.frames) / (a.process / a.frames));
            offFps.push_back(a.frames / a.wall);
            onFps.push_back(b.frames / b.wall);
            offCpu.push_back(1000.0 * a.process / a.frames);
            onCpu.push_back(1000.0 * b.process / b.frames);
            off.wall += a.wall;
            on.wall += b.wall;
            off.frames += a.frames;
            on.frames += b.frames;
        }
        PLAY = 0;
        HUD = GHOST = STATS = DEALAHEAD = 0;
        std::printf("play %d cells, medians of %zu paired blocks: fps without %.1f, gathered %.1f; all threads' cpu "
                    "ms/frame without %.2f, gathered %.2f; ratio fps %.3f cpu %.3f; frames %ld\n",
                    n, ratios.size(), Median(offFps), Median(onFps), Median(offCpu), Median(onCpu), Median(ratios),
                    Median(cpuRatios), off.frames + on.frames);
        std::fflush(stdout);
    }
}

// The same frame over the full pile, gathered, with the layer map (every layer of the
// pile drawn flat beside the views) against without it, in alternating blocks.
void PlayMapFrames(double seconds)
{
    const int n = 630;
    PlayGame(n);
    auto frame = DraggedFrame;
    AllowPlayFrameGathering(true);
    Cost probe;
    Time(probe, 2, frame);
    int block = std::max(1, static_cast<int>(seconds / 10 / (probe.wall / probe.frames)));
    Cost off, on;
    std::vector<double> ratios, offFps, onFps, offCpu, onCpu;
    while (off.wall < seconds || on.wall < seconds) {
        Cost a, b;
        Settings().layerMap = false;
        Time(a, block, frame);
        Settings().layerMap = true;
        Time(b, block, frame);
        ratios.push_back((b.frames / b.wall) / (a.frames / a.wall));
        offFps.push_back(a.frames / a.wall);
        onFps.push_back(b.frames / b.wall);
        offCpu.push_back(1000.0 * a.process / a.frames);
        onCpu.push_back(1000.0 * b.process / b.frames);
        off.wall += a.wall;
        on.wall += b.wall;
        off.frames += a.frames;
        on.frames += b.frames;
    }
    PLAY = 0;
    HUD = GHOST = STATS = DEALAHEAD = 0;
    std::printf("play map %d cells, medians of %zu paired blocks: fps map off %.1f, map on %.1f; all threads' cpu "
                "ms/frame map off %.2f, map on %.2f; ratio fps %.3f; frames %ld\n",
                n, ratios.size(), Median(offFps), Median(onFps), Median(offCpu), Median(onCpu), Median(ratios),
                off.frames + on.frames);
    std::fflush(stdout);
}

void Usage()
{
    std::fprintf(stderr, "usage: bench_frame [--seconds S] [--profile CELLS FRAMES] [--check] [--play-only]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    ResolveAll();
    glutInit(&argc, argv);
    double seconds = 2.0;  // measured per fill and side
    int profileCells = -1;
    int profileFrames = 0;
    bool check = false;
    bool playOnly = false;
    int playProfile = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--profile" && i + 2 < argc) {
            profileCells = std::atoi(argv[++i]);
            profileFrames = std::atoi(argv[++i]);
        } else if (a == "--check")
            check = true;
        else if (a == "--play-only")
            playOnly = true;
        else if (a == "--play-profile" && i + 1 < argc)
            playProfile = std::atoi(argv[++i]);
        else
            Usage();
    }

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(300, 0);
    glutInitWindowSize(985, 985);
    glutCreateWindow("4-D Kubofall");
    glutDisplayFunc([] {});
    Pump();
    std::printf("renderer: %s; window %d x %d; LP_NUM_THREADS=%s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), glutGet(GLUT_WINDOW_WIDTH),
                glutGet(GLUT_WINDOW_HEIGHT), std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");

    if (profileCells >= 0) {
        // A first frame and its replay compile the driver's shaders; the counts
        // are zeroed after them, so that only the later frames are counted.
        FreshBoard();
        FillPile(profileCells);
        Frame fr = Capture();
        Replay(fr);
        glFinish();
        std::printf("profile: %d cells, %ld vertices and %ld strips a frame, %d frames of Display()\n", profileCells,
                    Vertices(fr), Strips(fr), profileFrames);
        std::fflush(stdout);
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < profileFrames; i++) {
            Display();
            glFinish();
        }
        return 0;
    }

    // Each active rotor asks GLUT for the window size on every frame; under X that is
    // a round trip to the server, which no GL call sequence shows.
    {
        const int n = 2000;
        double w0 = Now(CLOCK_MONOTONIC), t0 = Now(CLOCK_THREAD_CPUTIME_ID);
        long sum = 0;
        for (int i = 0; i < n; i++)
            sum += glutGet(i % 2 ? GLUT_WINDOW_HEIGHT : GLUT_WINDOW_WIDTH);
        double w = (Now(CLOCK_MONOTONIC) - w0) / n, t = (Now(CLOCK_THREAD_CPUTIME_ID) - t0) / n;
        std::printf("glutGet of the window size: %.1f us wall, %.1f us cpu a call; 8 a frame (4 active rotors)%s\n",
                    w * 1e6, t * 1e6, sum == 985L * n ? "" : " (odd size)");
    }

    if (playProfile > 0) {
        PlayGame(630);
        DraggedFrame();
        GatherTally t0 = WindowGatherTally();
        for (int i = 0; i < playProfile; i++) {
            DraggedFrame();
            glFinish();
        }
        GatherTally t1 = WindowGatherTally();
        std::printf("play profile: a frame gathers %ld primitives in %ld draws and draws %ld of them\n",
                    (t1.gathered - t0.gathered) / playProfile, (t1.draws - t0.draws) / playProfile,
                    (t1.drawn - t0.drawn) / playProfile);
        return 0;
    }
    if (playOnly) {
        PlayFrames(seconds);
        PlayMapFrames(seconds);
        return 0;
    }

    const int fills[] = {0, 64, 320, 630};
    if (check) {
        for (int n : fills) {
            FreshBoard();
            FillPile(n);
            Frame a = Capture();
            Replay(a);
            glFinish();
            Frame b = Capture();
            std::printf("check %3d cells: %zu calls, %ld vertices, same both times: %s\n", n, a.ops.size(), Vertices(a),
                        Same(a, b) ? "yes" : "NO");
            if (!Same(a, b))
                return 1;
        }
        return 0;
    }

    // Columns: the game's Display(); the floor (its GL calls from the arrays); the
    // floor with the rotors' window-size queries as well; the ratios of the game to
    // each floor (wall time, and the process's CPU time over all threads).
    std::printf("%6s %8s %7s | %7s %8s %8s | %7s %8s %8s | %7s %8s | %6s %6s %6s\n", "cells", "vertices", "calls",
                "game", "ms/frame", "cpu ms", "floor", "ms/frame", "cpu ms", "+query", "ms/frame", "wall", "cpu",
                "wall");
    std::printf("%6s %8s %7s | %7s %8s %8s | %7s %8s %8s | %7s %8s | %6s %6s %6s\n", "", "a frame", "a frame", "fps",
                "wall", "(thread)", "fps", "wall", "(thread)", "fps", "wall", "ratio", "ratio", "+query");
    for (int n : fills) {
        FreshBoard();
        FillPile(n);
        Frame fr = Capture();
        // Warm up, and size a block of frames to about a tenth of the time.
        Cost probe;
        Time(probe, 2, [] { Display(); });
        Time(probe, 2, [&] { Replay(fr); });
        int block = std::max(1, static_cast<int>(seconds / 10 / (probe.wall / probe.frames)));
        Cost game, floor, queried, alone;
        // Alternating blocks, so that a change in the machine's load falls on all three.
        while (game.wall < seconds || floor.wall < seconds) {
            Time(game, block, [] { Display(); });
            Time(floor, block, [&] { Replay(fr); });
            Time(queried, block, [&] { Replay(fr, true); });
        }
        // The game's code with every GL and GLUT call it makes returning at once.
        while (alone.wall < seconds / 4) {
            dry = true;
            Time(alone, block, [] { Display(); });
            dry = false;
        }
        auto ms = [](double s, long f) { return 1000.0 * s / f; };
        auto per = [](const Cost& c) { return c.wall / c.frames; };
        std::printf("%6d %8ld %7zu | %7.2f %8.2f %8.2f | %7.2f %8.2f %8.2f | %7.2f %8.2f | %6.3f %6.3f %6.3f\n", n,
                    Vertices(fr), fr.ops.size(), game.frames / game.wall, ms(game.wall, game.frames),
                    ms(game.thread, game.frames), floor.frames / floor.wall, ms(floor.wall, floor.frames),
                    ms(floor.thread, floor.frames), queried.frames / queried.wall, ms(queried.wall, queried.frames),
                    per(game) / per(floor), (game.process / game.frames) / (floor.process / floor.frames),
                    per(game) / per(queried));
        std::printf("%6s %8s %7s | process cpu ms/frame: game %.2f, floor %.2f, floor with queries %.2f; frames: %ld\n",
                    "", "", "", ms(game.process, game.frames), ms(floor.process, floor.frames),
                    ms(queried.process, queried.frames), game.frames);
        std::printf("%6s %8s %7s | the game's code alone (its calls stop at the shims): %.3f ms a frame\n", "", "", "",
                    ms(alone.thread, alone.frames));
        std::fflush(stdout);
    }

    // -HUD -GHOST against neither, in alternating blocks of whole frames of Display().
    // The next piece announced is a ZPiece, the kind with the most cells to picture.
    for (int n : {0, 320, 630}) {
        FreshBoard();
        FillPile(n);
        int kinds[1] = {8};
        ClearDeck();
        DealKind(1, kinds);
        auto with = [](int on) {
            HUD = on;
            GHOST = on;
            STATS = on;
            DEALAHEAD = on;
        };
        Cost probe;
        Time(probe, 2, [] { Display(); });
        int block = std::max(1, static_cast<int>(seconds / 10 / (probe.wall / probe.frames)));
        Cost off, on;
        // Each block with the options against the block without them just before it:
        // the median of those ratios leaves out the blocks that a burst of other work
        // on the machine slowed down.
        std::vector<double> wallRatios, cpuRatios, offWall, onWall, offCpu, onCpu;
        while (off.wall < seconds || on.wall < seconds) {
            Cost a, b;
            with(0);
            Time(a, block, [] { Display(); });
            with(1);
            Time(b, block, [] { Display(); });
            wallRatios.push_back(b.wall / a.wall);
            cpuRatios.push_back(b.process / a.process);
            offWall.push_back(1000.0 * a.wall / a.frames);
            onWall.push_back(1000.0 * b.wall / b.frames);
            offCpu.push_back(1000.0 * a.process / a.frames);
            onCpu.push_back(1000.0 * b.process / b.frames);
            for (auto [total, part] : {std::pair<Cost*, Cost*>{&off, &a}, {&on, &b}}) {
                total->wall += part->wall;
                total->process += part->process;
                total->thread += part->thread;
                total->frames += part->frames;
            }
        }
        with(0);
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            size_t m = v.size() / 2;
            return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
        };
        std::printf("options %d cells, medians of %zu paired blocks: wall ms/frame without %.3f, with -HUD -GHOST "
                    "%.3f; all threads' cpu ms/frame without %.3f, with %.3f; ratio wall %.3f cpu %.3f; frames %ld\n",
                    n, wallRatios.size(), median(offWall), median(onWall), median(offCpu), median(onCpu),
                    median(wallRatios), median(cpuRatios), off.frames + on.frames);
        std::fflush(stdout);
    }
    return 0;
}
