#include "EndSignals.h"

#include <GL/freeglut.h>

#include <csignal>

#include "Main.h"

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction before[3];
bool caught[3] = {false, false, false};
volatile std::sig_atomic_t noted = 0;

// How often the game's loop looks for a noted signal.
const unsigned int kPollMs = 100;

extern "C" void Note(int sig)
{
    if (noted) {
        // The game has not ended on the first one: end as the signal does.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    noted = sig;
}

int pollChain = 0;  // only the latest chain of polls acts

void ActOnSignal(int chain)
{
    if (chain != pollChain)
        return;
    if (noted)
        EndGame(128 + noted);
    glutTimerFunc(kPollMs, ActOnSignal, chain);
}

}  // namespace

void CatchEndingSignals()
{
    for (int i = 0; i < 3; i++) {
        if (sigaction(kSignals[i], nullptr, &before[i]) != 0 || before[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = Note;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        caught[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
    glutTimerFunc(kPollMs, ActOnSignal, ++pollChain);
}

int PendingSignal()
{
    return noted;
}

void ClearEndSignals()
{
    for (int i = 0; i < 3; i++)
        if (caught[i])
            sigaction(kSignals[i], &before[i], nullptr);
    for (bool& c : caught)
        c = false;
    noted = 0;
    ++pollChain;
}
