// The GL calls of the real program on Mesa, recorded by apitrace: the order of the
// quadrants and their translations, the piece before the board in each of them, and
// the corners of the board's frame as the driver received them.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DataHome.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

// One traced call: its name and its arguments as text, array elements flattened.
struct Call {
    std::string name;
    std::vector<std::string> args;
    double Num(size_t i) const { return std::stod(args.at(i)); }
};
using Frame = std::vector<Call>;

// A line of `apitrace dump --call-nos=no`, e.g. "glVertex3fv(v = {0.452, 0.45, -2})".
Call ParseLine(const std::string& line)
{
    Call c;
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return c;
    c.name = line.substr(0, open);
    std::string inside = line.substr(open + 1, close - open - 1);
    std::stringstream parts(inside);
    std::string part;
    while (std::getline(parts, part, ',')) {
        size_t eq = part.find(" = ");
        if (eq != std::string::npos)
            part = part.substr(eq + 3);
        std::string clean;
        for (char ch : part)
            if (ch != '{' && ch != '}' && ch != ' ')
                clean += ch;
        if (!clean.empty())
            c.args.push_back(clean);
    }
    return c;
}

// The frames of a dump, each up to and without its glXSwapBuffers (GLX calls left out).
std::vector<Frame> ParseFrames(const std::string& dump)
{
    std::vector<Frame> frames;
    Frame current;
    std::stringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '/')
            continue;
        Call c = ParseLine(line);
        if (c.name.empty())
            continue;
        if (c.name == "glXSwapBuffers") {
            frames.push_back(current);
            current.clear();
        } else if (c.name.rfind("gl", 0) == 0 && c.name.rfind("glX", 0) != 0) {
            current.push_back(c);
        }
    }
    return frames;
}

std::string FindInPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return dir + "/" + program;
    return "";
}


