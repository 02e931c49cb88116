/* Preloaded into the real game by scripts/bench_gaps.sh: writes the monotonic time of
 * every buffer swap, in microseconds, one a line, to the file named by
 * VIERFALL_SWAP_LOG, then swaps. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    static void (*real)(Display*, GLXDrawable) = NULL;
    static FILE* log = NULL;
    static int opened = 0;
    if (!real)
        *(void**)(&real) = dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (!opened) {
        const char* path = getenv("VIERFALL_SWAP_LOG");
        log = path ? fopen(path, "w") : NULL;
        opened = 1;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (log) {
        fprintf(log, "%lld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000);
        fflush(log);
    }
    if (real)
        real(dpy, drawable);
}
