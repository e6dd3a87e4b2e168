/*
 * Answers size, density and full-screen questions from the current window when one is set, else
 * from values kept at file level. The window pointer is borrowed, so it must be cleared or
 * replaced before that window is destroyed.
 */
#include "engine/platform/Screen.h"

#include "engine/platform/Window.h"

namespace lr {
namespace {
Window* g_window = nullptr;
int g_headlessW = 1280, g_headlessH = 720;
bool g_headlessFull = false;
float g_headlessDpi = 96.0f;
constexpr float kUsualDpi = 96.0f;
bool g_keepSize = false;
}  // namespace

int Screen::width() {
    return g_window ? g_window->size().x : g_headlessW;
}
int Screen::height() {
    return g_window ? g_window->size().y : g_headlessH;
}

float Screen::dpi() {
    const float d = g_window ? g_window->dpi() : g_headlessDpi;
    return d > 0.0f ? d : kUsualDpi;
}

void Screen::setHeadlessDpi(float dpi) {
    g_headlessDpi = dpi > 0.0f ? dpi : kUsualDpi;
}

bool Screen::fullScreen() {
    return g_window && !g_keepSize ? g_window->isFullscreen() : g_headlessFull;
}

void Screen::setFullScreen(bool on) {
    // Stored even with a window open, so fullScreen() has an answer while keepWindowSize() holds
    // or once the window is gone.
    g_headlessFull = on;
    if (g_window && !g_keepSize) g_window->setFullscreen(on);
}

void Screen::keepWindowSize(bool on) {
    g_keepSize = on;
}

void Screen::setCurrentWindow(Window* window) {
    g_window = window;
}
Window* Screen::currentWindow() {
    return g_window;
}

void Screen::setHeadlessSize(int width, int height) {
    // At least 1, so an aspect ratio never divides by zero: (0, -5) becomes 1x1.
    g_headlessW = width > 0 ? width : 1;
    g_headlessH = height > 0 ? height : 1;
}

}  // namespace lr
