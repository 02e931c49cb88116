#pragma once

// What the window's layer of GL calls (play/GlWrap.cpp) has drawn from gathered
// primitives since the start: for tests that must know the gathering was on.
struct GatherTally {
    long draws = 0;       // draws of gathered primitives
    long gathered = 0;    // primitives gathered into them
    long drawn = 0;       // of those, the primitives drawn (the rest can never show)
    long keptSent = 0;    // kept sections whose vertices were sent to GL
    long keptReused = 0;  // kept sections drawn from the vertices sent before
    long outermost = 0;   // kept sections drawn without their nested boxes
};
GatherTally WindowGatherTally();
