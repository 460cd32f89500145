/*
 * Each frame a ray straight down from the ball finds the surface, and the owner is placed there
 * and scaled by the ball's height. Hiding switches off the children's renderers, not the owner, so
 * OnFrame keeps running and can show them again.
 */
#include "player/BallShadow.h"

#include <algorithm>

namespace {
// Just above the surface, so the shadow never fights the ground for the same depth.
constexpr float Lift = 0.01f;
constexpr float ReachBelow = 40.0f;
}  // namespace

void BallShadow::OnFrame() {
    if (ball == nullptr || !ball->ActiveInHierarchy() || (ballModel != nullptr && !ballModel->enabled)) {
        Show(false);
        return;
    }
    Engine::Vec3 from = ball->Position();
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(from, Engine::Vec3::Down(), ReachBelow, hit)) {
        Show(false);
        return;
    }
    Show(true);
    float height = std::max(0.0f, hit.distance - restingDepth);
    // A ball 2.5 above its rest gives 0.8; from 8.125 up the scale stays at 0.35.
    float scale = std::clamp(1.0f - height * 0.08f, 0.35f, 1.0f);
    Owner().SetPosition({from.x, hit.point.y + Lift, from.z});
    Owner().SetLocalScale({scale, 1.0f, scale});
}

void BallShadow::Show(bool shown) {
    for (Engine::GameObject* ring : Owner().Children()) {
        if (auto* renderer = ring->GetComponent<Engine::MeshRenderer>()) {
            renderer->enabled = shown;
        }
    }
}
