// The -PLAY frame drawn with the gathering of primitives (play/Gather.h, the pile kept
// between frames and what can never show left out) and without it, in the same state
// at the same moment, in a real window on Mesa: the pictures must be the same pixel
// for pixel. The game's code is linked with the window's layer of GL calls exactly as
// the program is; only GLUT's clock is held still, so that a fade is at the same
// point in both frames.

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../unit/core/BoardFixture.h"
#include "Board.h"
#include "Camera.h"
#include "Gather.h"
#include "GenPiece.h"
#include "GlWrap.h"
#include "Main.h"
#include "PlayFrame.h"
#include "Program.h"

namespace {

int frozenMs = -1;
const int kSide = 985;  // the window's side (GatherMain.cpp)

}  // namespace

std::vector<unsigned char> WindowPixels();  // GatherMain.cpp

// GLUT's clock, held at frozenMs while a test says so.
extern "C" int glutGet(GLenum what)
{
    static auto real = reinterpret_cast<int (*)(GLenum)>(dlsym(RTLD_NEXT, "glutGet"));
    if (what == GLUT_ELAPSED_TIME && frozenMs >= 0)
        return frozenMs;
    return real(what);
}

namespace {

struct Scene {
    const char* name;
    int cells;       // the pile, layer by layer from the bottom
    int fullLayers;  // of those, the lowest layers with no gap
    bool turned;     // every view dragged or spun first
    bool fade;       // the full layers removed, fading as the frame is drawn
    bool paused;
    int viewport;    // the side of the square drawn into, in pixels
    bool scrambled;  // the cells laid in a scrambled order, not from the bottom up
    bool lands;      // a cell lands after the first frame
};

const Scene kScenes[] = {
    {"FullPileViewsAtStart", 630, 0, false, false, false, kSide, false, false},
    {"FullPileEveryViewTurned", 630, 0, true, false, false, kSide, false, false},
    // Nested cells before and after the cells around them, as a game lays them.
    {"ScrambledFullPileTurned", 630, 0, true, false, false, kSide, true, false},
    {"HalfPileGhostHintTurned", 320, 0, true, false, false, kSide, true, false},
    {"LayersFadingViewsTurned", 400, 2, true, true, false, kSide, true, false},
    {"FullPilePaused", 630, 0, true, false, true, kSide, false, false},
    // The pile drawn in the frame before is not the pile now.
    {"CellLandsBetweenFrames", 320, 0, true, false, false, kSide, true, true},
    // Too small for the margin between nested cells to be trusted on the screen: the
    // nested cells are drawn too.
    {"FullPileSmallViewport", 630, 0, true, false, false, 90, true, false},
};

// Cells of the pile, each layer but the lowest fullLayers with one gap (a different
// spot on each), in a colour of the piece catalogue's; from the bottom up, or in a
// scrambled order.
void Fill(int n, int fullLayers, bool scrambled)
{
    static const int colors[] = {0x00FFFF, 0x0000FF, 0xFF0000, 0x00FF00, 0x0066FF, 0xFFFF00,
                                 0xFF00FF, 0xFF6699, 0x99FF66, 0x666666, 0x6699FF};
    std::vector<std::array<int, 4>> spots;
    for (int w = 0; w < DIM[3] && static_cast<int>(spots.size()) < n; w++) {
        int gap = w < fullLayers ? -1 : (w * 7) % (DIM[0] * DIM[1] * DIM[2]);
        int k = 0;
        for (int x = 0; x < DIM[0]; x++)
            for (int y = 0; y < DIM[1]; y++)
                for (int z = 0; z < DIM[2]; z++, k++)
                    if (k != gap && static_cast<int>(spots.size()) < n)
                        spots.push_back({x, y, z, w});
    }
    size_t count = spots.size();
    for (size_t i = 0; i < count; i++) {
        std::array<int, 4> pos = spots[scrambled ? (i * 97) % count : i];
        Hyper* cell = CellAt(pos.data());
        cell->SetColor(colors[i % 11]);
        Hyper* one[1] = {cell};
        ASSERT_TRUE(board->DonePiece(one, 1));
    }
}

std::vector<unsigned char> Picture(bool gathered, int side)
{
    AllowPlayFrameGathering(gathered);
    glViewport(0, 0, side, side);
    DrawPlayFrame();
    glFinish();
    AllowPlayFrameGathering(true);
    return WindowPixels();
}

long Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    long n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

long Lit(const std::vector<unsigned char>& a)
{
    long n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        n += a[i] || a[i + 1] || a[i + 2];
    return n;
}

class GatherPixels : public testing::TestWithParam<Scene> {
protected:
    void SetUp() override
    {
        CommandLine line({"-PLAY", "-HINT", "-SEED", "5", "-NOFALL"});
        ASSERT_EQ(StartModel(line), nullptr);
        gameon = 1;
        ClearCameras();
        ClearFeedback();
        ForgetKept();  // the pile of the case before may have had the same vertices
    }
    void TearDown() override
    {
        frozenMs = -1;
        ClearFeedback();
        ClearCameras();
        FreeGlobals();
    }
};

TEST_P(GatherPixels, SameAsTheFrameWithoutIt)
{
    const Scene& s = GetParam();
    Fill(s.cells, s.fullLayers, s.scrambled);
    frozenMs = 5000;
    if (s.fade) {
        NoteGoingLayers();
        ASSERT_EQ(board->CheckBoard(), s.fullLayers);
        frozenMs += 120;  // a third of the way through the fade
    }
    // A first frame with the gathering: the pile is sent and kept.
    GatherTally before = WindowGatherTally();
    std::vector<unsigned char> first = Picture(true, s.viewport);
    GatherTally sent = WindowGatherTally();
    EXPECT_GT(sent.keptSent, before.keptSent);
    if (s.lands) {
        int pos[4] = {1, 2, 3, 5};  // the gap of layer 5, over the pile
        Hyper* cell = CellAt(pos);
        cell->SetColor(0x3399FF);
        Hyper* one[1] = {cell};
        ASSERT_TRUE(board->DonePiece(one, 1));
    }
    if (s.turned) {
        CameraDrag(0, 40, 17);
        CameraDrag(1, -25, 60);
        CameraSpin(2, 30);
        CameraDrag(3, 70, -45);
    }
    if (s.paused)
        gameon = -1;
    std::vector<unsigned char> plain = Picture(false, s.viewport);
    std::vector<unsigned char> gathered = Picture(true, s.viewport);
    GatherTally after = WindowGatherTally();
    std::vector<unsigned char> plainAgain = Picture(false, s.viewport);
    gameon = 1;

    // The frame without the gathering draws the same picture twice (nothing in the
    // state moved), and it is not an empty one.
    ASSERT_EQ(Differing(plain, plainAgain), 0) << s.name;
    EXPECT_GT(Lit(plain), static_cast<long>(s.viewport) * s.viewport / 20);
    ASSERT_EQ(plain.size(), static_cast<size_t>(kSide) * kSide * 3);
    EXPECT_EQ(Differing(plain, gathered), 0) << s.name << ": pixels differ";
    if (!s.turned && !s.paused) {
        EXPECT_EQ(Differing(first, gathered), 0) << s.name;
    }
    // The turned views drew the pile from the record of the frame before; the pile that
    // changed was drawn afresh. Either way with primitives left out.
    if (s.lands)
        EXPECT_GT(after.keptSent, sent.keptSent);
    else
        EXPECT_GT(after.keptReused, sent.keptReused);
    EXPECT_LT(after.drawn - sent.drawn, after.gathered - sent.gathered);
    // The nested cells were left out where the window is large enough, and drawn where
    // it is not.
    if (s.viewport == kSide)
        EXPECT_GT(after.outermost, sent.outermost);
    else
        EXPECT_EQ(after.outermost, sent.outermost);
}

INSTANTIATE_TEST_SUITE_P(Frames, GatherPixels, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
