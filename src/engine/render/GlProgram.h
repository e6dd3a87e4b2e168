#pragma once
#include <cstdint>
#include <string>

namespace lr::gl {

/// Compiles and links a program from GLSL 3.30 sources written to the common subset with
/// GLSL ES 3.00 (the version line is prepended here, with the given #defines).
/// Returns 0 and the compiler's message in `error` on failure. Needs a current context.
uint32_t buildProgram(const char* vertexSrc, const char* fragmentSrc, const std::string& defines,
                      std::string* error);

}  // namespace lr::gl
