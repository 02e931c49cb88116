/*
 * Replays a game in the test process to work out what the autoplayer should choose. Model starts
 * the game's globals and frees them when it goes; Search plans for the current piece on the
 * current pile, and Drop lands that piece and deals the next. The two functions at the end
 * alternate these calls, so each search sees the pile left by the drops before it.
 */
#include "AutoplayModel.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "Autoplay.h"
#include "Autoplayer.h"
#include "Board.h"
#include "Deck.h"
#include "GenPiece.h"
#include "Main.h"
#include "Program.h"

namespace {

// The game's start-up, as main does it.
class Model {
public:
    explicit Model(const std::vector<std::string>& args, ModelGeometry* geometry) : line_(args)
    {
        EXPECT_EQ(StartModel(line_), nullptr);
        // Copied out because the globals are gone once the Model is destroyed, while the caller
        // still needs the geometry.
        for (int a = 0; a < 4; a++) {
            geometry->len[a] = LEN[a];
            geometry->bot[a] = botcorner[a];
        }
    }
    ~Model() { FreeGlobals(); }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    Plan Search() const
    {
        Autoplayer player(DIM);
        CopyPile(player);
        player.SetLookahead(1);
        PieceCopy ahead;
        // Kind 0 stands for no known next piece; Choose then gets a null pointer instead of ahead.
        int kind = DEALAHEAD ? NextKind() : 0;
        if (kind) {
            GenPiece* next = MakePiece(kind);
            ahead = CopyPiece(*next);
            delete next;
        }
        Plan plan;
        EXPECT_EQ(player.Choose(CopyPiece(*dude), kind ? &ahead : nullptr, plan), 1);
        return plan;
    }

    // The space bar and the next idle call; the cells where the piece came to rest.
    std::vector<ModelCell> Drop()
    {
        dude->Drop();
        // The cells are read before the piece is deleted and before CheckBoard runs, so they show
        // where it landed.
        std::vector<ModelCell> cells = Cells(CopyPiece(*dude));
        gameon = dude->DonePiece();
        delete dude;
        dude = NewPiece(numpieces, mypieces);
        board->CheckBoard();
        return cells;
    }

    // One action of a plan, through the calls its key makes.
    void Play(const PlanStep& s)
    {
        switch (s.what) {
        case PlanStep::kMove: dude->Translate(s.dir, s.sign); break;
        case PlanStep::kTurn: dude->Rotate(s.dir, s.dude, s.sign); break;
        case PlanStep::kDrop: Drop(); break;
        }
    }

    static std::vector<ModelCell> Cells(const PieceCopy& p)
    {
        std::vector<ModelCell> out;
        for (int i = 0; i < p.numcells; i++)
            out.push_back({p.cells[i][0], p.cells[i][1], p.cells[i][2], p.cells[i][3]});
        // Sorted so that two places compare equal whatever the order of their cells.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    CommandLine line_;
};

}  // namespace

std::vector<std::vector<ModelCell>> ChosenPlaces(const std::vector<std::string>& args, int count,
                                                 std::vector<ModelCell>* dropped, ModelGeometry* geometry)
{
    Model model(args, geometry);
    std::vector<std::vector<ModelCell>> places;
    for (int i = 0; i < count; i++) {
        // The chosen place is only recorded; the piece itself falls from where it entered.
        places.push_back(Model::Cells(model.Search().rest));
        std::vector<ModelCell> cells = model.Drop();
        if (i == 0)
            *dropped = cells;
    }
    return places;
}

std::vector<ModelCell> DropAfterFirstAction(const std::vector<std::string>& args, int* pieces,
                                            ModelGeometry* geometry)
{
    Model model(args, geometry);
    Plan plan = model.Search();
    EXPECT_FALSE(plan.steps.empty());
    *pieces = 1;
    // EXPECT_FALSE lets the run go on, so an empty plan must be kept from the index below. If the
    // first step is itself a drop, it lays one piece and the final Drop a second, making pieces 2.
    if (!plan.steps.empty()) {
        model.Play(plan.steps[0]);
        *pieces += plan.steps[0].what == PlanStep::kDrop;
    }
    return model.Drop();
}
