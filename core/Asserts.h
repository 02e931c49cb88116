#pragma once

// Fatal check: when SafeCondition is 0, writes "***Error: " and ErrMsg to standard
// error and ends the process with status 1.
void Assert(int SafeCondition, const char* ErrMsg);

// Non-fatal check: when SafeCondition is 0, writes "***Warning: " and ErrMsg to
// standard error and returns.
void Warn(int SafeCondition, const char* ErrMsg);
