#pragma once

#include <array>
#include <string>
#include <vector>

// -LEARN: a first game in short lessons. Each lesson has a small board of its own, a
// piece, a target (the cells where the piece must come to rest, drawn in every view),
// and a panel of text that says what the lesson is about and which keys to use. A
// landing on the target passes the lesson and the next one starts by itself; a
// landing elsewhere says so and starts the lesson again. Tab skips a lesson,
// BackSpace starts it again, F1 shows its text again, Escape leaves.

using LessonCell = std::array<int, 4>;

struct Lesson {
    const char* title;
    int dim[4];                      // the board
    std::vector<int> kinds;          // the kinds dealt (one: always that piece)
    int lower;                       // layers the new piece is lowered into the board
    std::vector<LessonCell> target;  // where it must come to rest; empty: no target
    std::vector<LessonCell> pile;    // cells lying on the board at the start
    int fall;                        // 1: the piece falls by itself, and the ghost shows
    int layers;                      // without a target: the layers to remove to pass
    const char* keys;                // the keys line of the panel
    const char* text;                // what the lesson is about
    const char* solution;            // keys that pass it (as the keyboard callback gets them)
    bool map = false;                // the layer map beside the views (the setting's)
};

const std::vector<Lesson>& Lessons();

// After -PLAY's start: keeps the command line's board and kinds for the real game after
// the lessons, turns the views to show three axes each, and starts lesson 1.
void StartLessons();

// Starts lesson n (1 to Lessons().size()): a new game (quietly, -PLAY's NewGame) on
// its board with its pile and piece, falling on or off, and "Lesson n: <title>" on
// standard output. Past the last lesson: "You are ready", and the game waits for Enter
// (a real game on the command line's board) or Escape. Not from a landing or an end
// hook of -PLAY, where NewGame waits: the lessons call it from keys and timers.
void StartLesson(int n);
// The lesson being played (1 ...), one past the last once all are done.
int CurrentLesson();
bool LessonsDone();
// True while the lesson shows its verdict (passed, or not on the target) before the
// next start; the piece's keys then do nothing.
bool LessonWaiting();

// From the keyboard callbacks, before -PLAY's and the game's own keys: true when the
// lessons took the key (Tab, BackSpace, F1 to F12, any key but Escape while a verdict
// shows, Enter after the last lesson, and Escape when the title screen started them:
// back to it).
bool LessonKey(unsigned char key);
bool LessonSpecialKey(int key);
// From the landing, before the cells go to the board: checks the resting place
// against the target. True when the lesson keeps the piece where it rests instead
// of laying it down (a miss, a pass that removes no layer, a piece above the top).
bool LessonLands();

// The target in the view with mask axes, after the board.
void DrawTarget(int axes);
// The board's edges in the view without the fall axis (mask 7), whose plain drawing
// has no walls, so that every view shows the lesson's board; nothing in the others.
void DrawLessonWalls(int axes);
// The lesson's panel, in window pixels over the finished frame; nothing while the
// chart of keys is shown.
void DrawLessonPanel();

// The panel's lines as drawn for a window of this size, and its box (x0, y0, x1, y1
// in window pixels, y from the bottom); for the tests of the layout.
std::vector<std::string> PanelLines(int width, int height, int box[4]);

// The lessons left for the title screen that started them: their game ended, LEARN
// off, the ghost, the hint and the start views as before them.
void LeaveLessons();
// Back to before the first lesson.
void ClearLessons();
