/*
 * Keeps a game's counters and playing time in file-level variables, fed by the capability's hooks
 * as the game runs. Layer, level and piece hooks raise the counters, while TickClock adds the
 * stretch since its last reading if the game was running then. SummaryLine and CurrentFigures tick
 * first, so the time they give is current.
 */
#include "Stats.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <iostream>

#include "Main.h"

namespace {

int layers = 0;
int level = 0;
int pieces = 0;
long played = 0;
// The clock's last reading, in GLUT's milliseconds since glutInit, and gameon then.
// Play starts with the program.
long lastTick = 0;
int lastState = 1;
bool clockHeld = false;  // a replay sets the time
bool stopped = false;    // the game has ended: its time is final

}  // namespace

void CountOutcome(const GameEvent& e)
{
    if (e.what == Event::kLayersRemoved)
        layers += e.count;
    else if (e.what == Event::kLevel)
        level++;
}

void CountPiece()
{
    pieces++;
    TickClock();  // a drop while paused resumes the game
}

void TickClock()
{
    // lastTick stands still too; SetClock renews it on release, so the held stretch is not added.
    if (clockHeld)
        return;
    long now = glutGet(GLUT_ELAPSED_TIME);
    // A stretch counts by the state at its start: running at 1000 and paused at 4000 adds 3000; a
    // reading at 9000 then adds nothing.
    if (!stopped && lastState == 1 && now > lastTick)
        played += now - lastTick;
    lastTick = now;
    lastState = gameon;
}

void SetClock(long millis, bool held)
{
    played = millis;
    clockHeld = held;
    lastTick = glutGet(GLUT_ELAPSED_TIME);
    lastState = gameon;
}

void SetCounts(int newLayers, int newLevel, int newPieces)
{
    layers = newLayers;
    level = newLevel;
    pieces = newPieces;
}

int LayersRemoved() { return layers; }
int Level() { return level; }
int PiecesLaid() { return pieces; }
long PlayedMillis() { return played; }

std::string ClockText(long millis)
{
    // Rounded down: 125999 gives "2:05"; an hour shows as "60:00".
    long seconds = millis / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string SummaryLine()
{
    TickClock();
    return "Layers removed: " + std::to_string(layers) + ", level: " + std::to_string(level) +
           ", pieces: " + std::to_string(pieces) + ", time: " + ClockText(played);
}

void PrintSummary()
{
    std::cout << SummaryLine() << std::endl;
}

void RestartStats()
{
    ClearStats();
    // Must follow ClearStats, which zeroes lastTick: the next reading would otherwise count all
    // the time since glutInit.
    lastTick = glutGet(GLUT_ELAPSED_TIME);
}

void ClearStats()
{
    layers = 0;
    level = 0;
    pieces = 0;
    played = 0;
    lastTick = 0;
    lastState = 1;
    clockHeld = false;
    stopped = false;
}

void StopClock()
{
    // Comes before stopped is set, as TickClock adds nothing afterwards.
    TickClock();
    stopped = true;
}

namespace {

Capability MakeCapability()
{
    Capability c{};
    c.name = "stats";
    c.on = [] { return STATS != 0; };
    c.laid = CountPiece;
    c.paused = TickClock;
    c.event = CountOutcome;
    c.closing = PrintSummary;
    return c;
}

}  // namespace

extern const Capability statsCapability = MakeCapability();

GameFigures CurrentFigures()
{
    TickClock();
    return {LayersRemoved(), Level(), PiecesLaid(), PlayedMillis(), gameon == 0};
}
