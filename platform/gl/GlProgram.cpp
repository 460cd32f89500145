/*
 * Compiles two shader bodies and links them into one program, turning a failure into a logged
 * warning and an id of 0. Both stages are compiled before either result is checked, so one run
 * reports the errors of both.
 */
#include "platform/gl/GlProgram.h"

#include "engine/Log.h"

namespace Gl {

namespace {
// The dialect WebGL2 takes, and a desktop ES 3.0 context (or a core one with ES3 compatibility).
constexpr const char* VersionLine = "#version 300 es\n";
constexpr const char* PrecisionLine = "precision highp float;\n";
}  // namespace

GLuint GlProgram::Compile(GLenum stage, const char* body) {
    GLuint shader = glCreateShader(stage);
    // GLSL ES wants the version line before anything else, so a body must not bring its own. Line
    // numbers in the log count these two lines too.
    const char* parts[] = {VersionLine, PrecisionLine, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Engine::Log::Warn("shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GlProgram::GlProgram(const char* vertexBody, const char* fragmentBody) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexBody);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (vertex == 0 || fragment == 0) {
        // GL ignores a delete of 0, so the stage that did compile is freed without asking which
        // one failed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Engine::Log::Warn("shaders do not link: %s", log);
        glDeleteProgram(program);
        // Back to 0, so Valid() is false and the destructor does not delete the program again.
        program = 0;
    }
}

GlProgram::~GlProgram() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

}  // namespace Gl
