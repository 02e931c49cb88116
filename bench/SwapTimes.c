/* Preloaded into the real game by scripts/bench_gaps.sh: writes the monotonic time of
 * every buffer swap, in microseconds, one a line, to the file named by
 * VIERFALL_SWAP_LOG, then swaps. With VIERFALL_SWAP_PINK set, each line also counts
 * the pixels of the frame in the hint's deep pink (read back before the swap, which
 * slows every frame: for the hint's latency, not for the gaps). */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long PinkPixels(void)
{
    static unsigned char* pixels = NULL;
    static long room = 0;
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    long n = (long)view[2] * view[3];
    if (n <= 0)
        return 0;
    if (n > room) {
        free(pixels);
        pixels = malloc((size_t)n * 3);
        room = pixels ? n : 0;
        if (!pixels)
            return -1;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(view[0], view[1], view[2], view[3], GL_RGB, GL_UNSIGNED_BYTE, pixels);
    long pink = 0;
    for (long i = 0; i < n; i++) {
        int r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        pink += r >= 120 && g * 3 <= r && b * 4 >= r && b + 40 <= r;
    }
    return pink;
}

void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    static void (*real)(Display*, GLXDrawable) = NULL;
    static FILE* log = NULL;
    static int opened = 0;
    static int pink = 0;
    if (!real)
        *(void**)(&real) = dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (!opened) {
        const char* path = getenv("VIERFALL_SWAP_LOG");
        log = path ? fopen(path, "w") : NULL;
        pink = getenv("VIERFALL_SWAP_PINK") != NULL;
        opened = 1;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (log) {
        if (pink)
            fprintf(log, "%lld %ld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000, PinkPixels());
        else
            fprintf(log, "%lld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000);
        fflush(log);
    }
    if (real)
        real(dpy, drawable);
}
