#pragma once

#include "engine/Engine.h"

// Follows the ball while the run is playing: centred sideways, at the height and distance
// behind that the scene set up, smoothing every move.
class CameraController final : public Engine::Component {
public:
    float smoothTime = 0.1f;

    void Move(float time);
    // A small decaying wobble, timed in real time.
    void Shake(float seconds, float amplitude);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Engine::Sequence Moving(float time);
    Engine::Sequence Shaking(float seconds, float amplitude);

    Engine::Vec3 velocity;
    float originalZDistance = 0.0f;
    float originalYDistance = 0.0f;
    float originalY = 0.0f;
    Engine::SequenceHandle shaking;
};
