/*
 * Puts a version header in front of shader bodies and builds them into a linked program. The
 * header is picked from the desktop flag at each call, so the flag must be set before the first
 * BuildProgram; both stages pass through Compile, and a compile or link failure leaves as an
 * exception carrying the driver's log.
 */
#include "render/Gl.h"

#include <stdexcept>
#include <vector>

namespace render {

bool GlDialect::desktop = false;

std::string GlDialect::Header() {
    return desktop ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

namespace {

GLuint Compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so log.data() is a terminated string even when the driver
        // reports no log.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log.data());
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody) {
    GLuint vs = Compile(GL_VERTEX_SHADER, GlDialect::Header() + vertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, GlDialect::Header() + fragmentBody);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader deleted while attached is only marked; GL frees it together with the program, so
    // linking is not affected.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return program;
}

}  // namespace render
