// Practice from the title screen on the stand-in: the piece waits, the undo keys take
// each piece back to the very state before its drop (the piece, the pile, the
// counters, the next kind, the replay in memory and in its file), back to the first
// piece and no further, a drop after an undo plays on, and the game is kept as a
// replay and entered in no table.

#include <gtest/gtest.h>
#include <GL/freeglut.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Board.h"
#include "ControlFixture.h"
#include "Deck.h"
#include "FakeGL.h"
#include "Main.h"
#include "Play.h"
#include "Practice.h"
#include "Recorder.h"
#include "ReplayText.h"
#include "ScoreFile.h"
#include "ScoreKeeper.h"
#include "Scores.h"
#include "Settings.h"
#include "Stats.h"

namespace {

using PracticeTest = ControlTest;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Everything an undo must give back.
struct State {
    Cells piece;
    std::vector<int> pile;  // each spot of the board: taken or not
    int pieces, layers, next;
    std::string text;
    bool operator==(const State& o) const
    {
        return piece == o.piece && pile == o.pile && pieces == o.pieces && layers == o.layers && next == o.next &&
               text == o.text;
    }
};

State Now()
{
    State s{CellsOf(dude), {}, PiecesLaid(), LayersRemoved(), NextKind(), RecordedText()};
    int p[4];
    for (p[0] = 0; p[0] < DIM[0]; p[0]++)
        for (p[1] = 0; p[1] < DIM[1]; p[1]++)
            for (p[2] = 0; p[2] < DIM[2]; p[2]++)
                for (p[3] = 0; p[3] < DIM[3]; p[3]++)
                    s.pile.push_back(board->GoodSpot(p) ? 0 : 1);
    return s;
}

// The title screen's Play, its list on Classic (as played last).
void OpenPlay()
{
    StartUp({"-PLAY"});
    Settings().difficulty = "classic";
    Keyboard(13, 0, 0);
}

// Then Practice, at the head of the list.
void StartPractice()
{
    OpenPlay();
    SpecialKeyboard(GLUT_KEY_UP, 0, 0);
    SpecialKeyboard(GLUT_KEY_UP, 0, 0);
    Keyboard(13, 0, 0);
}

TEST_F(PracticeTest, UndoGivesBackEachPieceAsItWasBeforeItsDrop)
{
    StartPractice();
    ASSERT_TRUE(Practising());
    EXPECT_EQ(DIM[0], 3);
    EXPECT_EQ(DIM[3], 8);
    EXPECT_EQ(AUTOFALL, 0);
    EXPECT_EQ(HINT, 1);
    EXPECT_NE(RecordedText().find("option -PLAY -DIM 3 3 3 8 -NOFALL -HINT -KICKS\n"), std::string::npos);
    Keyboard('p', 0, 0);
    EXPECT_EQ(AUTOFALL, 0) << "nothing falls in practice";

    // Three pieces, each moved or turned first, so that each rests elsewhere.
    const unsigned char before[] = {'6', 'q', '4'};
    std::vector<State> states;
    for (unsigned char key : before) {
        fakegl::elapsedMs += 700;
        Keyboard(key, 0, 0);
        states.push_back(Now());
        Keyboard(' ', 0, 0);
    }
    ASSERT_EQ(PiecesLaid(), 3);
    State last = Now();
    EXPECT_FALSE(last == states[2]);

    const std::string file = FolderRecording();
    ASSERT_FALSE(file.empty());
    for (int i = 2; i >= 0; i--) {
        fakegl::elapsedMs += 500;
        if (i == 1) {
            fakegl::modifiers = GLUT_ACTIVE_CTRL;
            Keyboard(26, 0, 0);  // Ctrl+Z
            fakegl::modifiers = 0;
        } else {
            Keyboard('\b', 0, 0);
        }
        State now = Now();
        EXPECT_TRUE(now == states[static_cast<size_t>(i)]) << "after undo " << 3 - i << ":\n" << now.text;
        EXPECT_EQ(FileText(file), RecordedText()) << "the replay's file is the game's history";
    }
    // Nothing before the first piece.
    Keyboard('\b', 0, 0);
    EXPECT_TRUE(Now() == states[0]);

    // Played on from there, the replay is still this game's: it reads, and its drops
    // and deals follow.
    Keyboard(' ', 0, 0);
    Keyboard('8', 0, 0);
    Keyboard(' ', 0, 0);
    EXPECT_EQ(PiecesLaid(), 2);
    ReplayRead read = ParseReplay(RecordedText());
    ASSERT_TRUE(read.ok) << read.error;
    int drops = 0;
    for (const ReplayEvent& e : read.replay.events)
        drops += e.kind == EventKind::kDrop;
    EXPECT_EQ(drops, 2);
    Keyboard('\b', 0, 0);
    EXPECT_EQ(PiecesLaid(), 1);

    // Its end: kept as a replay, in no table (the file holds the other tests' games).
    size_t entries = ReadScoreFile(ScorePath()).parsed.entries.size();
    NewGame();
    ScoreEntry entry;
    EXPECT_FALSE(LastEntered(&entry));
    EXPECT_EQ(ReadScoreFile(ScorePath()).parsed.entries.size(), entries);
    EXPECT_TRUE(ScoreScreenLines().empty());
}

// Outside Practice the undo keys do nothing: the plain rules of a game hold.
TEST_F(PracticeTest, UndoIsPracticesAlone)
{
    OpenPlay();
    Keyboard(13, 0, 0);  // Classic
    ASSERT_FALSE(Practising());
    EXPECT_EQ(AUTOFALL, 1);
    EXPECT_EQ(HINT, 0);
    Keyboard(' ', 0, 0);
    Keyboard('\b', 0, 0);
    EXPECT_EQ(PiecesLaid(), 1);
}

}  // namespace
