/*
 * Builds GL programs from source text: the same version line, precision and defines go in front of
 * both shaders, each is compiled, and the pair is linked. A failure at any step deletes what was
 * made so far, puts the driver's log in error if one was given, and returns 0. On success the
 * caller owns the program.
 */
#include "engine/render/GlProgram.h"


#include <vector>

#include "engine/platform/Gl.h"

namespace lr::gl {
namespace {

GLuint compile(GLenum kind, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing zero. Without a log it is 0, and the single
        // zeroed byte still gives log.data() a valid empty string.
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error)
            *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

uint32_t buildProgram(const char* vertexSrc, const char* fragmentSrc, const std::string& defines,
                      std::string* error) {
    // One source for both kinds of context: only the version line differs. GLSL ES wants the
    // float precision stated in fragment shaders; desktop GLSL reads it and ignores it.
    std::string head = std::string(isEs() ? "#version 300 es\n" : "#version 330 core\n") +
                       "precision highp float;\n" + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertexSrc, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragmentSrc, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked by this and goes when the program does, so no later path
    // has to free the two.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace lr::gl
