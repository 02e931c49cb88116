// What a kept section may leave out: flat strips, faces drawn again on the same
// positions, the first face of a closed box, and a box inside a later closed box only
// where it is strictly inside, the covering box opaque and drawn after it, and the
// transform keeps the margin at least a hundredth of a pixel with nothing clipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "Gather.h"
#include "Hidden.h"

namespace {

struct Section {
    std::vector<GatherPrimitive> primitives;
    std::vector<GatherVertex> vertices;

    int Strip(const std::vector<std::array<float, 3>>& corners, float alpha = 1.0f)
    {
        GatherPrimitive p{GL_TRIANGLE_STRIP, static_cast<GLint>(vertices.size()),
                          static_cast<GLsizei>(corners.size()), true};
        for (const auto& c : corners)
            vertices.push_back(GatherVertex{c[0], c[1], c[2], {0.5f, 0.25f, 1.0f, alpha}});
        primitives.push_back(p);
        return static_cast<int>(primitives.size()) - 1;
    }

    // A box's six faces as the cell drawing sends them, one strip of four each, the
    // two faces of each axis in turn; the indices of its primitives.
    std::vector<int> Box(float low, float high, float alpha = 1.0f)
    {
        std::vector<int> faces;
        for (int axis = 0; axis < 3; axis++)
            for (float value : {low, high}) {
                std::vector<std::array<float, 3>> corners;
                for (int k = 0; k < 4; k++) {
                    std::array<float, 3> c{};
                    c[axis] = value;
                    c[(axis + 1) % 3] = (k & 1) ? high : low;
                    c[(axis + 2) % 3] = (k & 2) ? high : low;
                    corners.push_back(c);
                }
                faces.push_back(Strip(corners, alpha));
            }
        return faces;
    }

    GatherHidden Hidden() const
    {
        GatherHidden hidden;
        FindHidden(primitives, vertices, &hidden);
        return hidden;
    }
};

// The first vertex of each primitive kept: a primitive's identity in the lists.
std::set<GLint> Firsts(const std::vector<GatherPrimitive>& list)
{
    std::set<GLint> firsts;
    for (const GatherPrimitive& p : list)
        firsts.insert(p.first);
    return firsts;
}

bool Keeps(const std::vector<GatherPrimitive>& list, const Section& s, int index)
{
    return Firsts(list).count(s.primitives[static_cast<size_t>(index)].first) == 1;
}

int KeptOf(const std::vector<GatherPrimitive>& list, const Section& s, const std::vector<int>& indices)
{
    return static_cast<int>(std::count_if(indices.begin(), indices.end(),
                                          [&](int i) { return Keeps(list, s, i); }));
}

TEST(HiddenTest, FlatStripsAndFacesDrawnAgainOnTheSamePlaceGo)
{
    Section s;
    int flat = s.Strip({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}});
    int under = s.Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    int over = s.Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    int underGlass = s.Strip({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}});
    int glass = s.Strip({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}}, 0.5f);
    GatherHidden hidden = s.Hidden();
    EXPECT_FALSE(Keeps(hidden.visible, s, flat));
    EXPECT_FALSE(Keeps(hidden.visible, s, under));
    EXPECT_TRUE(Keeps(hidden.visible, s, over));
    // A see-through face drawn over another does not hide it.
    EXPECT_TRUE(Keeps(hidden.visible, s, underGlass));
    EXPECT_TRUE(Keeps(hidden.visible, s, glass));
    EXPECT_FALSE(hidden.opaque);
}

TEST(HiddenTest, AClosedBoxLeavesOutItsFirstFaceOnly)
{
    Section s;
    std::vector<int> box = s.Box(0, 1);
    GatherHidden hidden = s.Hidden();
    EXPECT_FALSE(Keeps(hidden.visible, s, box[0]));
    EXPECT_EQ(KeptOf(hidden.visible, s, box), 5);
    EXPECT_TRUE(hidden.opaque);
    EXPECT_EQ(hidden.low[0], 0.0f);
    EXPECT_EQ(hidden.high[2], 1.0f);

    // An open box (five faces) leaves out none.
    Section open;
    std::vector<int> five = open.Box(0, 1);
    open.primitives.pop_back();
    five.pop_back();
    EXPECT_EQ(KeptOf(open.Hidden().visible, open, five), 5);
}

