#pragma once

#include <array>

#include "engine/Math.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/LetterboxMapping.h"

namespace Gl {

// The economical sky, drawn first over the whole window in place of a clear: it
// paints every pixel once and lays the far plane's depth under the world, so
// the frame needs no clear pass over its colour and depth (on a software
// rasterizer each such pass over a large window costs as much as drawing the
// world). The sky's gradient fills the game's viewport and, in the bars beside
// it, the sky carries on over the whole window with a foot of the ground's
// shade at its bottom. Every gradient is linear in height, so rectangles with
// their corners' colours give it exactly and a pixel only takes an interpolated
// colour.
class GlWindowSky {
public:
    // Each gradient reaches half way from its bottom to its top colour at its
    // area's top.
    struct Sky {
        Engine::Rgba top;
        Engine::Rgba bottom;
        LetterboxMapping::PixelViewport game;
        LetterboxMapping::PixelViewport window;
        int footHeight = 0;
        Engine::Rgba footTop;
        Engine::Rgba footBottom;
    };

    GlWindowSky();
    ~GlWindowSky();
    GlWindowSky(const GlWindowSky&) = delete;
    GlWindowSky& operator=(const GlWindowSky&) = delete;

    bool Valid() const { return program.Valid(); }
    // Over the whole window, colour and depth; leaves the game's viewport set.
    void Draw(const Sky& sky);

private:
    struct Vertex {
        float position[2];
        float color[3];
    };
    // A rectangle in the window's pixels, its colour from its height.
    struct Area {
        float x0;
        float y0;
        float x1;
        float y1;
    };
    // The game's area, and four bars around it each cut at the foot's top.
    static constexpr int MostAreas = 9;
    static constexpr int CornersPerArea = 6;

    void AddGame(const Sky& sky);
    void AddBar(const Sky& sky, Area bar);
    void AddArea(Area area, Engine::Rgba bottom, Engine::Rgba top, float gradientBottom, float gradientHeight);

    GlProgram program;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    std::array<Vertex, MostAreas * CornersPerArea> vertices{};
    int vertexCount = 0;
    float windowWidth = 1.0f;
    float windowHeight = 1.0f;
};

}  // namespace Gl
