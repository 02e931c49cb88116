// -AUTOPLAY and -HINT in the real window: a game that plays itself and removes
// layers, the piece seen moving, a key of the player obeyed while it plays, and the
// suggested place drawn where the search puts it.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "AutoplayModel.h"
#include "GameFixture.h"
#include "Screen.h"
#include "XDriver.h"

namespace {

using e2e::Millis;
using Cell = ModelCell;

using e2e::Rect;
const int kSize = e2e::kWindowSize;

// A view that shows the fall axis: its quadrant of the 985-pixel window, the centre
// of its picture in the view's units, and the board axes drawn across and up.
struct View {
    const char* name;
    Rect quadrant;
    double cx, cy;
    int across, up;
};

const View kFallViews[] = {
    {"top left (axes 3, 0)", {"top left", 0, 0, 491, 491}, -2.5, 2.5, 3, 0},
    {"bottom left (axes 2, 3)", {"bottom left", 0, 493, 491, 984}, -2.5, -2.5, 2, 3},
    {"bottom right (axes 1, 2)", {"bottom right", 493, 493, 984, 984}, 2.5, -2.5, 1, 2},
};

// The pixels of the box of board position c in view v, a few pixels of slack around.
Rect CellRect(const ModelGeometry& g, const View& v, const Cell& c)
{
    auto px = [](double u) { return static_cast<int>((u + 5.01) / 10.02 * kSize); };
    auto py = [](double u) { return static_cast<int>((5.01 - u) / 10.02 * kSize); };
    double x0 = v.cx + g.bot[v.across] + c[static_cast<size_t>(v.across)] * g.len[v.across];
    double y0 = v.cy + g.bot[v.up] + c[static_cast<size_t>(v.up)] * g.len[v.up];
    const int slack = 3;
    return {"cell", px(x0) - slack, py(y0 + g.len[v.up]) - slack, px(x0 + g.len[v.across]) + slack, py(y0) + slack};
}

bool InAny(const std::vector<Rect>& rects, int x, int y)
{
    for (const Rect& r : rects)
        if (r.Holds(x, y))
            return true;
    return false;
}

// The hint's deep pink (1, 0.2, 0.6): its edges, and its faces over the dark board.
bool Pink(e2e::Rgb c)
{
    return c.r >= 120 && c.g * 3 <= c.r && c.b * 4 >= c.r && c.b + 40 <= c.r;
}

using AutoplayTest = GameTest;

// On the default board, as fast as the callbacks run: after 20 seconds the game is
// still on, Escape ends it as always, and the summary line says it removed layers.
TEST_F(AutoplayTest, PlaysTwentySecondsAndRemovesLayers)
{
    ASSERT_NO_FATAL_FAILURE(Start({"-AUTOPLAY", "0"}));
    ASSERT_FALSE(game_.WaitExit(Millis(20000))) << "the game ended by itself; " << Output();
    ASSERT_FALSE(Drawn().Empty()) << "the game stopped drawing; " << Output();
    Key(XK_Escape);
    ExpectCleanExit();
    std::smatch m;
    std::string out = game_.Stdout();
    ASSERT_TRUE(std::regex_search(out, m,
                                  std::regex("\nThanks for playing\nLayers removed: ([0-9]+), level: ([0-9]+), "
                                             "pieces: ([0-9]+), time: 0:([0-9][0-9])\n$")))
        << out;
    int layers = std::stoi(m[1]);
    int pieces = std::stoi(m[3]);
    EXPECT_GT(layers, 0) << out;
    // A layer of the default board holds 64 cells; a piece brings 4 at most.
    EXPECT_GE(pieces, layers * 16) << out;
    EXPECT_GE(std::stoi(m[4]), 19) << out;
}

// Frames a fifth of a second apart: with -AUTOPLAY 100 most of them differ, without
// it (and without falling) none does.
TEST_F(AutoplayTest, TheAutoplayerIsSeenMovingThePiece)
{
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "-AUTOPLAY 100" : "without -AUTOPLAY");
        std::vector<std::string> args = {"-NOFALL"};
        if (autoplay)
            args.insert(args.end(), {"-AUTOPLAY", "100"});
        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        g.X().WatchFrames(g.Win());
        e2e::Image last = g.X().Redrawn(g.Win());
        int changed = 0;
        const int frames = 10;
        for (int i = 0; i < frames; i++) {
            // Two periods of the autoplayer's, in frames the game drew all that while.
            ASSERT_TRUE(g.X().FrameAfter(Millis(200))) << "the game stopped drawing";
            e2e::Image now = g.X().Capture(g.Win());
            changed += now.CountDifferent(last) > 0;
            last = now;
        }
        if (autoplay)
            EXPECT_GE(changed, frames / 2);
        else
            EXPECT_EQ(changed, 0);
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
        EXPECT_TRUE(g.Exit().exited && g.Exit().code == 0);
    }
}

