// -LEARN: every lesson passed by its written-down keys through the real keyboard
// callback, board and pieces; a wrong landing starts the lesson again; Tab,
// BackSpace and F1; the targets inside their boards; the target drawn after the board
// in every view; the panel's text inside its box at 985 and 500 pixels.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "DrawCalls.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Ghost.h"
#include "Hud.h"
#include "Lessons.h"
#include "Settings.h"
#include "Main.h"
#include "Marks.h"
#include "Stats.h"

namespace {

using draw::Calls;
using LessonsTest = ControlTest;

int Count()
{
    return static_cast<int>(Lessons().size());
}

const Lesson& LessonNo(int n)
{
    return Lessons()[static_cast<size_t>(n - 1)];
}

// Presses the keys through the keyboard callback; returns what they printed.
std::string Press(const std::string& keys)
{
    testing::internal::CaptureStdout();
    for (char k : keys)
        Keyboard(static_cast<unsigned char>(k), 0, 0);
    return testing::internal::GetCapturedStdout();
}

// Runs the verdict's timer, the last one armed for the verdict's pause; returns
// what the next start printed.
std::string RunVerdictTimer()
{
    std::vector<fakegl::PendingTimer> timers = fakegl::Timers();
    auto it = std::find_if(timers.rbegin(), timers.rend(),
                           [](const fakegl::PendingTimer& t) { return t.ms == 1500; });
    EXPECT_NE(it, timers.rend()) << "no verdict timer";
    if (it == timers.rend())
        return "";
    fakegl::Timers().clear();
    testing::internal::CaptureStdout();
    it->fn(it->value);
    return testing::internal::GetCapturedStdout();
}

std::string Started(int n)
{
    return "Lesson " + std::to_string(n) + ": " + LessonNo(n).title + "\n";
}

// Starts -LEARN and goes to lesson n (through Tab, as a player would skip).
void GoTo(int n)
{
    std::string out = StartUp({"-LEARN"});
    ASSERT_NE(out.find(Started(1)), std::string::npos) << out;
    for (int i = 1; i < n; i++)
        ASSERT_EQ(Press("\t"), Started(i + 1));
    ASSERT_EQ(CurrentLesson(), n);
}

bool Inside(const LessonCell& c, const int* dim)
{
    for (int a = 0; a < 4; a++)
        if (c[a] < 0 || c[a] >= dim[a])
            return false;
    return true;
}

// The lessons in the order, each on a board of its own with its target, and
// the ones before the last without falling.
TEST_F(LessonsTest, NineLessonsTargetsAndPilesInsideTheirBoards)
{
    const char* const titles[] = {"Along axis 0",     "Along axis 1", "Along axis 2",
                                  "The fall axis",    "A turn in a 3-D view", "A turn through the fall axis",
                                  "Two turns and a move", "Fill a layer", "Falling on"};
    ASSERT_EQ(Count(), 9);
    for (int n = 1; n <= Count(); n++) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        const Lesson& l = LessonNo(n);
        EXPECT_STREQ(l.title, titles[n - 1]);
        EXPECT_EQ(l.fall, n == 9 ? 1 : 0);
        EXPECT_EQ(l.target.empty(), n == 9);
        std::set<LessonCell> target(l.target.begin(), l.target.end());
        EXPECT_EQ(target.size(), l.target.size()) << "a target cell twice";
        for (const LessonCell& c : l.target)
            EXPECT_TRUE(Inside(c, l.dim)) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        for (const LessonCell& c : l.pile) {
            EXPECT_TRUE(Inside(c, l.dim)) << "pile " << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
            EXPECT_EQ(target.count(c), 0u) << "the pile covers the target";
        }
        for (int kind : l.kinds)
            EXPECT_TRUE(kind >= 1 && kind <= 12);
    }
}

