#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Program.h"

class GenPiece;

// The program's entry point, renamed in the control library.
int VierfallMain(int argc, char** argv);

// Runs the program's start-up on the recording stand-in, whose main loop returns at
// once: the globals are then those of a game about to start. Returns what the
// start-up wrote to standard output.
std::string StartUp(const std::vector<std::string>& args = {});

// The board positions of a piece's cells, sorted.
using Cells = std::vector<std::array<int, 4>>;
Cells CellsOf(const GenPiece* piece);

// The kind number (1 to 12) whose new piece has exactly these cells, or 0.
int KindOf(const GenPiece* piece);

// Every test starts with the stand-in reset, the generator in its unseeded state,
// and ends with the globals freed.
class ControlTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Sends standard output to standard error from here on, so that a death test can
// match what the program printed before it exited.
void SendStdoutToStderr();