// Each case: the inner box's bounds, the outer box's, whether the outer comes after
// the inner, the outer's alpha, and whether the outermost list leaves the inner out.
struct NestCase {
    const char* name;
    float innerLow, innerHigh, outerLow, outerHigh;
    bool outerLater;
    float outerAlpha;
    bool innerGoes;
};

// Printed by name: gtest would print the bytes, padding and all.
void PrintTo(const NestCase& c, std::ostream* os)
{
    *os << c.name;
}

class NestTest : public testing::TestWithParam<NestCase> {};

TEST_P(NestTest, OutermostLeavesOutABoxOnlyInsideALaterOpaqueBox)
{
    const NestCase& c = GetParam();
    Section s;
    std::vector<int> inner, outer;
    if (c.outerLater) {
        inner = s.Box(c.innerLow, c.innerHigh);
        outer = s.Box(c.outerLow, c.outerHigh, c.outerAlpha);
    } else {
        outer = s.Box(c.outerLow, c.outerHigh, c.outerAlpha);
        inner = s.Box(c.innerLow, c.innerHigh);
    }
    GatherHidden hidden = s.Hidden();
    // The visible list keeps both boxes, less their first faces where closed.
    EXPECT_EQ(KeptOf(hidden.visible, s, inner), 5);
    EXPECT_EQ(KeptOf(hidden.outermost, s, inner), c.innerGoes ? 0 : 5);
    EXPECT_EQ(KeptOf(hidden.outermost, s, outer), KeptOf(hidden.visible, s, outer));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NestTest,
    testing::Values(NestCase{"InsideALaterBox", 0.002f, 0.998f, 0.001f, 0.999f, true, 1.0f, true},
                    NestCase{"InsideAnEarlierBox", 0.002f, 0.998f, 0.001f, 0.999f, false, 1.0f, false},
                    NestCase{"InsideASeeThroughBox", 0.002f, 0.998f, 0.001f, 0.999f, true, 0.5f, false},
                    NestCase{"NarrowerThanTheMargin", 0.0012f, 0.9988f, 0.001f, 0.999f, true, 1.0f, false},
                    NestCase{"TouchingAnOuterFace", 0.001f, 0.998f, 0.001f, 0.999f, true, 1.0f, false},
                    NestCase{"StandingOut", 0.0f, 0.5f, 0.001f, 0.999f, true, 1.0f, false}),
    [](const testing::TestParamInfo<NestCase>& info) { return std::string(info.param.name); });

// An orthographic projection of [-r, r] on each axis into a viewport of width x
// width: a unit is width / (2 r) pixels.
struct Transform {
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 0, 0};

    Transform(float r, int width)
    {
        projection[0] = projection[5] = projection[10] = 1.0f / r;
        viewport[2] = viewport[3] = width;
    }
};

TEST(HiddenTest, NestedBoxesHoldOnlyAtAHundredthOfAPixelAndUnclipped)
{
    Section s;
    s.Box(0.002f, 0.998f);
    s.Box(0.001f, 0.999f);
    GatherHidden hidden = s.Hidden();

    // 50 pixels a unit: kNestMargin is 0.025 pixels.
    Transform wide(1.5f, 150);
    EXPECT_TRUE(NestedHold(hidden, wide.modelview, wide.projection, wide.viewport));
    EXPECT_EQ(ChooseShown(hidden, true, wide.modelview, wide.projection, wide.viewport, 8), ShowOutermost);
    EXPECT_EQ(ChooseShown(hidden, false, wide.modelview, wide.projection, wide.viewport, 8), ShowAll);

    // 5 pixels a unit: 0.0025 pixels, too thin.
    Transform small(1.5f, 15);
    EXPECT_FALSE(NestedHold(hidden, small.modelview, small.projection, small.viewport));
    EXPECT_EQ(ChooseShown(hidden, true, small.modelview, small.projection, small.viewport, 8), ShowVisible);

    // Squashed on one screen axis, the least stretch decides.
    Transform squashed(1.5f, 150);
    squashed.viewport[3] = 15;
    EXPECT_FALSE(NestedHold(hidden, squashed.modelview, squashed.projection, squashed.viewport));

    // A corner beyond the clip volume: the clipped box's outline is not its own.
    Transform clipped(0.9f, 100);
    EXPECT_FALSE(NestedHold(hidden, clipped.modelview, clipped.projection, clipped.viewport));

    // A perspective projection is not affine.
    Transform perspective(1.5f, 150);
    perspective.projection[11] = -1.0f;
    perspective.projection[15] = 0.0f;
    EXPECT_FALSE(NestedHold(hidden, perspective.modelview, perspective.projection, perspective.viewport));

    // Turned about the line of sight, still inside and wide enough.
    Transform turned(2.0f, 400);
    turned.modelview[0] = turned.modelview[5] = 0.6f;
    turned.modelview[1] = 0.8f;
    turned.modelview[4] = -0.8f;
    EXPECT_TRUE(NestedHold(hidden, turned.modelview, turned.projection, turned.viewport));
}

