#include "platform/gl/GlQuadRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace Gl {

namespace {
constexpr const char* VertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(floor(aSlot + 0.5));
    gl_Position = aPosition;
}
)";

// A sampler array takes only constant indices here, hence the chain; level 0 is all there is.
constexpr const char* FragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTextures[8];
out vec4 fragColor;
vec4 Texel() {
    if (vSlot == 0) return textureLod(uTextures[0], vUv, 0.0);
    if (vSlot == 1) return textureLod(uTextures[1], vUv, 0.0);
    if (vSlot == 2) return textureLod(uTextures[2], vUv, 0.0);
    if (vSlot == 3) return textureLod(uTextures[3], vUv, 0.0);
    if (vSlot == 4) return textureLod(uTextures[4], vUv, 0.0);
    if (vSlot == 5) return textureLod(uTextures[5], vUv, 0.0);
    if (vSlot == 6) return textureLod(uTextures[6], vUv, 0.0);
    if (vSlot == 7) return textureLod(uTextures[7], vUv, 0.0);
    return vec4(1.0);
}
void main() {
    fragColor = vColor * Texel();
}
)";

constexpr float PlainSlot = -1.0f;
constexpr int CornersPerQuad = 6;
constexpr float Corners[CornersPerQuad][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
constexpr size_t ReservedQuads = 512;
}  // namespace

GlQuadRenderer::GlQuadRenderer() : program(VertexShader, FragmentShader) {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    auto attribute = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 4, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 1, offsetof(Vertex, slot));
    glBindVertexArray(0);
    vertices.reserve(ReservedQuads * CornersPerQuad);
    if (program.Valid()) {
        glUseProgram(program.Id());
        for (int unit = 0; unit < TexturesPerCall; ++unit) {
            glUniform1i(program.Uniform(("uTextures[" + std::to_string(unit) + "]").c_str()), unit);
        }
    }
}

GlQuadRenderer::~GlQuadRenderer() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void GlQuadRenderer::Begin() {
    vertices.clear();
    textureCount = 0;
}

float GlQuadRenderer::SlotFor(GLuint texture) {
    if (texture == 0) {
        return PlainSlot;
    }
    auto used = textures.begin() + textureCount;
    auto found = std::find(textures.begin(), used, texture);
    if (found != used) {
        return static_cast<float>(found - textures.begin());
    }
    if (textureCount == TexturesPerCall) {
        Flush();
    }
    textures[static_cast<size_t>(textureCount)] = texture;
    return static_cast<float>(textureCount++);
}

void GlQuadRenderer::Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture) {
    float slot = SlotFor(texture);
    const float* m = transform.m;
    for (const auto& corner : Corners) {
        float x = corner[0];
        float y = corner[1];
        Vertex vertex{{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14],
                       m[3] * x + m[7] * y + m[15]},
                      {x, 1.0f - y},
                      {color.r, color.g, color.b, color.a},
                      slot};
        vertices.push_back(vertex);
    }
}

void GlQuadRenderer::Flush() {
    if (vertices.empty()) {
        textureCount = 0;
        return;
    }
    glUseProgram(program.Id());
    for (int unit = 0; unit < textureCount; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(unit)]);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    if (bytes > vertexCapacity) {
        vertexCapacity = std::max<GLsizeiptr>(bytes, 2 * vertexCapacity);
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls;
    vertices.clear();
    textureCount = 0;
}

}  // namespace Gl
