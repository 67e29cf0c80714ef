#pragma once
// The GL entry points of the renderer: OpenGL ES 3.0, whose calls a desktop 3.3 core context
// also serves. Shaders are written once and get the header of the context actually made.

#include <GLES3/gl3.h>

#include <string>

namespace render {

// "#version 300 es" (with its precision line) or "#version 330 core"; set by the window once
// its context exists, before any renderer is built.
struct GlDialect {
    static bool desktop;
    static std::string Header();
};

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody);

}  // namespace render
