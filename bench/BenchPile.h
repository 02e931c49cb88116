#pragma once

// The benchmarks' pile, shared by bench/FrameBench.cpp and the page's bench-only call
// (web/Bench.cpp): cells put into the board's pile layer by layer from the bottom,
// leaving one spot of every layer empty (a different one on each layer, so no layer is
// full and none goes), until the pile holds n cells or the board has no more spots.
// The number of cells put; -1 when the board refused one.
int FillBenchPile(int n);
