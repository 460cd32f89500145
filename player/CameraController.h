#pragma once

#include "engine/Engine.h"

// Follows the ball while the run is playing: centred sideways, at the height and distance
// behind that the scene set up, smoothing every move.
class CameraController final : public Engine::Component {
public:
    float smoothTime = 0.1f;

    void Move(float time);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Engine::Sequence Moving(float time);

    Engine::Vec3 velocity;
    float originalZDistance = 0.0f;
    float originalYDistance = 0.0f;
    float originalY = 0.0f;
};
