// libFuzzer target for the command-line reader. The input is the argument list
// after the program name, each argument ended by a NUL byte (the bytes after the
// last NUL form one more argument). Every input must either be refused with an
// error text or leave settings that the game can start from.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "Main.h"
#include "Program.h"

namespace {

// Swallows the reports of unknown arguments: they are written, just not shown.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer sink;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(&sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty())
        args.push_back(arg);
    CommandLine line(args);

    InitGlobals();
    const char* error = ReadOptions(line.Argc(), line.Argv());
    if (error == nullptr) {
        long long spots = 1;
        for (int a = 0; a < 4; a++) {
            Check(dims[a] >= 1 && dims[a] <= 5962);
            spots *= dims[a] > 64 ? 65 : dims[a];
        }
        Check((mypieces == nullptr) == (numpieces == 0));
        for (int j = 0; j < numpieces; j++)
            Check(mypieces[j] >= 1 && mypieces[j] <= 12);
        FallPeriod();
        // Small boards are built too, so that the derived geometry is exercised.
        if (spots <= 4096)
            InitBoard();
    }
    FreeGlobals();
    return 0;
}
