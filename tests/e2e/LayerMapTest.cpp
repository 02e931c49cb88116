// The layer map in the real program: read back from the window's pixels, the square of
// each cell of the map says what the board holds there: a cube dropped into a known
// cell of the bottom layer fills that square alone, the landing place of the piece is
// marked, and a layer that a landing fills is shown full, then gone.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "LayerMap.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

enum class Look { kHole, kGhost, kFilled };

const char* Name(Look l)
{
    return l == Look::kHole ? "hole" : l == Look::kGhost ? "ghost" : "filled";
}

class LayerMapTest : public HomeGameTest {
protected:
    void Play(const std::vector<std::string>& args, const char* conf = "views = flat\npause-when-away = no\n")
    {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall' '" + dir_ + "/data'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf") << conf;
        ASSERT_NO_FATAL_FAILURE(Launch(args));
    }

    // The middle pixel of cell (c0, c1, c2) of the map's slot in the picture, as the
    // game lays the map out for the picture's size.
    e2e::Rgb Middle(const e2e::Image& image, const int dims[4], int slot, int c0, int c1, int c2)
    {
        int line = std::min(image.width, image.height) >= 700 ? 22 : 15;
        const int window[4] = {0, 0, image.width, image.height};
        MapPlace place = PlaceMap(window, true, line);
        MapGrid grid = LayOutMap(place.map[2], place.map[3], dims, line);
        if (slot >= static_cast<int>(grid.slotX.size())) {
            ADD_FAILURE() << "no slot " << slot;
            return {};
        }
        int box[4];
        MapCellBox(grid, place.map, dims, slot, c0, c1, c2, box);
        return image.At(box[0] + box[2] / 2, image.height - 1 - (box[1] + box[3] / 2));
    }

    Look LookOf(const e2e::Image& image, const int dims[4], int slot, int c0, int c1, int c2)
    {
        e2e::Rgb p = Middle(image, dims, slot, c0, c1, c2);
        if (p.r < 12 && p.g < 12 && p.b < 12)
            return Look::kHole;
        if (p.r == 255 && p.g == 255 && p.b == 255)
            return Look::kGhost;
        return Look::kFilled;
    }

    // The look of every cell of the slot, c0 fastest.
    std::vector<Look> Layer(const e2e::Image& image, const int dims[4], int slot)
    {
        std::vector<Look> looks;
        for (int c2 = 0; c2 < dims[2]; c2++)
            for (int c1 = 0; c1 < dims[1]; c1++)
                for (int c0 = 0; c0 < dims[0]; c0++)
                    looks.push_back(LookOf(image, dims, slot, c0, c1, c2));
        return looks;
    }

    static int Index(const int dims[4], int c0, int c1, int c2) { return (c2 * dims[1] + c1) * dims[0] + c0; }

    static std::string Text(const std::vector<Look>& looks)
    {
        std::string text;
        for (Look l : looks)
            text += std::string(Name(l)) + " ";
        return text;
    }

    // The window once the slot's cells look as wanted.
    e2e::Image WaitLayer(const int dims[4], int slot, const std::vector<Look>& want)
    {
        bool met = false;
        e2e::Image image = x_.WaitPicture(
            win_, [&](const e2e::Image& now) { return Layer(now, dims, slot) == want; }, Millis(15000), &met);
        EXPECT_TRUE(met) << "wanted " << Text(want) << "\nsaw " << Text(Layer(image, dims, slot));
        return image;
    }

    void Quit()
    {
        Key(XK_Escape);
        ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    }
};

