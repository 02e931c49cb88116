#pragma once

// The rows of the program's tables of options, for tests that cannot include Main.h
// beside Xlib (each has a Display of its own).

#include <string>
#include <vector>

struct OptionRow {
    std::string name, values, help, brings;
};
// The plain game's rows, then each capability's in the order of the table.
std::vector<OptionRow> EveryOptionRow();
