#pragma once

#include "engine/Engine.h"

// Keeps its object at a fixed offset along z from a target, on the track's centre line.
// The recycling trigger rides this way behind the ball.
class FollowBehind final : public Engine::Component {
public:
    Engine::GameObject* target = nullptr;
    float zOffset = -8.0f;

protected:
    void OnFrame() override;
};
