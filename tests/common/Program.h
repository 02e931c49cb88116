#pragma once

// For tests that run the game's start-up inside their own process: a command line
// to hand it, and the clean-up of everything start-up allocates.

#include <memory>
#include <string>
#include <vector>

// The program name "vierfall" followed by the arguments, as argc and argv. Each
// argument sits in a buffer of its exact size, so that AddressSanitizer catches a
// read past its end.
class CommandLine {
public:
    explicit CommandLine(const std::vector<std::string>& args);

    int Argc() const { return static_cast<int>(buffers_.size()); }
    // The program may reorder this array (as glutInit does); the buffers stay owned here.
    char** Argv() { return argv_.data(); }

private:
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<char*> argv_;  // ends with a null pointer
};

// Deletes every global the control code allocates and zeroes the settings, so that
// the next start-up begins from nothing.
void FreeGlobals();

// The game's start-up without a window, as main does it from the defaults to the
// first piece: the options, the board, the default kinds when none are given, and
// the generator as it is when nobody has seeded it (-SEED seeds it again while the
// options are read). Returns ReadOptions' answer: null for a usable command line.
const char* StartModel(CommandLine& line);
