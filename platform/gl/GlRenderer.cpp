#include "platform/gl/GlRenderer.h"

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

GlRenderer::GlRenderer()
    : quads(std::make_unique<GlQuadRenderer>()),
      texts(std::make_unique<TextTextureCache>()),
      world(std::make_unique<GlWorldRenderer>(*quads, *texts)),
      canvas(std::make_unique<GlCanvasRenderer>(*quads, *texts)) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Valid() const { return quads->Valid() && world->Valid(); }

void GlRenderer::SetEconomy(bool on) { world->SetEconomy(on); }

void GlRenderer::Render(Engine::Runtime& runtime, int drawableWidth, int drawableHeight) {
    quads->ResetCounters();
    world->ResetCounters();
    LetterboxMapping mapping(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight),
                             static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight()));
    viewport = mapping.Viewport();

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_CULL_FACE);

    const Engine::Camera* camera = runtime.MainCamera();
    if (camera != nullptr && camera->IsActive()) {
        float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        world->Draw(runtime, *camera, aspect);
    }
    float pixelsPerCanvasPixel = static_cast<float>(viewport.height) / static_cast<float>(runtime.ScreenHeight());
    canvas->Draw(runtime, pixelsPerCanvasPixel);
    if (overlay != nullptr) {
        overlay->Draw(*quads, *texts, pixelsPerCanvasPixel, Engine::Time::RealTime());
    }
    // The canvas and the overlay share one batch of quads, in their order.
    quads->Flush();
    glDisable(GL_SCISSOR_TEST);
    stats.drawCalls = quads->DrawCalls() + world->DrawCalls();
}

}  // namespace Gl
