#include "platform/gl/GlRenderer.h"

#include <string_view>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "platform/gl/AdOverlay.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlCanvasRenderer.h"
#include "platform/gl/GlQuadRenderer.h"
#include "platform/gl/GlWorldRenderer.h"
#include "platform/gl/TextTextureCache.h"

namespace Gl {

namespace {
// Mesa's and the browsers' software rasterizers name themselves so.
bool RasterizesOnCpu() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name == nullptr) {
        return false;
    }
    std::string_view renderer(name);
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (renderer.find(software) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void SetArea(const LetterboxMapping::PixelViewport& area) {
    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
}
}  // namespace

GlRenderer::GlRenderer()
    : texts(std::make_unique<TextTextureCache>()),
      quads(std::make_unique<GlQuadRenderer>(texts->Atlas(), texts->WhiteU(), texts->WhiteV())),
      world(std::make_unique<GlWorldRenderer>(*quads, *texts)),
      canvas(std::make_unique<GlCanvasRenderer>(*quads, *texts)) {
    world->SetSoftwareRasterizer(RasterizesOnCpu());
}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Valid() const { return quads->Valid() && world->Valid(); }

void GlRenderer::SetEconomy(bool on) { world->SetEconomy(on); }

void GlRenderer::Render(Engine::Runtime& runtime, int drawableWidth, int drawableHeight,
                        LetterboxMapping::Strip bannerStrip) {
    quads->ResetCounters();
    world->ResetCounters();
    texts->BeginFrame();
    LetterboxMapping mapping(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight),
                             static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight()),
                             bannerStrip);
    viewport = mapping.Viewport();
    bool hasStrip = mapping.StripArea().height > 0.0f;
    stripViewport = hasStrip ? mapping.StripViewport() : LetterboxMapping::PixelViewport{0, 0, 0, 0};
    window = {0, 0, drawableWidth, drawableHeight};

    const Engine::Camera* camera = runtime.MainCamera();
    bool showsWorld = camera != nullptr && camera->IsActive();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    if (showsWorld && world->Economy()) {
        // The economical sky paints every pixel and lays the depth: the old contents need
        // neither a clear nor, on a tiled GPU, a load.
        constexpr GLenum Everything[] = {GL_COLOR, GL_DEPTH, GL_STENCIL};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, Everything);
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    SetArea(viewport);
    glDisable(GL_CULL_FACE);

    if (showsWorld) {
        bool bars = viewport.width < drawableWidth || viewport.height < drawableHeight;
        GlWorldRenderer::Sky sky = SkyFor(*camera, bars);
        // The economical world fills the bars with its own sky, behind it, in the same call.
        if (bars && !world->Economy()) {
            DrawBackdrop(sky);
            SetArea(viewport);
        }
        float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        world->Draw(runtime, *camera, aspect, sky);
    }
    pixelsPerVirtualPixel = static_cast<float>(viewport.height) / static_cast<float>(runtime.ScreenHeight());
    canvas->Draw(runtime, pixelsPerVirtualPixel);
    // Out before the game's own capture reads the canvas.
    quads->Flush();
    glDisable(GL_SCISSOR_TEST);
    stats.drawCalls = quads->DrawCalls() + world->DrawCalls();
}

// The bars beside the picture: the sky over the whole window, fading at the foot into a
// shade of the ground, with nothing of the game in them.
GlWorldRenderer::Sky GlRenderer::SkyFor(const Engine::Camera& camera, bool bars) const {
    GlWorldRenderer::Sky sky;
    sky.top = camera.backgroundTop;
    sky.bottom = camera.backgroundBottom;
    sky.game = viewport;
    sky.window = bars ? window : viewport;
    if (!bars || camera.backdropGround == nullptr) {
        return sky;
    }
    constexpr float FootShare = 0.45f;
    constexpr float Shade = 0.8f;
    Engine::Rgba ground = camera.backdropGround->color;
    sky.footBottom = {ground.r * Shade, ground.g * Shade, ground.b * Shade, 1.0f};
    // The sky's gradient reaches half way from its bottom to its top colour at its area's top:
    // the foot's top colour is set so it meets the sky there without a seam.
    float skyShare = FootShare * 0.5f;
    auto meet = [&](float bottomSky, float topSky, float foot) {
        return 2.0f * Engine::Math::Lerp(bottomSky, topSky, skyShare) - foot;
    };
    sky.footTop = {meet(sky.bottom.r, sky.top.r, sky.footBottom.r), meet(sky.bottom.g, sky.top.g, sky.footBottom.g),
                   meet(sky.bottom.b, sky.top.b, sky.footBottom.b), 1.0f};
    sky.footHeight = static_cast<int>(static_cast<float>(window.height) * FootShare);
    return sky;
}

// The plain way's bars: the window's sky, then the foot over it.
void GlRenderer::DrawBackdrop(const GlWorldRenderer::Sky& sky) {
    SetArea(window);
    world->DrawSky(sky.top, sky.bottom);
    if (sky.footHeight > 0) {
        SetArea({window.x, window.y, window.width, sky.footHeight});
        world->DrawSky(sky.footTop, sky.footBottom);
    }
}

void GlRenderer::RenderOverlay(double realSeconds) {
    if (overlay == nullptr) {
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    if (stripViewport.width > 0 && stripViewport.height > 0) {
        SetArea(stripViewport);
        overlay->DrawBanner(*quads, *texts, pixelsPerVirtualPixel);
        // A batch is drawn in the area it was made for.
        quads->Flush();
    }
    if (overlay->CardUp()) {
        SetArea(window);
        overlay->DrawBackdrop(*quads);
        quads->Flush();
        SetArea(viewport);
        overlay->DrawCard(*quads, *texts, pixelsPerVirtualPixel, realSeconds);
        quads->Flush();
    }
    glDisable(GL_SCISSOR_TEST);
    stats.drawCalls = quads->DrawCalls() + world->DrawCalls();
}

}  // namespace Gl
