#pragma once

#include <string>

#include "platform/sdl/GlApi.h"

namespace Desktop {

// A linked vertex + fragment shader pair. Sources are written for GLSL ES 3.00 and desktop
// GLSL 3.30 alike; the version line is added here.
class GlProgram {
public:
    GlProgram(const char* vertexBody, const char* fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Valid() const { return program != 0; }
    GLuint Id() const { return program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }

private:
    static GLuint Compile(GLenum stage, const char* body);

    GLuint program = 0;
};

}  // namespace Desktop
