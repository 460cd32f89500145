#pragma once

#include "engine/Math.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"

namespace Gl {

// Draws the unit square [0,1]^2 through a transform, in a colour, optionally textured with a
// top-down RGBA texture (which is why v is flipped). For the canvas and for world text.
class GlQuadRenderer {
public:
    GlQuadRenderer();
    ~GlQuadRenderer();
    GlQuadRenderer(const GlQuadRenderer&) = delete;
    GlQuadRenderer& operator=(const GlQuadRenderer&) = delete;

    bool Valid() const { return program.Valid(); }
    void Begin();
    // texture 0 draws the plain colour.
    void Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture);
    int DrawCalls() const { return drawCalls; }
    void ResetCounters() { drawCalls = 0; }

private:
    GlProgram program;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLint transformUniform = -1;
    GLint colorUniform = -1;
    GLint useTextureUniform = -1;
    GLint textureUniform = -1;
    int drawCalls = 0;
};

}  // namespace Gl
