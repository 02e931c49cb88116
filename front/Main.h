#pragma once

#include <string>
#include <vector>

class Board;
class GenPiece;
class Rotor;

// The model's globals (those core/ reads) are the game's one set; vierfall-server,
// which plays games sent in on the threads of its pool at once, builds the model with
// VIERFALL_MODEL_STORAGE defined as thread_local, a set for each thread. Empty here.
#ifndef VIERFALL_MODEL_STORAGE
#define VIERFALL_MODEL_STORAGE
#endif

// Program-wide settings and objects, read directly by every part of the game.
extern VIERFALL_MODEL_STORAGE int* DIM;          // board size in cells along axes 0 to 3 (axis 3 falls)
extern VIERFALL_MODEL_STORAGE float* LEN;        // cell edge in drawing units, the same on all axes
extern VIERFALL_MODEL_STORAGE Board* board;
extern VIERFALL_MODEL_STORAGE float* botcorner;  // drawing coordinate of the board's low corner
extern VIERFALL_MODEL_STORAGE int SHADEUNDER;    // 1: a second, deeper floor shadow under the piece
extern int gameon;        // 1 running, -1 paused, 0 over
extern Rotor** quadrant;  // the view rotation of quadrants 0 to 3
extern int AUTOFALL;
extern int* dims;         // board size as asked for on the command line
extern int ONE_TURN_AT_A_TIME;
extern int fallsec;
extern int fallusec;
extern int numpieces;
extern int* mypieces;
extern int numremoved;    // layers removed since the last speed-up
extern GenPiece* dude;    // the falling piece

// The largest board size accepted on any axis. Corners and pivots move by repeated
// single-precision additions of LEN, whose roundings add up along a path; on every
// board up to this size no path of a game takes a corner or a pivot a quarter cell
// from its board position (tests/unit/core/TallBoardTest.cpp measures it), one layer more
// and a drop does. VIERFALL_MAX_DIM_TEXT is the number as a string literal, for the
// messages and lines of help that name it: "each 1 to " VIERFALL_MAX_DIM_TEXT.
#define VIERFALL_MAX_DIM 5962
#define VIERFALL_QUOTED(x) #x
#define VIERFALL_TEXT(x) VIERFALL_QUOTED(x)
#define VIERFALL_MAX_DIM_TEXT VIERFALL_TEXT(VIERFALL_MAX_DIM)
constexpr int kMaxDim = VIERFALL_MAX_DIM;

// The kinds dealt when the command line names none (-MYPIECES): all but kind 8.
constexpr int kDefaultKinds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
constexpr int kDefaultKindCount = sizeof kDefaultKinds / sizeof *kDefaultKinds;

// What the command line turned on beyond the plain game; each is read directly by the
// rooms that build on it.
extern int HUD;        // -HUD: the counters, the next piece and the chart over the views
extern int GHOST;      // -GHOST: the landing place of the piece
extern int STATS;      // the counters run and the summary line follows the closing line
extern int DEALAHEAD;  // the kind after the falling piece's is drawn at each deal
extern int AUTOPLAY;   // -AUTOPLAY: -1 off, else the milliseconds between actions
extern int HINT;       // -HINT: the computer player's place for the piece is drawn
extern int SEEDED;     // -SEED n: the deal starts from srandom(SEED)
extern unsigned int SEED;
extern int PLAY;       // -PLAY: the player's game
extern int LEARN;      // -LEARN: the lessons, played under -PLAY's rules
extern int RECORD;     // -RECORD file: the game's events written to the file as they come
extern int REPLAY;     // -REPLAY file: a recorded game played again from its events
extern int KICKS;      // -KICKS: a turn that does not fit tries the piece shifted

// One option of the command line: a row of the table that ReadOptions reads.
struct Option {
    const char* name;    // as given, "-DIM"; null ends a table
    const char* values;  // the names of the values after it, "" for none
    const char* help;    // its line in -HELP's list
    struct Set {
        int* flag;
        int value;
    } sets[3];           // the settings it sets, its own first (unused: null flag)
    // Reads the values, at most left of them from values[0]; used is how many it
    // took. Null, or the text of the error (the command line is then not usable).
    const char* (*read)(char** values, int left, int& used);
    const char* brings;  // the options it turns on with it, by name, "" for none
    // Given anywhere on the command line, the program does this instead of the game,
    // before the banner and any window; its result is the exit status.
    int (*instead)(int argc, char** argv);
};

