#include "platform/gl/GlQuadRenderer.h"

namespace Gl {

namespace {
constexpr const char* VertexShader = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uTransform;
out vec2 vUv;
void main() {
    vUv = vec2(aCorner.x, 1.0 - aCorner.y);
    gl_Position = uTransform * vec4(aCorner, 0.0, 1.0);
}
)";

constexpr const char* FragmentShader = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uUseTexture;
out vec4 fragColor;
void main() {
    vec4 texel = mix(vec4(1.0), texture(uTexture, vUv), uUseTexture);
    fragColor = uColor * texel;
}
)";

constexpr float Corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

GlQuadRenderer::GlQuadRenderer() : program(VertexShader, FragmentShader) {
    transformUniform = program.Uniform("uTransform");
    colorUniform = program.Uniform("uColor");
    useTextureUniform = program.Uniform("uUseTexture");
    textureUniform = program.Uniform("uTexture");
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof Corners, Corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

GlQuadRenderer::~GlQuadRenderer() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void GlQuadRenderer::Begin() {
    glUseProgram(program.Id());
    glBindVertexArray(vertexArray);
    glUniform1i(textureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlQuadRenderer::Draw(const Engine::Mat4& transform, Engine::Rgba color, GLuint texture) {
    glUniformMatrix4fv(transformUniform, 1, GL_FALSE, transform.m);
    glUniform4f(colorUniform, color.r, color.g, color.b, color.a);
    glUniform1f(useTextureUniform, texture != 0 ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls;
}

}  // namespace Gl
