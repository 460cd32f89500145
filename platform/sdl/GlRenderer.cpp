/*
 * Draws a frame in layers: black over the window, the backdrop in the bars, the sky and world in
 * the picture's area, then the canvas, with ads in a separate pass. Render works out the areas and
 * the pixel scale and keeps them in members, and RenderOverlay relies on them, so it has to follow
 * Render in the same frame. The quad renderer and text cache are shared by the world, canvas and
 * overlay drawing.
 */
#include "platform/sdl/GlRenderer.h"

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/GlCanvasRenderer.h"
#include "platform/sdl/GlQuadRenderer.h"
#include "platform/sdl/GlWorldRenderer.h"
#include "platform/sdl/TextTextureCache.h"

namespace Desktop {

// The world and canvas renderers are built from the quad renderer and text cache, so those two
// must exist first.
GlRenderer::GlRenderer()
    : quads(std::make_unique<GlQuadRenderer>()),
      texts(std::make_unique<TextTextureCache>()),
      world(std::make_unique<GlWorldRenderer>(*quads, *texts)),
      canvas(std::make_unique<GlCanvasRenderer>(*quads, *texts)) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Valid() const { return quads->Valid() && world->Valid(); }

namespace {
// The scissor follows the viewport because a viewport alone does not limit glClear.
void SetArea(const LetterboxMapping::PixelViewport& area) {
    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
}
}  // namespace

void GlRenderer::Render(Engine::Runtime& runtime, int drawableWidth, int drawableHeight,
                        LetterboxMapping::Strip bannerStrip) {
    quads->ResetCounters();
    world->ResetCounters();
    LetterboxMapping mapping(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight),
                             static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight()),
                             bannerStrip);
    viewport = mapping.Viewport();
    bool hasStrip = mapping.StripArea().height > 0.0f;
    // An empty area tells RenderOverlay that there is no banner to draw.
    stripViewport = hasStrip ? mapping.StripViewport() : LetterboxMapping::PixelViewport{0, 0, 0, 0};
    window = {0, 0, drawableWidth, drawableHeight};

    // glClear obeys the scissor, so it is off here to blacken the whole window, bars and strip
    // included.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    SetArea(viewport);
    // The z flip in the view matrix reverses the winding, and flat shading is two-sided anyway.
    glDisable(GL_CULL_FACE);

    const Engine::Camera* camera = runtime.MainCamera();
    // Without an active camera the sky and world are left out, but the canvas is still drawn, over
    // black.
    if (camera != nullptr && camera->IsActive()) {
        if (viewport.width < drawableWidth || viewport.height < drawableHeight) {
            DrawBackdrop(*camera);
            // DrawBackdrop leaves the area on the window or its foot, so the picture's area is set
            // again before the world is drawn.
            SetArea(viewport);
        }
        float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        world->DrawSky(camera->backgroundTop, camera->backgroundBottom);
        world->Draw(runtime, *camera, aspect);
    }
    // Canvas and ads share this scale: a picture 1440 pixels high for a screen 960 high gives 1.5.
    pixelsPerVirtualPixel = static_cast<float>(viewport.height) / static_cast<float>(runtime.ScreenHeight());
    canvas->Draw(runtime, pixelsPerVirtualPixel);
    glDisable(GL_SCISSOR_TEST);
    stats.drawCalls = quads->DrawCalls() + world->DrawCalls();
}

// The bars beside the picture: the sky over the whole window, fading at the foot into a
// shade of the ground, with nothing of the game in them.
void GlRenderer::DrawBackdrop(const Engine::Camera& camera) {
    SetArea(window);
    world->DrawSky(camera.backgroundTop, camera.backgroundBottom);
    if (camera.backdropGround == nullptr) {
        return;
    }
    constexpr float FootShare = 0.45f;
    constexpr float Shade = 0.8f;
    Engine::Rgba ground = camera.backdropGround->color;
    Engine::Rgba bottom{ground.r * Shade, ground.g * Shade, ground.b * Shade, 1.0f};
    // The sky's gradient reaches half way from its bottom to its top colour at its area's top:
    // the foot's top colour is set so it meets the sky there without a seam.
    float skyShare = FootShare * 0.5f;
    // Half way between foot and top must equal the sky, so top is twice the sky less foot. With
    // bottomSky 0.8, topSky 0.4 and foot 0.4, the sky at share 0.225 is 0.71 and top is 1.02; half
    // way from 0.4 to 1.02 is 0.71 again. The result can thus pass 1.
    auto meet = [&](float bottomSky, float topSky, float foot) {
        return 2.0f * Engine::Math::Lerp(bottomSky, topSky, skyShare) - foot;
    };
    Engine::Rgba top{meet(camera.backgroundBottom.r, camera.backgroundTop.r, bottom.r),
                     meet(camera.backgroundBottom.g, camera.backgroundTop.g, bottom.g),
                     meet(camera.backgroundBottom.b, camera.backgroundTop.b, bottom.b), 1.0f};
    // GL counts y from the bottom, so this area is the lowest 45 percent of the window.
    SetArea({window.x, window.y, window.width, static_cast<int>(static_cast<float>(window.height) * FootShare)});
    world->DrawSky(top, bottom);
}

void GlRenderer::RenderOverlay(double realSeconds) {
    if (overlay == nullptr) {
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    if (stripViewport.width > 0 && stripViewport.height > 0) {
        SetArea(stripViewport);
        overlay->DrawBanner(*quads, *texts, pixelsPerVirtualPixel);
    }
    // The card comes after the banner, and its backdrop takes the whole window, strip included,
    // while the card itself keeps to the picture's area.
    if (overlay->CardUp()) {
        SetArea(window);
        overlay->DrawBackdrop(*quads);
        SetArea(viewport);
        overlay->DrawCard(*quads, *texts, pixelsPerVirtualPixel, realSeconds);
    }
    glDisable(GL_SCISSOR_TEST);
    // The counters have run on since Render reset them, so this replaces its figure with the total
    // for the game and the ads.
    stats.drawCalls = quads->DrawCalls() + world->DrawCalls();
}

}  // namespace Desktop
