/*
 * Answers from the build in a browser, elsewhere from the context current on the calling thread.
 */
#include "engine/platform/Gl.h"

namespace lr::gl {

bool isEs() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

}  // namespace lr::gl