// What the rules decided, told to the capabilities once, after the model has decided
// it: the outcome itself, never the asking. A capability takes them through its event
// handler; none is told anything for the plain game, as no capability is on there.
// Main posts the piece's outcomes, whoever asked (a key, a replay watched, a lesson,
// the computer player), the landings, the layers, the level and the pause; the table
// of the best games posts kNewBest.
enum class Event {
    kMoved,          // the piece moved one cell: axis, sign (a move down is kSteppedDown)
    kMoveRefused,    // a move the board refused: axis, sign, why
    kTurned,         // the piece turned in the plane of axis and other: sign
    kTurnRefused,    // a turn the board refused: axis, other, sign, why
    kSteppedDown,    // the piece went one layer down (a fall step or a soft drop)
    kDropped,        // the piece was dropped onto its resting place: count layers down
                     // (the space bar, or an F-key's replacement)
    kLanded,         // the piece was laid down on the pile and the next one dealt
    kLayersRemoved,  // count (at least 1) full layers went at once
    kLevel,          // the fall sped up: count is the new level
    kGameLost,       // a piece came to rest above the top layer
    kNewBest,        // the ended game entered its table of best games: count is its rank
    kPaused,         // gameon from 1 to -1
    kResumed,        // gameon from -1 to 1 (the pause ended, or a drop laid a piece in it)
    kGameStarted,    // a new game runs (under -PLAY: after a game, from a screen)
    kGameHeld,       // the game waits behind the screens before a game
    kAway,           // the player is in another window (the page: another tab)
    kBack,           // ... and back
    kMenuMoved,      // the highlight of a screen's menu moved
    kMenuChosen,     // an item of a screen's menu was chosen
    kNearTop,        // a piece entered with the pile within two layers of it
    kGameEnded,      // the game in play is over, whatever ended it (lost, left, quit,
                     // a new game), before its closing lines: its figures are final
    kWatchHeld,      // a replay watched was held by its watcher (count 1) or goes on (0)
    kTakenOver,      // a replay watched became the player's game (-PLAY): the keys play
};
// Why the board refused a move or a turn: a cell of the piece would leave the board
// across the fall axis or through the top (kWall), go below layer 0 (kFloor), or meet
// a cell of the pile (kCell); the board's edges come first when it meets both.
enum class Refusal { kNone, kWall, kCell, kFloor };

struct GameEvent {
    Event what;
    int axis = 0;   // a move's axis (0 to 3); a turn's first axis
    int other = 0;  // a turn's second axis
    int sign = 0;   // +1 or -1
    Refusal why = Refusal::kNone;
    int count = 0;  // layers removed, the level, the rank
};

// A capability beyond the plain game: the handlers it adds to the game, each optional.
// Main's callbacks hand their events to the capabilities that are on, in the order of
// the table: a handler that answers true has taken the event, and those after it and
// the plain game's own handling do not see it.
struct Capability {
    const char* name;
    bool (*on)();            // the command line turned it on
    // Before the banner and any window, whatever the options (it looks for its own in
    // argv): null, or the text of the error that stops the program there.
    const char* (*early)(int argc, char** argv);
    const Option* options;   // its rows of the table of options, or null
    void (*ready)();         // the options read, before the board and the first deal
    void (*arguments)(int argc, char** argv);  // the whole command line, after ready
    void (*start)();         // the callbacks registered, before the main loop; the
                             // capabilities later in the table start first
    bool (*key)(unsigned char key, int x, int y);
    bool (*specialKey)(int key, int x, int y);
    bool (*mouse)(int button, int state, int x, int y);
    bool (*motion)(int x, int y);
    bool (*display)();       // true: it drew the whole frame
    void (*view)(int axes);  // in each view of the plain frame, after the board
    void (*overlay)();       // over the plain frame's finished views
    void (*fallStep)();      // after a fall step that acted
    bool (*landing)();       // the piece has come to rest, before it is laid down;
                             // true: it stays where it rests, nothing more happens
    void (*laid)();          // a piece was laid down and the next one dealt
    int (*deal)(int numpieces, int* mypieces);  // the kind to deal, 0: not its deal
    void (*dealt)(int kind);      // a piece of kind was dealt (made next)
    // The piece is asked to move, to turn, to drop (what a recording keeps); the
    // outcome follows as an event.
    void (*moved)(int axis, int sign);
    void (*turned)(int a, int b, int sign);
    // The turn asked for does not fit where the piece is: true when it turned the piece
    // at another place instead (the outcome is then kTurned).
    bool (*kick)(int a, int b, int sign);
    void (*dropped)();
    bool (*fall)();               // the fall timer's step is due; true: it does not
                                  // happen and the timer's chain ends
    void (*replaced)(int kind);   // an F-key lays the piece down for one of kind
    void (*falling)();            // automatic falling switched (AUTOFALL says how)
    void (*idle)();          // the idle work while the game runs, after the speed-up
    bool (*idleCall)();      // each idle call, before its work; true: it did the call's
                             // work, Main's does not follow
    void (*paused)();        // gameon turned from 1 to -1 or back
    bool (*gameOver)();      // a lost game; true: it waits, the game does not end yet
    void (*ending)();        // EndGame, before the closing line
    void (*closing)();       // after the closing line
    void (*event)(const GameEvent& e);  // an outcome of the rules (Post)
    void (*chosen)();        // turned on by the screens before a game, after start-up:
                             // it starts now (TellChosen)
    void (*windowStatus)(int state);    // the window shown, hidden, covered (GLUT's)
    // The lines the game-over screen of -PLAY shows after the game's figures and its
    // table: appended to lines (see TellOverLines).
    void (*overLines)(std::vector<std::string>& lines);
};

