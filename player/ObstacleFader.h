#pragma once

#include "engine/Engine.h"

// On the camera: an obstacle standing between it and the ball turns half see-through while it
// hides the ball, so a passed box never covers the gap the ball is heading for.
class ObstacleFader final : public Engine::Component {
public:
    Engine::GameObject* ball = nullptr;
    // The obstacles' shared material: the renderers drawn with it are the ones that may fade.
    const Engine::Material* obstacleMaterial = nullptr;
    float fadedAlpha = 0.5f;
    // The ball's radius: an obstacle beyond the ball's near side hides nothing.
    float ballRadius = 0.5f;

    bool Hides(const Engine::MeshRenderer& renderer) const;

protected:
    void OnFrame() override;
};
