#pragma once

#include <vector>

#include "engine/Engine.h"

class GameManager;
class ItemController;
class ObstacleController;

// One platform of the track: a row of ground pieces, one per lane. A platform with content
// fills itself with obstacles, then coins, then magnets, at most one object per frame.
class PlatformController final : public Engine::Component {
public:
    std::vector<Engine::MeshRenderer*> grounds;

    // Starts the filling; its first object is placed inside this call.
    void HandlePlatform(float obstacleFrequency, float coinFrequency, float magnetFrequency, float obstacleZScale);

    // A gap follows: obstacles whose far end comes within `length` of the platform's end are
    // taken off, now and as the filling goes on.
    void KeepEndClear(float length);

    // What the last HandlePlatform asked for, for tools and tests.
    struct Request {
        float obstacleFrequency = 0.0f;
        float coinFrequency = 0.0f;
        float magnetFrequency = 0.0f;
        float obstacleZScale = 0.0f;
        bool filled = false;
    };
    const Request& LastRequest() const { return lastRequest; }
    bool IsFilling() const { return filling.IsRunning(); }

    // Frames for `count` platforms filling at once, made ahead (at a load).
    void ReadyFillingFrames(size_t count) {
        Engine::ReadySequenceFrames(count, [this] { return HandlingPlatform(0.0f, 0.0f, 0.0f, 1.0f); });
    }

protected:
    std::unique_ptr<Engine::Component> CopyForInstance() const override { return CopyOf(*this); }
    void RemapParts(const Engine::PartMap& parts) override {
        for (Engine::MeshRenderer*& ground : grounds) {
            ground = parts.Map(ground);
        }
    }
    void OnActivate() override {
        lastRequest = {};
        endClear = 0.0f;
        placed.clear();
    }

private:
    Engine::Sequence HandlingPlatform(float obstacleFrequency, float coinFrequency, float magnetFrequency,
                                      float obstacleZScale);
    size_t DrawFreeGround();
    bool CoversClearEnd(ObstacleController& obstacle) const;
    // One trial each: false when the frequency test failed and nothing was placed.
    bool TryPlaceObstacle(float obstacleFrequency, float obstacleZScale);
    bool TryPlaceItem(float frequency, ItemController* (GameManager::*create)(Engine::Vec3));

    Request lastRequest;
    Engine::SequenceHandle filling;
    // The filling's state between frames; kept as members so reuse costs no allocation.
    std::vector<Engine::Vec3> listGroundPos;
    float zGroundSize = 0.0f;
    int obstacleNumber = 0;
    Engine::Vec3 previousDir;
    int coinNumber = 0;
    int magnetNumber = 0;
    // The obstacles this filling placed (at most one a piece), and the end kept clear.
    std::vector<ObstacleController*> placed;
    float endClear = 0.0f;
    float endZ = 0.0f;
    // On a tight track, the piece kept free of obstacles while they are placed.
    bool tightTrack = false;
    bool keepsLaneFree = false;
    size_t freeIndex = 0;
    Engine::Vec3 freeGround;
};
