#include "bot/SceneReader.h"

#include <algorithm>
#include <limits>

#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "player/PlayerController.h"
#include "track/EndPlatformController.h"
#include "track/ItemController.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"

namespace Bot {

namespace {

void ReadPlatforms(const GameManager& manager, TrackModel& track) {
    track.knownEndZ = -std::numeric_limits<float>::max();
    for (const PlatformController* platform : manager.PlatformPool()) {
        if (!platform->Owner().ActiveInHierarchy() || platform->grounds.empty()) {
            continue;
        }
        Engine::Bounds bounds = platform->grounds.front()->WorldBounds();
        track.ground.push_back({bounds.Min().z, bounds.Max().z});
        track.knownEndZ = std::max(track.knownEndZ, bounds.Max().z);
    }
}

void ReadFinish(const GameManager& manager, TrackModel& track) {
    const EndPlatformController* finish = manager.endPlatformControl;
    if (finish == nullptr || !finish->Owner().ActiveInHierarchy()) {
        return;
    }
    float groundZ = std::numeric_limits<float>::max();
    for (const Engine::GameObject* child : finish->Owner().Children()) {
        const Engine::BoxCollider* collider = child->GetComponent<Engine::BoxCollider>();
        if (collider == nullptr) {
            continue;
        }
        Engine::Bounds bounds = collider->WorldBounds();
        if (collider->CompareTag(Tags::EndWall)) {
            track.hasEndWall = true;
            track.endWallZ = bounds.Min().z;
        } else {
            groundZ = std::min(groundZ, bounds.Min().z);
        }
    }
    track.finishGroundZ = groundZ;
}

void ReadObstacles(const GameManager& manager, TrackModel& track) {
    for (const ObstacleController* obstacle : manager.ObstaclePool()) {
        const Engine::BoxCollider* collider = obstacle->Owner().GetComponent<Engine::BoxCollider>();
        if (!obstacle->Owner().ActiveInHierarchy() || collider == nullptr) {
            continue;
        }
        TrackModel::Obstacle model;
        model.box = collider->WorldBounds();
        model.undecided = !obstacle->HasDecided();
        model.sliding = obstacle->IsSliding();
        const ObstacleController::Slide& slide = obstacle->CurrentSlide();
        model.slide = {slide.from.x, slide.to.x, slide.curve, slide.legSeconds, slide.elapsed};
        track.obstacles.push_back(model);
    }
}

void ReadCoins(const GameManager& manager, TrackModel& track) {
    for (const ItemController* coin : manager.CoinPool()) {
        const Engine::BoxCollider* collider = coin->Owner().GetComponent<Engine::BoxCollider>();
        if (coin->Owner().ActiveInHierarchy() && collider != nullptr && !coin->IsFlying()) {
            track.coins.push_back({collider->WorldBounds().center});
        }
    }
}

}  // namespace

bool SceneReader::Read(TrackModel& track, BallModel& ball) {
    const GameManager* manager = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    track.ground.clear();
    track.obstacles.clear();
    track.coins.clear();
    track.hasEndWall = false;
    if (manager == nullptr || player == nullptr) {
        return false;
    }
    ReadPlatforms(*manager, track);
    ReadFinish(*manager, track);
    ReadObstacles(*manager, track);
    ReadCoins(*manager, track);
    ball = BallModel::Of(*player);
    return true;
}

}  // namespace Bot
