// Frame clock for any program that presents through glXSwapBuffers or SDL_GL_SwapWindow, loaded
// with LD_PRELOAD so that this game, another game and a bare window are timed alike. Each swap
// appends a line to the file named by SWAP_CLOCK_FILE: the time of the call (CLOCK_MONOTONIC,
// nanoseconds) and how long the presenting thread slept since its previous swap, so the work
// of a frame is its spacing less that sleep. The first line holds the time the program started.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int g_fd = -1;
static pthread_t g_presenter;
static int g_havePresenter;
static int64_t g_slept;

static int64_t nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

__attribute__((constructor)) static void openClock(void) {
    const char* path = getenv("SWAP_CLOCK_FILE");
    if (!path || !*path) return;
    g_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (g_fd >= 0) dprintf(g_fd, "start %lld\n", (long long)nowNs());
}

static void presented(void) {
    if (g_fd < 0) return;
    if (!g_havePresenter) {
        g_presenter = pthread_self();
        g_havePresenter = 1;
    }
    dprintf(g_fd, "%lld %lld\n", (long long)nowNs(), (long long)g_slept);
    g_slept = 0;
}

static int onPresenter(void) {
    return g_havePresenter && pthread_equal(pthread_self(), g_presenter);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (!real) real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    presented();
    if (real) real(display, drawable);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    presented();
    if (real) real(window);
}

int nanosleep(const struct timespec* want, struct timespec* left) {
    static int (*real)(const struct timespec*, struct timespec*);
    if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
    const int64_t t0 = nowNs();
    const int rc = real(want, left);
    if (onPresenter()) g_slept += nowNs() - t0;
    return rc;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* want, struct timespec* left) {
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
    if (!real)
        real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT,
                                                                                      "clock_nanosleep");
    const int64_t t0 = nowNs();
    const int rc = real(clock, flags, want, left);
    if (onPresenter()) g_slept += nowNs() - t0;
    return rc;
}

int usleep(useconds_t us) {
    struct timespec t = {us / 1000000, (long)(us % 1000000) * 1000};
    return nanosleep(&t, NULL);
}
