#pragma once

#include <memory>

#include "platform/gl/GlWorldRenderer.h"
#include "platform/gl/LetterboxMapping.h"

namespace Engine {
class Camera;
class Runtime;
}

namespace Gl {

class GlQuadRenderer;
class TextTextureCache;
class GlCanvasRenderer;
class AdOverlay;

// One frame of the game into the current GL context: black bars, then inside the letter-box
// the sky, the world and the UI canvas on top; then, apart, the ads over it: the banner in the
// strip the letter-box keeps free for it, and a card over the whole window. Needs a current
// OpenGL ES 3.0 (or WebGL2) context.
class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Valid() const;
    // On by default: the world culled and ordered to shade few pixels twice (GlWorldRenderer).
    void SetEconomy(bool on);
    // The game alone, fitted beside `bannerStrip`.
    void Render(Engine::Runtime& runtime, int drawableWidth, int drawableHeight, LetterboxMapping::Strip bannerStrip);
    // The ads a player sees, after the game of the same frame.
    void RenderOverlay(double realSeconds);
    const Stats& LastStats() const { return stats; }
    void SetOverlay(AdOverlay* adOverlay) { overlay = adOverlay; }
    // The game's canvas in the frame drawn last.
    const LetterboxMapping::PixelViewport& LastViewport() const { return viewport; }

private:
    GlWorldRenderer::Sky SkyFor(const Engine::Camera& camera, bool bars) const;
    void DrawBackdrop(const GlWorldRenderer::Sky& sky);

    std::unique_ptr<TextTextureCache> texts;
    std::unique_ptr<GlQuadRenderer> quads;
    std::unique_ptr<GlWorldRenderer> world;
    std::unique_ptr<GlCanvasRenderer> canvas;
    AdOverlay* overlay = nullptr;
    Stats stats;
    LetterboxMapping::PixelViewport viewport;
    LetterboxMapping::PixelViewport stripViewport;
    LetterboxMapping::PixelViewport window;
    float pixelsPerVirtualPixel = 1.0f;
};

}  // namespace Gl
