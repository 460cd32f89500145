#pragma once

#include <vector>

#include "engine/Math.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"

namespace Gl {

// A rectangle of a texture in its coordinates, top-down (v 0 is the top row).
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

// Draws the unit square [0,1]^2 through a transform, in a colour, textured with an area of a
// top-down RGBA texture (which is why v is flipped). For the canvas and for world text. Quads
// are batched: they go out in one call when the batch is flushed, or when a quad needs another
// texture than the batch's, in the order they were given. A pixel samples one texture once:
// on a software rasterizer a choice between several costs every one of them, so the texts
// share an atlas and the plain quads take a white texel of it.
class GlQuadRenderer {
public:
    // Plain quads take their white from a white texel of a texture the texts use, so they
    // share its batches.
    GlQuadRenderer(GLuint whiteTexture, float whiteU, float whiteV);
    ~GlQuadRenderer();
    GlQuadRenderer(const GlQuadRenderer&) = delete;
    GlQuadRenderer& operator=(const GlQuadRenderer&) = delete;

    bool Valid() const { return program.Valid(); }
    void Begin();
    // texture 0 draws the plain colour.
    void Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture, const UvRect& area = {});
    // Sends what is batched; call before changing the GL state the quads are drawn with.
    void Flush();
    int DrawCalls() const { return drawCalls; }
    void ResetCounters() { drawCalls = 0; }

private:
    struct Vertex {
        float position[4];
        float uv[2];
        float color[4];
    };

    GlProgram program;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLsizeiptr vertexCapacity = 0;
    std::vector<Vertex> vertices;
    GLuint plainTexture;
    float plainU;
    float plainV;
    GLuint batchTexture = 0;
    int drawCalls = 0;
};

}  // namespace Gl
