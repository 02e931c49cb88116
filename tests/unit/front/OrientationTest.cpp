#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <iostream>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeGL.h"
#include "GenPiece.h"
#include "Main.h"

namespace {

// One step of the search: a key pressed with Alt alone, or a quarter turn done
// directly on the piece.
struct Step {
    bool special;
    int key;        // 0: the turn below, done directly
    int a, b, sign;
};

// Every key that turns the piece in the game's own tables (Alt with a digit or a
// navigation key).
const std::vector<Step> kKeys = {
    {false, '0', 0, 0, 0}, {false, '2', 0, 0, 0}, {false, '4', 0, 0, 0},
    {false, '6', 0, 0, 0}, {false, '8', 0, 0, 0}, {false, '1', 0, 0, 0},
    {true, GLUT_KEY_LEFT, 0, 0, 0},      {true, GLUT_KEY_RIGHT, 0, 0, 0},
    {true, GLUT_KEY_PAGE_UP, 0, 0, 0},   {true, GLUT_KEY_PAGE_DOWN, 0, 0, 0},
    {true, GLUT_KEY_HOME, 0, 0, 0}};

std::vector<Step> AllTurns()
{
    std::vector<Step> all;
    for (int a = 0; a < 4; a++)
        for (int b = a + 1; b < 4; b++)
            for (int sign : {1, -1})
                all.push_back({false, 0, a, b, sign});
    return all;
}

// Deals a piece of the kind as the falling piece, brings it down into the middle of
// the board and takes the steps; returns its cells.
Cells Replay(int kind, const std::vector<Step>& path)
{
    delete dude;
    dude = MakePiece(kind);
    for (int i = 0; i < 14; i++)
        dude->Translate(3, -1);
    for (const Step& s : path) {
        if (s.key == 0) {
            int** table = dude->CanRotate(s.a, s.b, s.sign);
            EXPECT_NE(table, nullptr) << "a wall refused a turn: the board is too small for the search";
            if (table) {
                for (size_t i = 0; i < CellsOf(dude).size(); i++)
                    delete[] table[i];
                delete[] table;
            }
            dude->Rotate(s.a, s.b, s.sign);
        } else {
            fakegl::modifiers = GLUT_ACTIVE_ALT;
            if (s.special)
                SpecialKeyboard(s.key, 0, 0);
            else
                Keyboard(static_cast<unsigned char>(s.key), 0, 0);
            fakegl::modifiers = 0;
        }
    }
    return CellsOf(dude);
}

// Every set of cells reached from the start by any sequence of the steps.
std::set<Cells> Reach(int kind, const std::vector<Step>& steps)
{
    std::map<Cells, std::vector<Step>> paths;
    std::queue<Cells> todo;
    Cells start = Replay(kind, {});
    paths[start] = {};
    todo.push(start);
    while (!todo.empty()) {
        std::vector<Step> path = paths[todo.front()];
        todo.pop();
        for (const Step& s : steps) {
            std::vector<Step> longer = path;
            longer.push_back(s);
            Cells cells = Replay(kind, longer);
            if (paths.emplace(cells, longer).second)
                todo.push(cells);
        }
    }
    std::set<Cells> out;
    for (const auto& entry : paths)
        out.insert(entry.first);
    return out;
}

class OrientationTest : public ControlTest, public testing::WithParamInterface<int> {};

TEST_P(OrientationTest, TheTurnKeysReachEveryOrientation)
{
    StartUp({"-DIM", "9", "9", "9", "30", "-NOFALL"});
    int kind = GetParam();
    std::set<Cells> all = Reach(kind, AllTurns());
    std::set<Cells> keys = Reach(kind, kKeys);
    std::cout << "kind " << kind << ": " << all.size() << " orientations\n";
    EXPECT_EQ(keys, all);
    if (kind != 12) {
        EXPECT_GT(all.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, OrientationTest, testing::Range(1, 13),
                         [](const testing::TestParamInfo<int>& i) { return "kind" + std::to_string(i.param); });

}  // namespace
