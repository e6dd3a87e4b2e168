// The least a program can do to show frames like the game's: an SDL2 window with an OpenGL 3.3
// core context at 1280x720 that clears and presents 60 frames a second, for side-by-side
// figures (first drawn frame, CPU and memory of a window with nothing in it).
//   bare_window [SECONDS]   (default 10)
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    constexpr unsigned kColourAndDepth = 0x00004000 | 0x00000100;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (bool quit = false; !quit;) {
        for (SDL_Event e; SDL_PollEvent(&e);) quit |= e.type == SDL_QUIT;
        clearColor(0.4f, 0.6f, 0.8f, 1.0f);
        clear(kColourAndDepth);
        SDL_GL_SwapWindow(window);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        quit |= std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
