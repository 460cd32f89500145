#pragma once

#include <array>
#include <vector>

#include "engine/Math.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"

namespace Gl {

// Draws the unit square [0,1]^2 through a transform, in a colour, optionally textured with a
// top-down RGBA texture (which is why v is flipped). For the canvas and for world text. Quads
// are batched: they go out in one call when the batch is flushed, or when a quad needs a
// texture beyond the ones a call can bind, in the order they were given.
class GlQuadRenderer {
public:
    static constexpr int TexturesPerCall = 8;

    GlQuadRenderer();
    ~GlQuadRenderer();
    GlQuadRenderer(const GlQuadRenderer&) = delete;
    GlQuadRenderer& operator=(const GlQuadRenderer&) = delete;

    bool Valid() const { return program.Valid(); }
    void Begin();
    // texture 0 draws the plain colour.
    void Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture);
    // Sends what is batched; call before changing the GL state the quads are drawn with.
    void Flush();
    int DrawCalls() const { return drawCalls; }
    void ResetCounters() { drawCalls = 0; }

private:
    struct Vertex {
        float position[4];
        float uv[2];
        float color[4];
        float slot;
    };

    float SlotFor(GLuint texture);

    GlProgram program;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLsizeiptr vertexCapacity = 0;
    std::vector<Vertex> vertices;
    std::array<GLuint, TexturesPerCall> textures{};
    int textureCount = 0;
    int drawCalls = 0;
};

}  // namespace Gl