// The least box's faces: seen exactly edge-on they draw nothing whatever the rounding;
// turned a little off edge-on, a face is a sliver that the rounding to a grid may
// turn over, and then no first face and no nested box is left out.
TEST(HiddenTest, FacesHoldUnlessAFaceIsNearlyEdgeOnForTheGrid)
{
    Section s;
    s.Box(0.002f, 0.998f);
    s.Box(0.001f, 0.999f);
    GatherHidden hidden = s.Hidden();
    EXPECT_TRUE(hidden.boxes);
    EXPECT_FLOAT_EQ(hidden.extent[0], 0.996f);

    // Straight on: the faces along the line of sight are none on the screen.
    Transform flat(1.5f, 150);
    EXPECT_TRUE(FacesHold(hidden, flat.modelview, flat.projection, flat.viewport, 4));

    // Turned about y by an angle whose sine is given: the x faces are |sin| * 50
    // pixels wide on the screen.
    auto turned = [](double sine) {
        Transform t(1.5f, 150);
        double cosine = std::sqrt(1 - sine * sine);
        t.modelview[0] = static_cast<float>(cosine);
        t.modelview[2] = static_cast<float>(-sine);
        t.modelview[8] = static_cast<float>(sine);
        t.modelview[10] = static_cast<float>(cosine);
        return t;
    };
    Transform square = turned(0.6);
    EXPECT_TRUE(FacesHold(hidden, square.modelview, square.projection, square.viewport, 4));
    // A face 0.05 pixels wide: wider than Mesa's steps of a 256th allow, not SwiftShader's
    // sixteenths.
    Transform sliver = turned(0.001);
    EXPECT_TRUE(FacesHold(hidden, sliver.modelview, sliver.projection, sliver.viewport, 8));
    EXPECT_FALSE(FacesHold(hidden, sliver.modelview, sliver.projection, sliver.viewport, 4));
    EXPECT_EQ(ChooseShown(hidden, true, sliver.modelview, sliver.projection, sliver.viewport, 4), ShowSafe);
    EXPECT_EQ(&ShownList(ShowSafe, s.primitives, hidden), &hidden.safe);
    // The safe list keeps the first faces; the visible one does not.
    EXPECT_EQ(hidden.safe.size(), 12u);
    EXPECT_EQ(hidden.visible.size(), 10u);
    // Nearer still, too thin for either.
    Transform thinner = turned(0.00001);
    EXPECT_FALSE(FacesHold(hidden, thinner.modelview, thinner.projection, thinner.viewport, 8));

    // Nothing clipped and affine, as for the nested boxes.
    Transform clipped(0.9f, 100);
    EXPECT_FALSE(FacesHold(hidden, clipped.modelview, clipped.projection, clipped.viewport, 8));

    // Without a closed box there is nothing to turn over.
    Section strips;
    strips.Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    GatherHidden none = strips.Hidden();
    EXPECT_FALSE(none.boxes);
    EXPECT_TRUE(FacesHold(none, clipped.modelview, clipped.projection, clipped.viewport, 4));
}

// A strip whose corners do not fill its face (a bow tie) is not a face of a box, so
// the box is not closed and its first face stays.
TEST(HiddenTest, ABowTieIsNoFace)
{
    Section s;
    std::vector<int> box = s.Box(0, 1);
    GatherVertex* first = &s.vertices[static_cast<size_t>(s.primitives[0].first)];
    std::swap(first[2], first[3]);
    GatherHidden hidden = s.Hidden();
    EXPECT_FALSE(hidden.boxes);
    EXPECT_EQ(KeptOf(hidden.visible, s, box), 6);
}

}  // namespace