// Each lesson starts with its board, its pile and its piece inside the board, with no
// cell on the target, and is passed by its keys: "Lesson n passed", then the next
// lesson (or "You are ready") by itself after the pause.
TEST_F(LessonsTest, EachLessonIsPassedByItsKeysAndTheNextOneStartsByItself)
{
    GoTo(1);
    for (int n = 1; n <= Count(); n++) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        const Lesson& l = LessonNo(n);
        for (int a = 0; a < 4; a++)
            EXPECT_EQ(DIM[a], l.dim[a]);
        EXPECT_EQ(AUTOFALL, l.fall);
        EXPECT_EQ(GHOST, l.fall);
        int p[4];
        int taken = 0;
        for (p[0] = 0; p[0] < DIM[0]; p[0]++)
            for (p[1] = 0; p[1] < DIM[1]; p[1]++)
                for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                    for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                        taken += board->GoodSpot(p) == 0;
        EXPECT_EQ(taken, static_cast<int>(l.pile.size()));
        for (const auto& c : CellsOf(dude)) {
            EXPECT_TRUE(Inside({c[0], c[1], c[2], std::min(c[3], DIM[3] - 1)}, DIM));
            EXPECT_EQ(std::count(l.target.begin(), l.target.end(), LessonCell{c[0], c[1], c[2], c[3]}), 0);
            if (!l.fall) {
                EXPECT_LT(c[3], DIM[3]) << "a cell above the board, unseen in three views";
            }
        }

        EXPECT_EQ(Press(l.solution), "Lesson " + std::to_string(n) + " passed\n");
        EXPECT_TRUE(LessonWaiting());
        if (!l.target.empty() && n != 8) {
            Cells target(l.target.begin(), l.target.end());
            std::sort(target.begin(), target.end());
            EXPECT_EQ(CellsOf(dude), target) << "kept on the target";
        }
        EXPECT_EQ(Press("6q "), "") << "keys act while the verdict shows";
        EXPECT_EQ(RunVerdictTimer(), n < Count() ? Started(n + 1) : "You are ready\n");
    }
    EXPECT_TRUE(LessonsDone());
    EXPECT_EQ(Press("\t\b 4"), "");
}

// Filling the last gap of a layer removes the layer: the piece goes to the board.
TEST_F(LessonsTest, TheLastGapOfALayerRemovesIt)
{
    GoTo(8);
    Press(LessonNo(8).solution);
    // The layer went at the landing itself, before any later key could act.
    EXPECT_EQ(LayersRemoved(), 1);
    EXPECT_EQ(board->CheckBoard(), 0);
    // What stood above the layer came down: the piece's column, two cells.
    int p[4] = {1, 0, 0, 0};
    EXPECT_EQ(board->GoodSpot(p), 0);
    p[3] = 1;
    EXPECT_EQ(board->GoodSpot(p), 0);
    p[3] = 2;
    EXPECT_EQ(board->GoodSpot(p), 1);
}

// A drop before any move lands elsewhere than the target in every lesson that has
// one: it is said, the piece stays where it rests, and the lesson starts again from
// the same board and piece.
TEST_F(LessonsTest, AWrongLandingSaysSoAndStartsTheLessonAgain)
{
    for (int n = 1; n <= 8; n++) {
        SCOPED_TRACE("lesson " + std::to_string(n));
        GoTo(n);
        Cells start = CellsOf(dude);
        EXPECT_EQ(Press(" "), "");
        EXPECT_TRUE(LessonWaiting());
        EXPECT_EQ(dude->DropDistance(), 0);
        int box[4];
        std::vector<std::string> lines = PanelLines(985, 985, box);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Not on the target: once more."), lines.end());
        EXPECT_EQ(RunVerdictTimer(), Started(n));
        EXPECT_EQ(CellsOf(dude), start);
        EXPECT_FALSE(LessonWaiting());
    }
}

// In the game of the last lesson a pile up to the top starts it again, not a game over.
TEST_F(LessonsTest, APileToTheTopStartsTheLastLessonAgain)
{
    GoTo(9);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Press(" "), "");
    EXPECT_EQ(gameon, 1);
    EXPECT_EQ(Press(" "), "");
    EXPECT_TRUE(LessonWaiting());
    EXPECT_EQ(gameon, 1);
    // The panel's lines as one text: beside the layer map the panel is narrower, and
    // the verdict may take two lines.
    int box[4];
    std::string text;
    for (const std::string& line : PanelLines(985, 985, box))
        text += line + " ";
    EXPECT_NE(text.find("The pile reached the top: once more. "), std::string::npos) << text;
    EXPECT_EQ(RunVerdictTimer(), Started(9));
}