// The autoplayer takes one action at once and then waits 100 s: the space bar drops
// the piece from where that action left it, and the cell shows where the game's own
// model puts it; the pieces of the summary count that drop.
TEST_F(AutoplayTest, AKeyDuringAutoplayIsObeyed)
{
    const std::vector<std::string> args = {"-AUTOPLAY", "100000", "-NOFALL", "-MYPIECES", "1", "12"};
    ModelGeometry geometry;
    int pieces = 0;
    std::vector<Cell> landed = DropAfterFirstAction(args, &pieces, &geometry);
    ASSERT_FALSE(landed.empty());
    ASSERT_NO_FATAL_FAILURE(Start(args));
    e2e::Image before = Drawn();
    EXPECT_EQ(before.CountDifferent(Later(700)), 0) << "the autoplayer did not wait";
    Key(XK_space);
    e2e::Image after = Drawn();
    for (const View& v : kFallViews) {
        Rect r = CellRect(geometry, v, landed[0]);
        long n = 0;
        for (int y = r.y0; y <= r.y1; y++)
            for (int x = r.x0; x <= r.x1; x++)
                n += before.At(x, y) != after.At(x, y);
        EXPECT_GT(n, 40) << "no cell where the key dropped it, " << v.name;
    }
    Key(XK_Escape);
    ExpectCleanExit();
    EXPECT_NE(game_.Stdout().find("\nThanks for playing\nLayers removed: 0, level: 0, pieces: " +
                                  std::to_string(pieces) + ", time: 0:0"),
              std::string::npos)
        << Output();
    if (HasFailure()) {
        before.SavePng("autoplay_key_before.png");
        after.SavePng("autoplay_key_after.png");
    }
}

// -HINT's place for the first piece and, after a landing, for the second: pink
// inside the boxes of the cells the search chooses in each view with the fall axis,
// and nowhere else in them; without -HINT no pink at all. On 7 7 7 16 the place comes
// from the search's own thread.
TEST_F(AutoplayTest, HintDrawsTheSearchPlaceInTheFallViews)
{
    const struct {
        const char* kind;
        std::vector<std::string> board;
    } cases[] = {{"4", {}}, {"2", {}}, {"4", {"-DIM", "7", "7", "7", "16"}}};
    for (const auto& c : cases) {
        const char* kind = c.kind;
        SCOPED_TRACE(std::string("kind ") + kind + (c.board.empty() ? "" : ", 7 7 7 16"));
        std::vector<std::string> args = {"-NOFALL", "-HINT", "-MYPIECES", "1", kind};
        args.insert(args.end(), c.board.begin(), c.board.end());
        ModelGeometry geometry;
        std::vector<Cell> dropped;
        std::vector<std::vector<Cell>> hints = ChosenPlaces(args, 2, &dropped, &geometry);
        EXPECT_NE(hints[0], dropped) << "the hint is where a drop puts the piece: a weak case";
        std::vector<std::string> plainArgs = {"-NOFALL", "-MYPIECES", "1", kind};
        plainArgs.insert(plainArgs.end(), c.board.begin(), c.board.end());
        ASSERT_NO_FATAL_FAILURE(Start(plainArgs));
        e2e::Image plain = Drawn();
        for (const View& v : kFallViews) {
            long pink = 0;
            for (int y = v.quadrant.y0; y <= v.quadrant.y1; y++)
                for (int x = v.quadrant.x0; x <= v.quadrant.x1; x++)
                    pink += Pink(plain.At(x, y));
            EXPECT_EQ(pink, 0) << "pink without -HINT, " << v.name;
        }
        Key(XK_Escape);
        ExpectCleanExit();

        e2e::Game g;
        ASSERT_NO_FATAL_FAILURE(StartGame(g, args));
        for (size_t piece = 0; piece < hints.size(); piece++) {
            SCOPED_TRACE("piece " + std::to_string(piece + 1));
            if (piece > 0) {
                g.X().Key(XK_space);
                g.X().Sync();
            }
            // The pink inside and outside the boxes of the place, view by view.
            auto count = [&](const e2e::Image& img, const View& v, long* inside, long* outside) {
                std::vector<Rect> boxes;
                for (const Cell& c : hints[piece])
                    boxes.push_back(CellRect(geometry, v, c));
                *inside = *outside = 0;
                for (int y = v.quadrant.y0; y <= v.quadrant.y1; y++)
                    for (int x = v.quadrant.x0; x <= v.quadrant.x1; x++)
                        if (Pink(img.At(x, y)))
                            (InAny(boxes, x, y) ? *inside : *outside)++;
            };
            // The drop taken in, and then the place drawn in every view (on the larger
            // board it comes from the search's thread a moment later).
            ASSERT_FALSE(g.X().Redrawn(g.Win()).Empty());
            e2e::Image img = g.X().WaitPicture(
                g.Win(),
                [&](const e2e::Image& now) {
                    for (const View& v : kFallViews) {
                        long inside, outside;
                        count(now, v, &inside, &outside);
                        if (inside <= 40)
                            return false;
                    }
                    return true;
                },
                Millis(15000));
            for (const View& v : kFallViews) {
                long inside, outside;
                count(img, v, &inside, &outside);
                EXPECT_GT(inside, 40) << v.name;
                EXPECT_EQ(outside, 0) << v.name;
            }
            if (HasFailure())
                img.SavePng("hint_" + std::string(kind) + (c.board.empty() ? "" : "_7x7x7x16") + "_" +
                            std::to_string(piece + 1) + ".png");
        }
        g.X().Key(XK_Escape);
        ASSERT_TRUE(g.WaitExit());
        EXPECT_TRUE(g.Exit().exited && g.Exit().code == 0);
    }
}

}  // namespace
