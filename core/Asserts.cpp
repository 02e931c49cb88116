/*
 * Prints a failed check to standard error and flushes it at once; Assert then ends the process,
 * while Warn returns.
 */
#include "Asserts.h"

#include <cstdio>
#include <cstdlib>

void Assert(int SafeCondition, const char* ErrMsg)
{
    if (SafeCondition)
        return;
    std::fprintf(stderr, "***Error: %s\n", ErrMsg);
    std::fflush(stderr);
    std::exit(1);
}

void Warn(int SafeCondition, const char* ErrMsg)
{
    if (SafeCondition)
        return;
    std::fprintf(stderr, "***Warning: %s\n", ErrMsg);
    std::fflush(stderr);
}
