/*
 * Each frame tests the renderers that share the obstacle material against the line from the owner
 * to the ball, and changes the alpha on a renderer's own copy, so the shared material stays as it
 * is.
 */
#include "player/ObstacleFader.h"

#include "engine/Runtime.h"

bool ObstacleFader::Hides(const Engine::MeshRenderer& renderer) const {
    Engine::Vec3 eye = Owner().Position();
    Engine::Vec3 toBall = ball->Position() - eye;
    float distance = toBall.Length();
    if (distance <= ballRadius) {
        return false;
    }
    float entry = renderer.WorldBounds().RayEntryDistance(eye, toBall / distance);
    // With the ball 10 away and a radius of 0.5, a box entered at 9 hides it and one entered at
    // 9.5 does not.
    return entry >= 0.0f && entry < distance - ballRadius;
}

void ObstacleFader::OnFrame() {
    if (ball == nullptr || obstacleMaterial == nullptr) {
        return;
    }
    for (Engine::MeshRenderer* renderer : Engine::Runtime::Current().Renderables().meshRenderers) {
        if (renderer->SharedMaterial() != obstacleMaterial) {
            continue;
        }
        bool fade = renderer->IsActive() && renderer->enabled && Hides(*renderer);
        bool faded = renderer->DrawMaterial() != renderer->SharedMaterial();
        // An obstacle that has never faded is left without a copy; one that has goes on, so its
        // alpha can be restored.
        if (!fade && !faded) {
            continue;
        }
        // A renderer's own copy, made the first time it fades, follows the band's colour.
        Engine::Rgba color = obstacleMaterial->color;
        color.a = fade ? fadedAlpha : obstacleMaterial->color.a;
        renderer->OwnMaterial().color = color;
    }
}
