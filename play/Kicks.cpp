#include "Kicks.h"

#include "GenPiece.h"
#include "Main.h"
#include "Recorder.h"

namespace {

// -KICKS as the command line (or the replay watched from it) gave it; -1 until the
// first game of the player's takes it.
int given = -1;

const Option kOptions[] = {
    {"-KICKS", "", "a turn that does not fit tries the piece shifted a cell or two across the layer",
     {{&KICKS, 1}}, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "kicks";
    c.on = [] { return KICKS != 0; };
    c.options = kOptions;
    c.kick = KickTurn;
    return c;
}

}  // namespace

extern const Capability kicksCapability = MakeCapability();

bool KickTurn(int a, int b, int sign)
{
    return dude->RotateKicked(a, b, sign) != 0;
}

void UsePlayersKicks(bool setting)
{
    if (given < 0)
        given = KICKS;
    KICKS = given || setting;
    SetGivenOption("-KICKS", KICKS != 0);
}

void ClearKicks()
{
    given = -1;
    KICKS = 0;
}