// The lesson without a target says its board and the layers it asks for in words, in
// the full text and the brief one alike.
TEST_F(LessonsTest, TheLastLessonSaysItsBoardAndItsLayersInWords)
{
    GoTo(9);
    auto text = [] {
        int box[4];
        std::string all;
        for (const std::string& line : PanelLines(985, 985, box))
            all += line + " ";
        return all;
    };
    const std::string board = "The board: 2 x 2 x 2 cells in each of 6 layers. Remove 2 layers: ";
    EXPECT_NE(text().find(board + "0 so far."), std::string::npos) << text();
    size_t full = text().size();
    Press("4");  // the first key shrinks the text: the board stays in it
    EXPECT_LT(text().size(), full);
    EXPECT_NE(text().find(board + "0 so far."), std::string::npos) << text();
    GoTo(1);
    EXPECT_EQ(text().find("The board:"), std::string::npos) << "a lesson with a target says none";
}

// Tab skips, BackSpace starts again from the start, F1 brings back the text that the
// first move shrank to the title and the keys; F2 to F12 swap no piece.
TEST_F(LessonsTest, TabBackSpaceAndF1)
{
    GoTo(1);
    Cells start = CellsOf(dude);
    int box[4];
    size_t full = PanelLines(985, 985, box).size();
    EXPECT_EQ(Press("4"), "");
    EXPECT_NE(CellsOf(dude), start);
    EXPECT_LT(PanelLines(985, 985, box).size(), full);
    SpecialKeyboard(GLUT_KEY_F1, 0, 0);
    EXPECT_EQ(PanelLines(985, 985, box).size(), full);
    Cells moved = CellsOf(dude);
    for (int key = GLUT_KEY_F2; key <= GLUT_KEY_F12; key++)
        SpecialKeyboard(key, 0, 0);
    EXPECT_EQ(CellsOf(dude), moved) << "an F-key laid the piece down or swapped it";
    EXPECT_FALSE(LessonWaiting());
    EXPECT_EQ(Press("\b"), Started(1));
    EXPECT_EQ(CellsOf(dude), start);
    EXPECT_EQ(Press("\t\t"), Started(2) + Started(3));
    // Tab while a verdict shows skips at once.
    Press(" ");
    ASSERT_TRUE(LessonWaiting());
    EXPECT_EQ(Press("\t"), Started(4));
    EXPECT_FALSE(LessonWaiting());
    EXPECT_TRUE(fakegl::Timers().empty() || RunVerdictTimer().empty()) << "the old verdict still acts";
}

// "?" shows -PLAY's chart with the lessons' keys; after the last lesson Enter starts a
// real game on the command line's board with its kinds, the lessons over.
TEST_F(LessonsTest, TheChartHasTheLessonsKeysAndEnterStartsARealGame)
{
    std::string out = StartUp({"-LEARN", "-DIM", "3", "3", "3", "8", "-MYPIECES", "2", "4", "5"});
    ASSERT_NE(out.find(Started(1)), std::string::npos) << out;
    Press("?");
    fakegl::ClearCalls();
    Display();
    std::vector<std::string> texts = fakegl::Texts();
    for (const char* key : {"Tab", "BackSpace", "F1", "?"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), key), texts.end()) << key;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "? or F1"), texts.end());
    EXPECT_TRUE(draw::Record(DrawLessonPanel).empty()) << "the panel over the chart";
    Press("?");
    EXPECT_FALSE(draw::Record(DrawLessonPanel).empty());
    StartLesson(Count() + 1);
    EXPECT_EQ(Press("\r"), "");
    EXPECT_EQ(LEARN, 0);
    for (int a = 0; a < 4; a++)
        EXPECT_EQ(DIM[a], (std::vector<int>{3, 3, 3, 8})[static_cast<size_t>(a)]);
    EXPECT_EQ(numpieces, 2);
    int kind = KindOf(dude);
    EXPECT_TRUE(kind == 4 || kind == 5) << kind;
    EXPECT_EQ(AUTOFALL, 1);
    EXPECT_EQ(GHOST, 1);
    EXPECT_EQ(Press("\t"), "") << "Tab after the lessons";
}

