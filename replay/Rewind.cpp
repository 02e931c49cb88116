/*
 * Cuts a replay's text back to an earlier point and replays such text on the global board and
 * dude. The cut works on raw lines without parsing, so its result is again a replay text that
 * PlayBack can parse. PlayBack then runs the events in file order, a deal filling dude and a drop
 * emptying it, and stops at the first event that does not fit. After an error, board, dude and the
 * counts stay as far as play had come.
 */
#include "Rewind.h"

#include <algorithm>
#include <vector>

#include "Board.h"
#include "GenPiece.h"
#include "Main.h"
#include "ReplayText.h"

std::string BeforeLastDrop(const std::string& text)
{
    // An event line "<ms> drop"; the header's two lines are never one.
    size_t last = std::string::npos;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without its newline is not considered, even if it reads as a drop.
        if (end == std::string::npos)
            break;
        size_t space = text.find(' ', at);
        // The time must be digits only and the rest exactly " drop": "1200 drop" matches, "1200
        // deal 3" does not.
        if (space > at && space < end && text.compare(space, end + 1 - space, " drop\n") == 0 &&
            text.find_first_not_of("0123456789", at) == space)
            last = at;
        at = end + 1;
    }
    // "0 deal 3", "5 drop", "9 land 0" leaves just "0 deal 3" with its newline.
    return last == std::string::npos ? "" : text.substr(0, last);
}

namespace {

std::string At(const ReplayEvent& e, const std::string& what)
{
    return "line " + std::to_string(e.line) + ": " + what;
}

}  // namespace

RewoundGame PlayBack(const std::string& text)
{
    RewoundGame game;
    ReplayRead read = ParseReplay(text);
    if (!read.ok) {
        game.error = read.error;
        return game;
    }
    // The rule of the game's turns as its replay names it: a turn that forgives where
    // the game's did.
    const std::vector<std::string>& options = read.replay.options;
    bool kicks = std::find(options.begin(), options.end(), "-KICKS") != options.end();
    for (const ReplayEvent& e : read.replay.events) {
        bool needsPiece = e.kind == EventKind::kMove || e.kind == EventKind::kTurn || e.kind == EventKind::kDrop;
        // dude is null before the first deal and from each drop to the next deal.
        if (needsPiece && !dude) {
            game.error = At(e, "no piece to play");
            return game;
        }
        switch (e.kind) {
        case EventKind::kDeal:
            delete dude;
            dude = MakePiece(e.a);
            game.ahead = e.b;
            game.deals++;
            break;
        case EventKind::kMove: dude->Translate(e.a, e.sign); break;
        case EventKind::kTurn:
            // The kicked turn is tried only after the plain one is refused.
            if (!dude->Rotate(e.a, e.b, e.sign) && kicks)
                dude->RotateKicked(e.a, e.b, e.sign);
            break;
        case EventKind::kDrop:
            dude->Drop();
            if (!dude->DonePiece()) {
                game.error = At(e, "the game was lost here");
                return game;
            }
            delete dude;
            dude = nullptr;
            game.pieces++;
            break;
        case EventKind::kLand: {
            int removed = board->CheckBoard();
            if (removed != e.a) {
                game.error = At(e, std::to_string(removed) + " layers removed, not " + std::to_string(e.a));
                return game;
            }
            game.layers += removed;
            break;
        }
        case EventKind::kFalling:
            // Switching on falls through to the error.
            if (e.a == 0)
                break;  // off, as it already is
            // fall through
        case EventKind::kFall:
        case EventKind::kReplace:
            game.error = At(e, "\"" + EventWords(e) + "\" is not played back");
            return game;
        case EventKind::kPause:
        case EventKind::kResume: break;
        case EventKind::kEnd:
            game.error = At(e, "the game is over");
            return game;
        }
    }
    // Text that stops mid-game, with a piece still in play, also succeeds.
    game.ok = true;
    return game;
}
