#include "Stats.h"

// Stand-in until the counters are merged.
int STATS = 0;