// The frame of a lesson is the frame without -LEARN plus, in each of the four views,
// the target's marks after the board and before the piece (which nothing covers), in a
// look that is neither the ghost's nor the hint's; and the panel after the HUD.
TEST_F(LessonsTest, TheTargetIsDrawnInEveryViewAfterTheBoard)
{
    GoTo(7);
    Settings().layerMap = false;  // which the lessons show only where it helps
    LEARN = 0;
    Calls plain = draw::Record(Display);
    LEARN = 1;
    Calls learn = draw::Record(Display);
    Calls panel = draw::Record(DrawLessonPanel);
    ASSERT_FALSE(panel.empty());

    const Lesson& l = LessonNo(7);
    int cells[5][4];
    for (size_t i = 0; i < l.target.size(); i++)
        std::copy(l.target[i].begin(), l.target[i].end(), cells[i]);
    auto same = [](const Calls& got, size_t at, const Calls& want) {
        if (at + want.size() > got.size())
            return false;
        for (size_t i = 0; i < want.size(); i++)
            if (got[at + i].name != want[i].name || got[at + i].args != want[i].args)
                return false;
        return true;
    };
    // The board's edges in the view without the fall axis, whose plain drawing has no
    // walls, come before the target there and in no other view.
    Calls walls = draw::Record([] { DrawLessonWalls(7); });
    ASSERT_EQ(std::count_if(walls.begin(), walls.end(), [](const fakegl::Call& c) { return c.name == "glVertex3f"; }),
              24);
    for (int mask : {11, 13, 14})
        EXPECT_TRUE(draw::Record([&] { DrawLessonWalls(mask); }).empty());
    size_t wallsAt = 0;
    while (wallsAt < learn.size() && !same(learn, wallsAt, walls))
        wallsAt++;
    ASSERT_LT(wallsAt, learn.size()) << "no walls";
    learn.erase(learn.begin() + static_cast<long>(wallsAt), learn.begin() + static_cast<long>(wallsAt + walls.size()));
    // Where each view starts and ends in the frame: its push and pop of the matrix.
    std::vector<std::pair<size_t, size_t>> views;
    int depth = 0;
    for (size_t i = 0; i < learn.size(); i++) {
        if (learn[i].name == "glPushMatrix" && depth++ == 0)
            views.push_back({i, 0});
        if (learn[i].name == "glPopMatrix" && --depth == 0)
            views.back().second = i;
    }
    ASSERT_GE(views.size(), 4u);
    Calls rest;  // the frame without the marks and the panel
    size_t i = 0;
    const int masks[4] = {7, 11, 13, 14};
    for (int v = 0; v < 4; v++) {
        SCOPED_TRACE("mask " + std::to_string(masks[v]));
        Calls marks = draw::Record([&] { DrawTarget(masks[v]); });
        EXPECT_TRUE(draw::SameCalls(marks, draw::Record([&] {
            DrawMarks(cells, static_cast<int>(l.target.size()), masks[v], {1.0f, 0.9f, 0.1f, 0.25f, 1.0f});
        })));
        ASSERT_FALSE(marks.empty());
        size_t at = views[static_cast<size_t>(v)].first;
        while (at < views[static_cast<size_t>(v)].second && !same(learn, at, marks))
            at++;
        ASSERT_LT(at, views[static_cast<size_t>(v)].second) << "no target in the view";
        EXPECT_GT(views[static_cast<size_t>(v)].second - (at + marks.size()), 100u) << "the piece is not drawn after it";
        rest.insert(rest.end(), learn.begin() + static_cast<long>(i), learn.begin() + static_cast<long>(at));
        i = at + marks.size();
    }
    size_t at = i;
    while (at < learn.size() && !same(learn, at, panel))
        at++;
    ASSERT_LT(at, learn.size()) << "no panel";
    rest.insert(rest.end(), learn.begin() + static_cast<long>(i), learn.begin() + static_cast<long>(at));
    rest.insert(rest.end(), learn.begin() + static_cast<long>(at + panel.size()), learn.end());
    // Only the HUD's note of the chart's keys differs: F1 is the lesson's text.
    auto withoutKeysNote = [](const Calls& calls) {
        Calls out;
        for (const auto& c : calls) {
            if (c.name == "glutBitmapString:?: keys" || c.name == "glutBitmapString:? or F1: keys") {
                out.pop_back();  // its raster position
                continue;
            }
            out.push_back(c);
        }
        return out;
    };
    EXPECT_TRUE(draw::SameCalls(withoutKeysNote(rest), withoutKeysNote(plain)));

    // Not the ghost's look (white), nor the hint's (pink).
    Calls ghost = draw::Record([] { DrawGhost(11); });
    Calls target = draw::Record([] { DrawTarget(11); });
    ASSERT_FALSE(ghost.empty());
    EXPECT_NE(ghost.front().args, target.front().args);
    EXPECT_NE(target.front().args, (std::vector<double>{1.0, draw::Widen(0.2f), draw::Widen(0.6f), draw::Widen(0.3f)}));
}

