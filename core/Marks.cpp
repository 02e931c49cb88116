#include "Marks.h"

// Stand-in until the marked cells of the landing place are merged: draws nothing.
void DrawMarks(const int (*)[4], int, int, const MarkLook&) {}