// Cubes on the default board, entering over cell (2, 2, 2): before the drop the bottom
// layer is all holes but the ghost's cell; after it, that cell is filled and every other
// square of the layer is as it was; the next cube's ghost is marked a layer higher.
TEST_F(LayerMapTest, ACubeFillsItsOneSquareAndTheGhostIsMarked)
{
    const int dims[4] = {4, 4, 4, 10};
    ASSERT_NO_FATAL_FAILURE(Play({"-PLAY", "-NOFALL", "-MYPIECES", "1", "12"}));
    std::vector<Look> before(64, Look::kHole);
    before[static_cast<size_t>(Index(dims, 2, 2, 2))] = Look::kGhost;
    WaitLayer(dims, 0, before);
    // Along axis 0 and axis 2 first, so that the cell is not the middle one.
    Key(XK_Left);
    Key(XK_End);
    before = std::vector<Look>(64, Look::kHole);
    before[static_cast<size_t>(Index(dims, 1, 2, 1))] = Look::kGhost;
    WaitLayer(dims, 0, before);
    Key(XK_space);
    // The cube's square is filled, and the next cube, entering over (2, 2, 2), has its
    // ghost on the floor there; every other square is a hole as before.
    std::vector<Look> after(64, Look::kHole);
    after[static_cast<size_t>(Index(dims, 1, 2, 1))] = Look::kFilled;
    std::vector<Look> withGhost = after;
    withGhost[static_cast<size_t>(Index(dims, 2, 2, 2))] = Look::kGhost;
    WaitLayer(dims, 0, withGhost);
    // Over the cube, the ghost goes a layer up, and the map shows that layer too: the
    // bottom layer holds the cube's square alone.
    Key(XK_Left);
    Key(XK_End);
    WaitLayer(dims, 0, after);
    std::vector<Look> upper(64, Look::kHole);
    upper[static_cast<size_t>(Index(dims, 1, 2, 1))] = Look::kGhost;
    WaitLayer(dims, 1, upper);
    Quit();
}

// On a board of 2 x 2 x 1 cells a layer, four cubes fill the bottom layer: the map shows
// it full after the fourth landing, and then gone, the layer empty again but for the
// next cube's ghost. The setting hides the map: none of its squares is drawn.
TEST_F(LayerMapTest, AFilledLayerIsShownFullThenGone)
{
    const int dims[4] = {2, 2, 1, 4};
    ASSERT_NO_FATAL_FAILURE(Play({"-PLAY", "-NOFALL", "-DIM", "2", "2", "1", "4", "-MYPIECES", "1", "12"}));
    // Cubes enter over (1, 1, 0).
    WaitLayer(dims, 0, {Look::kHole, Look::kHole, Look::kHole, Look::kGhost});
    Key(XK_space);
    WaitLayer(dims, 0, {Look::kHole, Look::kHole, Look::kHole, Look::kFilled});
    Key(XK_Left);
    Key(XK_space);
    WaitLayer(dims, 0, {Look::kHole, Look::kHole, Look::kFilled, Look::kFilled});
    Key(XK_Down);
    Key(XK_space);
    WaitLayer(dims, 0, {Look::kHole, Look::kFilled, Look::kFilled, Look::kFilled});
    Key(XK_Down);
    Key(XK_Left);
    Key(XK_space);
    WaitLayer(dims, 0, {Look::kFilled, Look::kFilled, Look::kFilled, Look::kFilled});
    WaitLayer(dims, 0, {Look::kHole, Look::kHole, Look::kHole, Look::kGhost});
    Quit();
    EXPECT_NE(game_->Stdout().find("Layers removed: 1,"), std::string::npos) << game_->Stdout();
}

// With the setting off the map's squares are not drawn, and its key brings them back.
TEST_F(LayerMapTest, TheSettingHidesTheMapAndTheKeyShowsIt)
{
    const int dims[4] = {4, 4, 4, 10};
    ASSERT_NO_FATAL_FAILURE(
        Play({"-PLAY", "-NOFALL", "-MYPIECES", "1", "12"}, "views = flat\npause-when-away = no\nlayer-map = no\n"));
    e2e::Image hidden = Settled();
    EXPECT_NE(LookOf(hidden, dims, 0, 2, 2, 2), Look::kGhost);
    std::vector<Look> shown(64, Look::kHole);
    shown[static_cast<size_t>(Index(dims, 2, 2, 2))] = Look::kGhost;
    Key(XK_l);
    WaitLayer(dims, 0, shown);
    Quit();
    EXPECT_NE(Contents(dir_ + "/config/vierfall/vierfall.conf").find("layer-map = yes"), std::string::npos);
}

}  // namespace
