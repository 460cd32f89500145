/*
 * Turns each quad into six vertices, transformed on the CPU, so that quads with different
 * transforms and colours can share a draw call. Draw appends to the vertex list and Flush uploads,
 * draws and empties it. Begin discards what was not flushed, so a frame has to end with Flush.
 */
#include "platform/gl/GlQuadRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Gl {

namespace {
constexpr const char* VertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = aPosition;
}
)";

// Level 0 is all there is.
constexpr const char* FragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * textureLod(uTexture, vUv, 0.0);
}
)";

constexpr int CornersPerQuad = 6;
constexpr float Corners[CornersPerQuad][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
constexpr size_t ReservedQuads = 512;
}  // namespace

GlQuadRenderer::GlQuadRenderer(GLuint whiteTexture, float whiteU, float whiteV)
    : program(VertexShader, FragmentShader), plainTexture(whiteTexture), plainU(whiteU), plainV(whiteV) {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The pointer call records the buffer bound at that moment in the vertex array, so both are
    // bound before this runs.
    auto attribute = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 4, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    glBindVertexArray(0);
    vertices.reserve(ReservedQuads * CornersPerQuad);
    if (program.Valid()) {
        glUseProgram(program.Id());
        // The program keeps this value, so it is set once; unit 0 is the one Flush binds the
        // texture to.
        glUniform1i(program.Uniform("uTexture"), 0);
    }
}

GlQuadRenderer::~GlQuadRenderer() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void GlQuadRenderer::Begin() { vertices.clear(); }

void GlQuadRenderer::Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture, const UvRect& area) {
    UvRect uv = area;
    if (texture == 0) {
        texture = plainTexture;
        // With no extent, the area gives all six corners the same texel.
        uv = {plainU, plainV, plainU, plainV};
    }
    if (texture != batchTexture) {
        // Before batchTexture changes, because Flush binds it for the quads already waiting.
        Flush();
        batchTexture = texture;
    }
    const float* m = transform.m;
    for (const auto& corner : Corners) {
        float x = corner[0];
        float y = corner[1];
        // The matrix is column-major and the corner is (x, y, 0, 1), so the third column drops
        // out. With v0 = 0.25 and v1 = 0.75, the corner y = 0 gets 0.75 and y = 1 gets 0.25.
        Vertex vertex{{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14],
                       m[3] * x + m[7] * y + m[15]},
                      {uv.u0 + (uv.u1 - uv.u0) * x, uv.v0 + (uv.v1 - uv.v0) * (1.0f - y)},
                      {color.r, color.g, color.b, color.a}};
        vertices.push_back(vertex);
    }
}

void GlQuadRenderer::Flush() {
    if (vertices.empty()) {
        return;
    }
    glUseProgram(program.Id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    if (bytes > vertexCapacity) {
        // At least doubles, so slowly growing batches seldom reallocate. A vertex is 40 bytes and
        // a quad 240: with room for 100 quads (24000), a batch of 101 (24240) grows it to 48000.
        vertexCapacity = std::max<GLsizeiptr>(bytes, 2 * vertexCapacity);
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls;
    vertices.clear();
}

}  // namespace Gl
