#pragma once

// Sets the current colour from a packed word: red bits 0-7, green 8-15, blue 16-23.
void cpack(long hexad);
// Multiplies the current matrix by a turn of degrees about 'x', 'y' or 'z'; any
// other character does nothing.
void rot(float degrees, char axis);
// Copies the current modelview matrix into mat[0..15].
void getmatrix(float* mat);