// Every text of the panel lies inside its box, the box inside the window's lower
// half and clear of the frame's other texts (the HUD, the names of the views' axes), in each state of each lesson, in windows of 985
// and 500 pixels.
TEST_F(LessonsTest, ThePanelsTextFitsItsBox)
{
    struct Box {
        double x0, y0, x1, y1;
    };
    const std::string prefix = "glutBitmapString:";
    auto textBox = [&](const fakegl::Call& c) {
        double width = static_cast<double>(c.name.size() - prefix.size()) * c.args[2];
        return Box{c.args[0], c.args[1] - 4, c.args[0] + width, c.args[1] + 1.5 * c.args[2]};
    };
    auto isText = [&](const fakegl::Call& c) { return c.name.compare(0, prefix.size(), prefix) == 0; };
    GoTo(1);
    for (int size : {985, 500}) {
        SCOPED_TRACE("window " + std::to_string(size));
        Reshape(size, size);
        fakegl::windowWidth = size;
        fakegl::windowHeight = size;
        auto check = [&](const std::string& what) {
            SCOPED_TRACE(what);
            Calls panel = draw::Record(DrawLessonPanel);
            std::vector<double> xs, ys;
            for (const auto& c : panel)
                if (c.name == "glVertex2i") {
                    xs.push_back(c.args[0]);
                    ys.push_back(c.args[1]);
                }
            ASSERT_GE(xs.size(), 4u);
            Box box = {*std::min_element(xs.begin(), xs.end()), *std::min_element(ys.begin(), ys.end()),
                       *std::max_element(xs.begin(), xs.end()), *std::max_element(ys.begin(), ys.end())};
            EXPECT_GE(box.x0, 0);
            EXPECT_LE(box.x1, size);
            EXPECT_GE(box.y0, 0.1 * size) << "the panel reaches the floors of the bottom views";
            // A line of the HUD's type, 8 pixels under the middle, is left to the views.
            EXPECT_LT(box.y1, size / 2 - 8 - HudFontFor(size, size).line) << "the panel covers the axes' line";
            int texts = 0;
            for (const auto& c : panel) {
                if (!isText(c))
                    continue;
                texts++;
                Box t = textBox(c);
                EXPECT_TRUE(t.x0 > box.x0 && t.x1 < box.x1 && t.y0 > box.y0 && t.y1 < box.y1) << c.name;
            }
            EXPECT_GE(texts, 2);
            std::set<std::string> own;
            for (const auto& c : panel)
                if (isText(c))
                    own.insert(c.name);
            // Every other text of the frame: the HUD's, the names of the views' axes.
            int others = 0;
            for (const auto& c : draw::Record(Display)) {
                if (!isText(c) || own.count(c.name))
                    continue;
                others++;
                Box t = textBox(c);
                EXPECT_TRUE(t.x1 < box.x0 || t.x0 > box.x1 || t.y1 < box.y0 || t.y0 > box.y1)
                    << "the panel covers the HUD's " << c.name;
            }
            EXPECT_GT(others, 8);
        };
        for (int n = 1; n <= Count(); n++) {
            StartLesson(n);
            check("lesson " + std::to_string(n) + " text");
            Press("4");
            check("lesson " + std::to_string(n) + " brief");
        }
        StartLesson(4);
        Press(" ");
        check("a miss");
        StartLesson(1);
        Press(LessonNo(1).solution);
        check("a pass");
        StartLesson(Count() + 1);
        check("done");
    }
}

}  // namespace
