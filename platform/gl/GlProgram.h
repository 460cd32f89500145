#pragma once

#include <string>

#include "platform/gl/GlApi.h"

namespace Gl {

// A linked vertex + fragment shader pair. Sources are written in GLSL ES 3.00; the version
// line and the float precision are added here.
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

}  // namespace Gl
