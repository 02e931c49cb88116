#pragma once

class Board;
class GenPiece;
class Rotor;

// Program-wide settings and objects, read directly by every part of the game.
extern int* DIM;          // board size in cells along axes 0 to 3 (axis 3 falls)
extern float* LEN;        // cell edge in drawing units, the same on all axes
extern Board* board;
extern float* botcorner;  // drawing coordinate of the board's low corner
extern int SHADEUNDER;    // 1: a second, deeper floor shadow under the piece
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
// The middle button's pause and resume: gameon from 1 to -1 or back, the clock brought
// up to now, and the fall timer armed again when play resumes with automatic falling.
void TogglePause();
// The space bar's landing: drops the piece, lays it down, deals the next one, ends a lost game.
void DropPiece();
GenPiece* NewPiece(int numpieces, int* mypieces);
// A new piece of kind 1 to 12; null for any other kind.
GenPiece* MakePiece(int kind);

void Timer(int callValue);
// The full layers go, the count of them grows, and the fall speeds up once two or
// more have gone since the last speed-up: the idle work of a running game.
void RemoveFullLayers();
void Idle();
void Display();
void Keyboard(unsigned char key, int x, int y);
void SpecialKeyboard(int key, int x, int y);
int MyQuad(int getx, int gety);
void Mouse(int button, int state, int x, int y);
void MouseMotion(int x, int y);
void Reshape(int width, int height);
