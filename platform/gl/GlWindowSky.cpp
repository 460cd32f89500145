/*
 * Fills the whole window with gradient rectangles in one draw call, writing the far plane's depth
 * along with the colour. Draw notes the window's size, empties the vertex list, gathers the game's
 * area and the bars around it, then uploads and draws them. AddGame and AddBar choose the
 * rectangles and their gradients, and AddArea turns each into two triangles with the size Draw has
 * noted, so they only make sense inside Draw. The depth function and the game's viewport are set
 * at the end for the world that follows.
 */
#include "platform/gl/GlWindowSky.h"

#include <algorithm>
#include <cstddef>

namespace Gl {

namespace {
// A z of 1 over a w of 1 lies on the far plane, so whatever is drawn nearer afterwards passes a
// less-than depth test.
constexpr const char* VertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

constexpr const char* FragmentShader = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

Engine::Rgba Mix(Engine::Rgba from, Engine::Rgba to, float share) {
    return {Engine::Math::Lerp(from.r, to.r, share), Engine::Math::Lerp(from.g, to.g, share),
            Engine::Math::Lerp(from.b, to.b, share), 1.0f};
}
}  // namespace

GlWindowSky::GlWindowSky() : program(VertexShader, FragmentShader) {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Room for the whole array is made once; Draw then replaces only the part it uses.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vertices)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

GlWindowSky::~GlWindowSky() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void GlWindowSky::AddArea(Area area, Engine::Rgba bottom, Engine::Rgba top, float gradientBottom,
                          float gradientHeight) {
    // Empty and inverted areas are dropped here, so callers need not check: with the game as wide
    // as the window, the left bar runs from 0 to 0 and adds nothing.
    if (area.x1 <= area.x0 || area.y1 <= area.y0 || vertexCount + CornersPerArea > static_cast<int>(vertices.size())) {
        return;
    }
    // With a gradient from 0 and 400 high, a y of 400 gives a share of 0.5 and a y of 100 gives
    // 0.125.
    auto colorAt = [&](float y) { return Mix(bottom, top, 0.5f * (y - gradientBottom) / gradientHeight); };
    Engine::Rgba low = colorAt(area.y0);
    Engine::Rgba high = colorAt(area.y1);
    auto corner = [&](float x, float y, Engine::Rgba c) {
        // From pixels to clip space: in a window 800 wide, an x of 200 becomes -0.5.
        vertices[static_cast<size_t>(vertexCount++)] = {{2.0f * x / windowWidth - 1.0f, 2.0f * y / windowHeight - 1.0f},
                                                        {c.r, c.g, c.b}};
    };
    corner(area.x0, area.y0, low);
    corner(area.x1, area.y0, low);
    corner(area.x1, area.y1, high);
    corner(area.x0, area.y0, low);
    corner(area.x1, area.y1, high);
    corner(area.x0, area.y1, high);
}

void GlWindowSky::AddGame(const Sky& sky) {
    auto x = static_cast<float>(sky.game.x - sky.window.x);
    auto y = static_cast<float>(sky.game.y - sky.window.y);
    // At least 1, as the height divides in AddArea.
    auto width = static_cast<float>(std::max(sky.game.width, 1));
    auto height = static_cast<float>(std::max(sky.game.height, 1));
    AddArea({x, y, x + width, y + height}, sky.bottom, sky.top, y, height);
}

// The foot below its top, the window's sky above it.
void GlWindowSky::AddBar(const Sky& sky, Area bar) {
    // A bar that ends below the foot's top, say 0 to 100 with a foot of 150, gets only the first
    // area: the second would run from 150 to 100 and is dropped. A foot of 0 skips the first,
    // which would divide by it.
    auto foot = static_cast<float>(sky.footHeight);
    if (foot > 0.0f) {
        AddArea({bar.x0, bar.y0, bar.x1, std::min(bar.y1, foot)}, sky.footBottom, sky.footTop, 0.0f, foot);
    }
    AddArea({bar.x0, std::max(bar.y0, foot), bar.x1, bar.y1}, sky.bottom, sky.top, 0.0f, windowHeight);
}

void GlWindowSky::Draw(const Sky& sky) {
    const LetterboxMapping::PixelViewport& window = sky.window;
    const LetterboxMapping::PixelViewport& game = sky.game;
    windowWidth = static_cast<float>(std::max(window.width, 1));
    windowHeight = static_cast<float>(std::max(window.height, 1));
    vertexCount = 0;
    AddGame(sky);
    auto left = static_cast<float>(game.x - window.x);
    auto bottom = static_cast<float>(game.y - window.y);
    float right = left + static_cast<float>(game.width);
    float top = bottom + static_cast<float>(game.height);
    // The side bars take the window's full height and the other two only the game's width, so the
    // corners are not painted twice.
    AddBar(sky, {0.0f, 0.0f, left, windowHeight});
    AddBar(sky, {right, 0.0f, windowWidth, windowHeight});
    AddBar(sky, {left, 0.0f, right, bottom});
    AddBar(sky, {left, top, right, windowHeight});

    glViewport(window.x, window.y, window.width, window.height);
    glScissor(window.x, window.y, window.width, window.height);
    // Depth is only written with the test on; every pixel passes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program.Id());
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(vertexCount) * sizeof(Vertex)),
                    vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    // The world's meshes need the nearer surface to win, so the test that passes everything must
    // not outlive the sky.
    glDepthFunc(GL_LESS);
    glViewport(game.x, game.y, game.width, game.height);
    glScissor(game.x, game.y, game.width, game.height);
}

}  // namespace Gl