class TraceTest : public testing::Test {
protected:
    // Plays the game under apitrace: waits for its window, sends the keys, lets it
    // draw for a while, ends it with Escape, and returns the frames it drew.
    std::vector<Frame> Trace(const std::vector<std::string>& args, const std::vector<KeySym>& keys)
    {
        std::string apitrace = FindInPath("apitrace");
        if (apitrace.empty()) {
            ADD_FAILURE() << "apitrace is not installed (Debian package apitrace; scripts/setup.sh installs it)";
            return {};
        }
        std::string trace = dir_.Path() + "/game.trace";
        std::vector<std::string> argv = {apitrace, "trace", "-o", trace, e2e::VierfallBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        e2e::XDriver x;
        if (!x.Open(&error)) {
            ADD_FAILURE() << error;
            return {};
        }
        auto game = e2e::Process::Spawn(argv, &error);
        if (!game) {
            ADD_FAILURE() << error;
            return {};
        }
        Window win = x.FindWindow(e2e::kGameTitle, Millis(20000));
        if (!win) {
            ADD_FAILURE() << "no window; the game printed: " << game->Stdout() << game->Stderr();
            return {};
        }
        x.Focus(win);
        if (x.WaitDrawn(win, Millis(20000)).Empty()) {
            ADD_FAILURE() << "nothing drawn";
            return {};
        }
        // Each key taken and drawn before the next, and then two whole frames more, the
        // frames the tests read, before Escape.
        x.WatchFrames(win);
        for (KeySym k : keys) {
            x.Key(k);
            if (x.Redrawn(win, Millis(20000)).Empty()) {
                ADD_FAILURE() << "the game drew nothing after a key";
                return {};
            }
        }
        if (!x.WaitFrames(x.Frames() + 3, Millis(20000))) {
            ADD_FAILURE() << "the game stopped drawing";
            return {};
        }
        x.Key(XK_Escape);
        x.Sync();
        if (!game->WaitExit(Millis(20000))) {
            ADD_FAILURE() << "the game did not end on Escape";
            return {};
        }
        EXPECT_TRUE(game->Exit().exited && game->Exit().code == 0) << game->Exit().Describe();

        auto dump = e2e::Process::Spawn({apitrace, "dump", "--color=never", "--call-nos=no", trace}, &error);
        if (!dump || !dump->WaitExit(Millis(60000))) {
            ADD_FAILURE() << "apitrace dump failed: " << error;
            return {};
        }
        std::vector<Frame> frames = ParseFrames(dump->Stdout());
        EXPECT_GE(frames.size(), 3u) << dump->Stderr();
        return frames;
    }

    TempDir dir_{"vierfall-trace"};
};

// The falling piece's cells are drawn in shades of their full colour, the pile's in
// shades of half of it; the brightest corner of a face has shade level 0, 1 or 2, that
// is red 255, 204 or 153 for the piece of kind 5 (magenta), and 127, 102 or 77 in the
// pile.
enum Kind { kPieceFace, kPileFace, kFootprint, kEdgeLine, kFloor, kWall, kOther };

struct Strip {
    Kind kind;
    std::vector<std::array<double, 3>> vertices;
    std::array<double, 4> color;  // colour in force at the first vertex
};

// One quadrant's drawing, from its translation to the pop that closes it.
struct Quadrant {
    std::vector<double> translation;
    std::vector<Strip> strips;
};

Kind Classify(int mode, bool sawColor3, double maxRed, const std::array<double, 4>& c)
{
    if (mode == 3)
        return kEdgeLine;
    if (sawColor3)
    {
        auto near = [&](double v) { return std::fabs(maxRed - v / 255.0) < 1e-4; };
        if (near(255) || near(204) || near(153))
            return kPieceFace;
        return near(127) || near(102) || near(77) ? kPileFace : kOther;
    }
    if (c[0] == 1 && c[1] == 1 && c[2] == 1 && std::fabs(c[3] - 0.1) < 1e-6)
        return kFootprint;
    if (std::fabs(c[3] - 66 / 255.0) < 1e-6)
        return kFloor;
    if (std::fabs(c[3] - 33 / 255.0) < 1e-6)
        return kWall;
    return kOther;
}

// Splits a frame into the drawing of its quadrants: every glPushMatrix at the outer
// level followed by a glTranslatef opens one.
std::vector<Quadrant> Quadrants(const Frame& frame)
{
    std::vector<Quadrant> out;
    int depth = 0;
    bool inQuadrant = false;
    bool afterPush = false;
    std::array<double, 4> color = {1, 1, 1, 1};
    Strip strip;
    int mode = -1;
    bool sawColor3 = false;
    double maxRed = 0;
    for (const Call& c : frame) {
        if (c.name == "glPushMatrix") {
            afterPush = depth == 0;
            depth++;
            continue;
        }
        if (c.name == "glPopMatrix") {
            depth--;
            if (depth == 0)
                inQuadrant = false;
            afterPush = false;
            continue;
        }
        if (afterPush && c.name == "glTranslatef") {
            out.push_back({{c.Num(0), c.Num(1), c.Num(2)}, {}});
            inQuadrant = true;
        }
        if (c.name != "glMatrixMode")
            afterPush = false;
        if (c.name == "glColor3f") {
            color = {c.Num(0), c.Num(1), c.Num(2), 1};
            sawColor3 = sawColor3 || mode >= 0;
            if (mode >= 0)
                maxRed = std::max(maxRed, c.Num(0));
        } else if (c.name == "glColor4f") {
            color = {c.Num(0), c.Num(1), c.Num(2), c.Num(3)};
        } else if (c.name == "glBegin") {
            mode = c.args.at(0) == "GL_LINE_STRIP" ? 3 : (c.args.at(0) == "GL_TRIANGLE_STRIP" ? 5 : -2);
            strip = Strip{kOther, {}, color};
            sawColor3 = false;
            maxRed = 0;
        } else if (c.name == "glVertex3fv" || c.name == "glVertex3f") {
            if (strip.vertices.empty())
                strip.color = color;
            strip.vertices.push_back({c.Num(0), c.Num(1), c.Num(2)});
        } else if (c.name == "glEnd") {
            strip.kind = Classify(mode, sawColor3, maxRed, strip.color);
            if (inQuadrant)
                out.back().strips.push_back(strip);
            mode = -1;
        }
    }
    return out;
}

int Count(const Quadrant& q, Kind k)
{
    int n = 0;
    for (const Strip& s : q.strips)
        n += s.kind == k;
    return n;
}

// The last complete frame that shows the pile.
const Frame* LastWithPile(const std::vector<Frame>& frames)
{
    for (size_t i = frames.size(); i-- > 0;)
        for (const Quadrant& q : Quadrants(frames[i]))
            if (Count(q, kPileFace) > 0)
                return &frames[i];
    return nullptr;
}

TEST_F(TraceTest, FrameStartsWithProjectionClearAndCentreMark)
{
    std::vector<Frame> frames = Trace({"-NOFALL", "-MYPIECES", "1", "5"}, {});
    ASSERT_GE(frames.size(), 3u);
    const Frame& f = frames[frames.size() - 2];
    ASSERT_GE(f.size(), 20u);
    const char* names[] = {"glMatrixMode", "glLoadIdentity", "glOrtho", "glColor3f", "glClear",
                           "glMatrixMode", "glPushMatrix", "glColor3f", "glBegin"};
    for (size_t i = 0; i < sizeof(names) / sizeof(*names); i++)
        EXPECT_EQ(f[i].name, names[i]) << "call " << i;
    EXPECT_EQ(f[0].args.at(0), "GL_PROJECTION");
    EXPECT_EQ(f[2].args, (std::vector<std::string>{"-5.01", "5.01", "-5.01", "5.01", "-5.01", "5.01"}));
    EXPECT_EQ(f[3].args, (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(f[7].args, (std::vector<std::string>{"0.5", "0.5", "0.5"}));
    // The square, then the two arms of the cross.
    const double mark[9][2] = {{0.4, 0.4}, {0.4, -0.4}, {-0.4, -0.4}, {-0.4, 0.4}, {0.4, 0.4},
                               {-0.4, 0}, {0.4, 0}, {0, -0.4}, {0, 0.4}};
    std::vector<std::array<double, 2>> got;
    size_t i = 8;
    for (; i < f.size() && f[i].name != "glPopMatrix"; i++)
        if (f[i].name == "glVertex3f")
            got.push_back({f[i].Num(0), f[i].Num(1)});
    ASSERT_EQ(got.size(), 9u);
    for (int v = 0; v < 9; v++) {
        EXPECT_NEAR(got[v][0], mark[v][0], 1e-6) << "vertex " << v;
        EXPECT_NEAR(got[v][1], mark[v][1], 1e-6) << "vertex " << v;
    }
    // The last quadrant's pop ends the frame; GLUT flushes before it swaps.
    size_t last = f.size() - 1;
    while (last > 0 && f[last].name == "glFlush")
        last--;
    EXPECT_EQ(f[last].name, "glPopMatrix");
}

// After one piece has landed: in the order top right, top left, bottom left, bottom
// right, each quadrant draws the falling piece (above the board: its cells only in
// the view without the fall axis, its footprints in the others), then the pile,
// then, in the views with the fall axis, the frame with the edge line's colour
// naming the left-out axis.
TEST_F(TraceTest, QuadrantsInOrderPieceBeforeBoard)
{
    std::vector<Frame> frames = Trace({"-NOFALL", "-MYPIECES", "1", "5"}, {XK_space});
    const Frame* f = LastWithPile(frames);
    ASSERT_NE(f, nullptr) << "no frame shows the landed piece";
    std::vector<Quadrant> quads = Quadrants(*f);
    ASSERT_EQ(quads.size(), 4u);

    const double translations[4][3] = {{2.5, 2.5, 0}, {-2.5, 2.5, 0}, {-2.5, -2.5, 0}, {2.5, -2.5, 0}};
    // Edge line colours of the masks 11, 13, 14: blue, green, red 0.6.
    const std::array<double, 3> edge[4] = {{0, 0, 0}, {0, 0, 0.6}, {0, 0.6, 0}, {0.6, 0, 0}};
    const int cells = 4;  // a piece of kind 5
    for (int q = 0; q < 4; q++) {
        SCOPED_TRACE("quadrant drawn " + std::to_string(q + 1) + "th");
        const Quadrant& quad = quads[q];
        ASSERT_EQ(quad.translation.size(), 3u);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(quad.translation[i], translations[q][i]);
        EXPECT_EQ(Count(quad, kOther), 0);
        EXPECT_EQ(Count(quad, kPileFace), 24 * cells);
        bool top = q == 0;
        EXPECT_EQ(Count(quad, kPieceFace), top ? 24 * cells : 0);
        EXPECT_EQ(Count(quad, kFootprint), top ? 0 : cells);
        EXPECT_EQ(Count(quad, kEdgeLine), top ? 0 : 1);
        EXPECT_EQ(Count(quad, kFloor), top ? 0 : 5);
        EXPECT_EQ(Count(quad, kWall), top ? 0 : 2);
        // Piece first: no piece strip after the first strip of the board.
        size_t firstBoard = quad.strips.size();
        for (size_t s = 0; s < quad.strips.size(); s++)
            if (quad.strips[s].kind == kPileFace || quad.strips[s].kind == kEdgeLine) {
                firstBoard = s;
                break;
            }
        for (size_t s = firstBoard; s < quad.strips.size(); s++)
            EXPECT_TRUE(quad.strips[s].kind != kPieceFace && quad.strips[s].kind != kFootprint) << "strip " << s;
        for (const Strip& s : quad.strips) {
            if (s.kind != kEdgeLine)
                continue;
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(s.color[i], edge[q][i], 1e-6);
        }
    }
}

// With -HUD a frame draws its views call for call as without it, and then the HUD,
// which starts by reading the viewport and ends before the swap.
TEST_F(TraceTest, HudFrameDrawsTheViewsAsWithoutItThenTheHud)
{
    const std::vector<std::string> args = {"-NOFALL", "-MYPIECES", "1", "5"};
    std::vector<Frame> plainFrames = Trace(args, {XK_space});
    std::vector<std::string> hudArgs = args;
    hudArgs.push_back("-HUD");
    std::vector<Frame> hudFrames = Trace(hudArgs, {XK_space});
    const Frame* plain = LastWithPile(plainFrames);
    const Frame* hud = LastWithPile(hudFrames);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hud, nullptr);
    Frame views = *plain;
    while (!views.empty() && views.back().name == "glFlush")
        views.pop_back();
    size_t start = 0;
    while (start < hud->size() && (*hud)[start].name != "glGetIntegerv")
        start++;
    ASSERT_EQ(start, views.size()) << "the views of the -HUD frame have another number of calls";
    for (size_t i = 0; i < start; i++) {
        ASSERT_EQ((*hud)[i].name, views[i].name) << "call " << i;
        ASSERT_EQ((*hud)[i].args, views[i].args) << "call " << i << " " << views[i].name;
    }
    bool drewText = false;
    for (size_t i = start; i < hud->size(); i++)
        drewText = drewText || (*hud)[i].name == "glBitmap";
    EXPECT_TRUE(drewText) << "no text after the views";
    size_t last = hud->size() - 1;
    while (last > 0 && (*hud)[last].name == "glFlush")
        last--;
    EXPECT_EQ((*hud)[last].name, "glPopAttrib");
}

struct Board {
    const char* name;
    std::vector<std::string> args;
    double low[4];   // the frame's corners: the grid's box grown by 0.01
    double high[4];
};

std::ostream& operator<<(std::ostream& out, const Board& b)
{
    return out << b.name;
}

class TraceFrame : public TraceTest, public testing::WithParamInterface<Board> {};

// The 30 frame vertices of each view with the fall axis: the edge line bottom[k] to
// top[k], the five floor strips, and the two walls, projected on the view's axes.
TEST_P(TraceFrame, FrameCornersOnTheViewAxes)
{
    const Board& b = GetParam();
    std::vector<Frame> frames = Trace(b.args, {});
    ASSERT_GE(frames.size(), 3u);
    std::vector<Quadrant> quads = Quadrants(frames[frames.size() - 2]);
    ASSERT_EQ(quads.size(), 4u);

    struct View {
        int axis[3];
        int edge;
        int wall[2];
    };
    const View views[3] = {{{3, 0, 1}, 6, {2, 4}}, {{2, 3, 0}, 5, {1, 4}}, {{1, 2, 3}, 3, {1, 2}}};
    // Frame corner k: axis 0 high for bit 4, axis 1 for bit 2, axis 2 for bit 1.
    auto corner = [&](int k, bool top, const View& v) {
        std::array<double, 3> p;
        for (int i = 0; i < 3; i++) {
            int a = v.axis[i];
            bool isHigh = a == 3 ? top : (k & (4 >> a)) != 0;
            p[i] = isHigh ? b.high[a] : b.low[a];
        }
        return p;
    };
    for (int q = 1; q < 4; q++) {
        const View& v = views[q - 1];
        std::vector<std::array<double, 3>> want;
        want.push_back(corner(v.edge, false, v));
        want.push_back(corner(v.edge, true, v));
        const int floor[5][4] = {{4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
        for (const auto& strip : floor)
            for (int k : strip)
                want.push_back(corner(k, false, v));
        for (int m : v.wall) {
            want.push_back(corner(0, false, v));
            want.push_back(corner(0, true, v));
            want.push_back(corner(m, false, v));
            want.push_back(corner(m, true, v));
        }
        std::vector<std::array<double, 3>> got;
        for (const Strip& s : quads[q].strips)
            if (s.kind == kEdgeLine || s.kind == kFloor || s.kind == kWall)
                got.insert(got.end(), s.vertices.begin(), s.vertices.end());
        ASSERT_EQ(got.size(), want.size()) << "quadrant drawn " << q + 1 << "th";
        // apitrace writes floats to seven significant digits.
        for (size_t i = 0; i < want.size(); i++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(got[i][c], want[i][c], 2e-6) << "quadrant drawn " << q + 1 << "th, vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TraceFrame,
    testing::Values(Board{"default", {"-NOFALL", "-MYPIECES", "1", "5"},
                          {-0.91, -0.91, -0.91, -2.26}, {0.91, 0.91, 0.91, 2.26}},
                    // LEN 0.375, botcorner -0.9375 on axes 0 to 2 and -2.25 on the fall axis.
                    Board{"dim5x5x5x12", {"-NOFALL", "-MYPIECES", "1", "5", "-DIM", "5", "5", "5", "12"},
                          {-0.9475, -0.9475, -0.9475, -2.26}, {0.9475, 0.9475, 0.9475, 2.26}}),
    [](const testing::TestParamInfo<Board>& info) { return std::string(info.param.name); });

}  // namespace
