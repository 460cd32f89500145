#pragma once

#include <vector>

#include "engine/Engine.h"

// One platform of the track: three ground pieces, one per lane.
class PlatformController final : public Engine::Component {
public:
    std::vector<Engine::MeshRenderer*> grounds;

    // Fills the platform with obstacles, coins and magnets.
    // CALL SITE (track content): starts the filling sequence `HandlingPlatform` with these four
    // values; until the obstacle and item classes land it keeps them and places nothing, which
    // is what the filling does with frequencies of 0.
    void HandlePlatform(float obstacleFrequency, float coinFrequency, float magnetFrequency, float obstacleZScale);

    // What the last HandlePlatform asked for, for tools and tests.
    struct Request {
        float obstacleFrequency = 0.0f;
        float coinFrequency = 0.0f;
        float magnetFrequency = 0.0f;
        float obstacleZScale = 0.0f;
        bool filled = false;
    };
    const Request& LastRequest() const { return lastRequest; }

protected:
    void OnActivate() override { lastRequest = {}; }

private:
    Request lastRequest;
};
