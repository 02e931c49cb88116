/*
 * Exercises a doubly linked list that owns its elements and has a cursor, covering links, cursor
 * moves and who destroys what. Most tests store Tracked elements, whose static counters record
 * creation and destruction; they reset these first, and those that check the list's own clean-up
 * let it go out of scope in an inner block before reading them. Build makes a numbered list with a
 * chosen cursor, and Shape checks the links and turns list and cursor into a string to compare. A
 * table drives single operations through these two, and the remaining tests cover longer
 * sequences, bare nodes, a very long list, printed output and a list of Hyper cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "DList.h"
#include "Hyper.h"

namespace {

// An element that keeps count of how often each id is destroyed.
struct Tracked {
    explicit Tracked(int i) : id(i)
    {
        ++made;
        ++alive;
    }
    ~Tracked()
    {
        // The map creates a missing count as 0, so a first destruction leaves 1 and a second one
        // would show as 2.
        ++destroyed[id];
        --alive;
    }
    // With copying ruled out, the list can hold only the very objects the tests made, and the
    // counts stay exact.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    int id;
    // Only ever grows between resets, whereas alive falls again with each destruction.
    static int made;
    static int alive;
    static std::map<int, int> destroyed;
    static void Reset()
    {
        made = 0;
        alive = 0;
        destroyed.clear();
    }
};
int Tracked::made = 0;
int Tracked::alive = 0;
std::map<int, int> Tracked::destroyed;

Tracked* New(int id)
{
    return new Tracked(id);
}

// The list read from head to tail through the links, the cursor's node in brackets:
// "1 [2] 3". Checks on the way that prev mirrors next, that the head has no prev and
// the tail no next, and that Tail and EndOfList agree with the walk. The cursor is
// left where it was.
std::string Shape(DList<Tracked>& l)
{
    // The walk below uses Tail and Head, which move the cursor, so it has to be saved first.
    Node<Tracked>* cursor = l.ReturnCurrent();
    if (!l.NotEmpty()) {
        EXPECT_EQ(cursor, nullptr);
        EXPECT_EQ(l.EndOfList(), 1);
        return "";
    }
    EXPECT_NE(cursor, nullptr);
    l.Tail();
    Node<Tracked>* tail = l.ReturnCurrent();
    l.Head();
    Node<Tracked>* n = l.ReturnCurrent();
    EXPECT_EQ(n->prev, nullptr);
    std::ostringstream out;
    bool sawCursor = false;
    // prev trails one node behind n, so each back link is compared with the node the walk really
    // came from; at the head that is null.
    for (Node<Tracked>* prev = nullptr; n; prev = n, n = n->next) {
        EXPECT_EQ(n->prev, prev);
        if (prev)
            out << ' ';
        if (n == cursor) {
            out << '[' << n->element->id << ']';
            sawCursor = true;
        } else {
            out << n->element->id;
        }
        if (!n->next) {
            EXPECT_EQ(n, tail) << "the walk ends at the tail";
        }
    }
    // A cursor left on a node that is no longer linked would never be met on the walk and is
    // caught here.
    EXPECT_TRUE(sawCursor) << "the cursor is a node of the list";
    // Must come before the next check, because EndOfList answers for the node the cursor is on.
    l.ChangeCurrent(cursor);
    EXPECT_EQ(l.EndOfList(), cursor == tail ? 1 : 0);
    return out.str();
}

// A list of ids 1..n with the cursor on the node at index at (0 is the head).
void Build(DList<Tracked>& l, int n, int at)
{
    // InsertAfter leaves the cursor on the new node, so repeated calls append in order. Build(l,
    // 3, 1) gives "1 [2] 3", and n = 0 leaves the list empty.
    for (int id = 1; id <= n; id++)
        l.InsertAfter(New(id));
    l.Head();
    for (int i = 0; i < at; i++)
        l++;
}

enum class Op { InsertAfter, InsertBefore, Remove, Next, Prev };

struct CursorCase {
    const char* name;
    int size;
    int at;
    Op op;
    // Written in Shape's notation; an inserted element has id 9, which Build's short lists don't
    // use.
    const char* want;
};

std::ostream& operator<<(std::ostream& os, const CursorCase& c)
{
    return os << c.name;
}

// The rows fix the cursor rules: an insertion moves it to the new node, a removal to the next node
// or, at the tail, to the previous one, and stepping past either end leaves it in place.
const CursorCase kCursorCases[] = {
    {"InsertAfterIntoEmpty", 0, 0, Op::InsertAfter, "[9]"},
    {"InsertBeforeIntoEmpty", 0, 0, Op::InsertBefore, "[9]"},
    {"InsertAfterAtHead", 3, 0, Op::InsertAfter, "1 [9] 2 3"},
    {"InsertAfterInMiddle", 3, 1, Op::InsertAfter, "1 2 [9] 3"},
    {"InsertAfterAtTail", 3, 2, Op::InsertAfter, "1 2 3 [9]"},
    {"InsertBeforeAtHead", 3, 0, Op::InsertBefore, "[9] 1 2 3"},
    {"InsertBeforeInMiddle", 3, 1, Op::InsertBefore, "1 [9] 2 3"},
    {"InsertBeforeAtTail", 3, 2, Op::InsertBefore, "1 2 [9] 3"},
    {"RemoveFromEmpty", 0, 0, Op::Remove, ""},
    {"RemoveTheLast", 1, 0, Op::Remove, ""},
    {"RemoveHead", 3, 0, Op::Remove, "[2] 3"},
    {"RemoveMiddle", 3, 1, Op::Remove, "1 [3]"},
    {"RemoveTail", 3, 2, Op::Remove, "1 [2]"},
    {"RemoveTailOfTwo", 2, 1, Op::Remove, "[1]"},
    {"NextOnEmpty", 0, 0, Op::Next, ""},
    {"NextInMiddle", 3, 1, Op::Next, "1 2 [3]"},
    {"NextAtTail", 3, 2, Op::Next, "1 2 [3]"},
    {"PrevOnEmpty", 0, 0, Op::Prev, ""},
    {"PrevInMiddle", 3, 1, Op::Prev, "[1] 2 3"},
    {"PrevAtHead", 3, 0, Op::Prev, "[1] 2 3"},
};

class DListCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(DListCursor, OperationLeavesListAndCursorAsExpected)
{
    const CursorCase& c = GetParam();
    Tracked::Reset();
    Tracked* removed = nullptr;
    {
        DList<Tracked> l;
        Build(l, c.size, c.at);
        switch (c.op) {
        case Op::InsertAfter: l.InsertAfter(New(9)); break;
        case Op::InsertBefore: l.InsertBefore(New(9)); break;
        case Op::Remove:
            // The element is fetched before its node goes, since afterwards the cursor is
            // elsewhere. On an empty list only Get is skipped; Remove is still called and must do
            // nothing.
            if (l.NotEmpty())
                removed = l.Get();
            l.Remove();
            break;
        case Op::Next: EXPECT_EQ(&l++, &l); break;
        case Op::Prev: EXPECT_EQ(&l--, &l); break;
        }
        EXPECT_EQ(Shape(l), c.want);
        // Checked while the list is still in scope, because its destructor adds to this map.
        EXPECT_TRUE(Tracked::destroyed.empty()) << "no operation destroys an element";
    }
    // The list destroyed what it held, each once; a removed element is the caller's.
    for (const auto& [id, times] : Tracked::destroyed)
        EXPECT_EQ(times, 1) << "element " << id;
    if (removed) {
        EXPECT_EQ(Tracked::destroyed.count(removed->id), 0u);
        EXPECT_EQ(Tracked::alive, 1);
        delete removed;
    }
    EXPECT_EQ(Tracked::alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DListCursor, testing::ValuesIn(kCursorCases),
                         [](const testing::TestParamInfo<CursorCase>& i) { return std::string(i.param.name); });

TEST(DList, NewListsAndTheOneElementConstructor)
{
    Tracked::Reset();
    {
        DList<Tracked> empty;
        EXPECT_EQ(empty.NotEmpty(), 0);
        EXPECT_EQ(empty.EndOfList(), 1);
        EXPECT_EQ(empty.ReturnCurrent(), nullptr);

        DList<Tracked> one(New(5));
        EXPECT_EQ(Shape(one), "[5]");
        EXPECT_EQ(one.NotEmpty(), 1);
        EXPECT_EQ(one.EndOfList(), 1);
        EXPECT_EQ(one.Get()->id, 5);
    }
    // Comparing the whole map also shows that the empty list destroyed nothing.
    EXPECT_EQ(Tracked::destroyed, (std::map<int, int>{{5, 1}}));
}

TEST(DList, TraversalVisitsEachOnceInOrderAndEndsOnTheTail)
{
    Tracked::Reset();
    DList<Tracked> l;
    Build(l, 3, 1);
    std::vector<int> seen;
    // EndOfList is already true on the tail, not beyond it, so the first element is taken before
    // the loop and each pass steps before it reads. Testing first and stepping last would miss the
    // tail.
    if (l.NotEmpty()) {
        l.Head();
        seen.push_back(l.Get()->id);
        while (!l.EndOfList()) {
            l++;
            seen.push_back(l.Get()->id);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Shape(l), "1 2 [3]");
    l.Head();
    l++;
    l.Tail();
    EXPECT_EQ(Shape(l), "1 2 [3]");
}

TEST(DList, MixedInsertionsAndRemovalsKeepTheLinks)
{
    Tracked::Reset();
    {
        DList<Tracked> l;
        l.InsertBefore(New(1));  // [1]
        l.InsertAfter(New(3));   // 1 [3]
        l.InsertBefore(New(2));  // 1 [2] 3
        l.Tail();
        l.InsertAfter(New(4));   // 1 2 3 [4]
        l.Head();
        l.InsertBefore(New(0));  // [0] 1 2 3 4
        EXPECT_EQ(Shape(l), "[0] 1 2 3 4");
        l++;
        l++;
        Tracked* two = l.Get();
        l.Remove();
        delete two;
        EXPECT_EQ(Shape(l), "0 1 [3] 4");
        l.ChangeCurrent(l.ReturnCurrent()->prev);
        EXPECT_EQ(Shape(l), "0 [1] 3 4");
        // Starts at 1 in the middle: 1, 3 and 4 go first, then the cursor falls back to 0, so the
        // loop drains both sides.
        while (l.NotEmpty()) {
            Tracked* e = l.Get();
            l.Remove();
            delete e;
        }
        EXPECT_EQ(Shape(l), "");
        l.InsertAfter(New(7));  // an emptied list takes new elements like a new one
        EXPECT_EQ(Shape(l), "[7]");
    }
    EXPECT_EQ(Tracked::alive, 0);
    for (const auto& [id, times] : Tracked::destroyed)
        EXPECT_EQ(times, 1) << "element " << id;
    // Ids 0 to 4 and 7, whether deleted by the test or by the list.
    EXPECT_EQ(Tracked::destroyed.size(), 6u);
}

TEST(DList, DestroyingANodeDestroysTheChainBehindIt)
{
    Tracked::Reset();
    auto* a = new Node<Tracked>(New(1));
    auto* b = new Node<Tracked>(New(2));
    auto* c = new Node<Tracked>(New(3));
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->prev, nullptr);
    a->next = b;
    b->prev = a;
    b->next = c;
    c->prev = b;
    delete b;
    EXPECT_EQ(Tracked::destroyed, (std::map<int, int>{{2, 1}, {3, 1}}));
    // Deleting b also destroyed c, but a still points at b; without this line, deleting a would
    // follow that pointer and destroy freed nodes.
    a->next = nullptr;
    delete a;
    EXPECT_EQ(Tracked::alive, 0);

    delete new Node<Tracked>(nullptr);  // a node without an element
}

TEST(DList, ALongListIsDestroyedOnceEachWithoutDeepRecursion)
{
    Tracked::Reset();
    // Large enough that one nested destructor call per node could exhaust the stack.
    const int n = 200000;
    {
        DList<Tracked> l;
        for (int id = 0; id < n; id++)
            l.InsertAfter(New(id));
        EXPECT_EQ(Tracked::made, n);
    }
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(static_cast<int>(Tracked::destroyed.size()), n);
    // Totalled and checked once, so a failure doesn't print a message for every id.
    int twice = 0;
    for (const auto& [id, times] : Tracked::destroyed)
        twice += times != 1;
    EXPECT_EQ(twice, 0);
}

TEST(DList, OutputWritesEachElementAddress)
{
    Tracked::Reset();
    DList<Tracked> l;
    testing::internal::CaptureStdout();
    l.Output();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Build(l, 2, 0);
    l.Head();
    Tracked* first = l.Get();
    // Leaves the cursor on the tail, so the output matches only if Output starts from the head
    // regardless.
    l++;
    std::ostringstream want;
    want << static_cast<const void*>(first) << '\n' << static_cast<const void*>(l.Get()) << '\n';
    testing::internal::CaptureStdout();
    l.Output();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want.str());
}

TEST(DList, ListOfCellsOwnsItsCellsAndRemoveGivesOneBack)
{
    ScopedBoard geometry(4, 4, 4, 10, false);
    // The same array is changed for every cell, so the positions 2 and 1 expected below hold only
    // if each cell keeps its own copy.
    int pos[4] = {0, 0, 0, 0};
    // Declared outside the block so that the removed cell can be examined after the list is gone.
    Hyper* kept;
    {
        DList<Hyper> l(new Hyper(0.0f, 0.45f, pos));
        for (int w = 1; w < 4; w++) {
            pos[3] = w;
            l.InsertAfter(new Hyper(0.0f, 0.45f, pos));
        }
        l.Head();
        l++;
        kept = l.Get();
        l.Remove();
        EXPECT_EQ(l.Get()->GetPos()[3], 2);
    }
    // The list has destroyed the other three (the sanitizer build checks that); the
    // removed cell is still whole.
    EXPECT_EQ(kept->GetPos()[3], 1);
    delete kept;
}

}  // namespace
