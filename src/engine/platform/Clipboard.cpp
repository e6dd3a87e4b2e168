/*
 * Keeps each text in a process-wide string and also offers it to SDL. Reading prefers SDL's
 * clipboard while video runs and it holds text.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace lr {
namespace {
std::string& kept() {
    static std::string text;
    return text;
}
}  // namespace

bool Clipboard::setText(const std::string& text) {
    kept() = text;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Clipboard::text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        // SDL allocated this copy, so SDL frees it.
        SDL_free(t);
        return out;
    }
    return kept();
}

}  // namespace lr
