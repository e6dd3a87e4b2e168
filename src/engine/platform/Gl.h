#pragma once
// The one GL header of the engine: the renderer keeps to what OpenGL 3.3 core, OpenGL ES 3.0
// and WebGL 2 all have. On the desktop libepoxy loads the functions for whichever context the
// window made; in the browser the functions are WebGL 2 itself.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace lr::gl {

/// True when the current context speaks OpenGL ES (and so GLSL ES 3.00): always in the
/// browser, on the desktop when the window asked for an ES context.
bool isEs();

}  // namespace lr::gl