// Every capability the program is built with, in the order Main asks them, and the
// options of the plain game; for the tests and -HELP's list of the options.
const Capability* const* Capabilities(int* count);
const Option* PlainOptions();
// The row of the tables of options named name, or null.
const Option* FindOption(const char* name);

int main(int argc, char** argv);
// The defaults that come before the command line: game state, rotors, settings.
void InitGlobals();
// The geometry derived from dims (DIM, LEN, botcorner) and the board.
void InitBoard();
// The reverse of InitBoard, with the falling piece: for a game that starts again on a
// board of its own.
void ReleaseBoard();
// Reads the options from argv[1 .. argc - 1] into the globals. Returns null, or the
// text of the first error (the command line is then not usable).
const char* ReadOptions(int argc, char** argv);
int StrToInt(char* changeme);
// Prints the closing line, releases the globals and exits with endState.
[[noreturn]] void EndGame(int endState);
// The closing line ("Game Over, Man!" once gameon is 0, else "Thanks for playing")
// and, with STATS, the summary line after it.
void PrintClosingLines();

// The fall period in milliseconds, as armed on the fall timer: 0 for a period below
// 1 ms, 2147483647 for any period longer than that.
unsigned int FallPeriod();
// Arms the fall timer for one period from now; an earlier chain stops acting.
void ArmTimer();
// Tells every capability that is on what the rules decided (see Event).
void Post(const GameEvent& e);
// The handlers of the capabilities that are on, for the rooms that draw a frame or run
// the screens of their own: each view's marks (Capability::view) in the view drawn
// now, and the start of what the screens turned on (Capability::chosen).
void TellView(int axes);
void TellChosen();
// The lines of the capabilities that add to a game-over screen, in the order of the
// table: a tab splits a line into columns, a line starting with '*' is bright.
void TellOverLines(std::vector<std::string>& lines);
// The middle button's pause and resume: gameon from 1 to -1 or back, the clock brought
// up to now, and the fall timer armed again when play resumes with automatic falling.
void TogglePause();
// The space bar's landing: drops the piece, lays it down, deals the next one, ends a lost game.
void DropPiece();
// The piece's move (1 done, 0 refused) and turn, as the keys make them.
int MovePiece(int axis, int sign);
void TurnPiece(int a, int b, int sign);
// One step of the fall: down one layer, or the landing when that is refused.
void FallStep();
// An F-key's replacement: the piece dropped and laid down, one of kind (1 to 12) in
// its place; a lost game ends (or waits).
void ReplacePiece(int kind);
// The key "p": automatic falling off, or on with the fall timer armed.
void SwitchFalling();
GenPiece* NewPiece(int numpieces, int* mypieces);
// A new piece of kind 1 to 12; null for any other kind.
GenPiece* MakePiece(int kind);

// Main's idle callback registered or taken off: a game that draws only when asked
// (-PLAY) runs without one until it has idle work. Main alone registers the GLUT
// callbacks; the capabilities see their events through the table.
void IdleOn(bool on);

void Timer(int callValue);
// The full layers go, the count of them grows, and the fall speeds up once two or
// more have gone since the last speed-up: the idle work of a running game.
void RemoveFullLayers();
// The idle callback: the capabilities' idle call first, then, unless one took it,
// IdleWork: the full layers' removal and the speed-up while the game runs (the
// capabilities' idle work after them), the end of a lost game, and a frame.
void Idle();
void IdleWork();
void Display();
void Keyboard(unsigned char key, int x, int y);
void SpecialKeyboard(int key, int x, int y);
int MyQuad(int getx, int gety);
void Mouse(int button, int state, int x, int y);
void MouseMotion(int x, int y);
void Reshape(int width, int height);
