#include "track/PlatformController.h"

#include <algorithm>

#include "engine/Log.h"
#include "flow/GameManager.h"
#include "track/ItemController.h"
#include "track/ObstacleController.h"

void PlatformController::HandlePlatform(float obstacleFrequency, float coinFrequency, float magnetFrequency,
                                        float obstacleZScale) {
    lastRequest = {obstacleFrequency, coinFrequency, magnetFrequency, obstacleZScale, true};
    // One filling at a time: the state below belongs to it.
    StopSequence(filling);
    filling = StartSequence(HandlingPlatform(obstacleFrequency, coinFrequency, magnetFrequency, obstacleZScale));
}

namespace {
// A value between the two bounds, whichever is larger.
float RangeBetween(float a, float b) { return Engine::Random::Range(std::min(a, b), std::max(a, b)); }

Engine::Vec3 DrawDirection() { return Engine::Random::Value() <= 0.5f ? Engine::Vec3::Forward() : -Engine::Vec3::Forward(); }

Engine::Vec3 Opposite(Engine::Vec3 dir) { return dir == Engine::Vec3::Forward() ? -Engine::Vec3::Forward() : Engine::Vec3::Forward(); }
}  // namespace

bool PlatformController::CoversClearEnd(ObstacleController& obstacle) const {
    const Engine::GameObject& object = obstacle.Owner();
    return endClear > 0.0f && object.ActiveInHierarchy() &&
           object.Position().z + obstacle.GetSize().z * 0.5f > endZ - endClear;
}

void PlatformController::KeepEndClear(float length) {
    endClear = length;
    for (ObstacleController* obstacle : placed) {
        if (CoversClearEnd(*obstacle)) {
            obstacle->Owner().SetActive(false);
        }
    }
}

size_t PlatformController::DrawFreeGround() {
    return static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(listGroundPos.size())));
}

bool PlatformController::TryPlaceObstacle(float obstacleFrequency, float obstacleZScale) {
    if (!(Engine::Random::Value() <= obstacleFrequency)) {
        return false;
    }
    size_t index = DrawFreeGround();
    ObstacleController* obstacle = GameManager::Instance()->CreateObstacle(listGroundPos[index]);
    Engine::GameObject& object = obstacle->Owner();
    object.SetLocalScale({1.0f, 1.0f, obstacleZScale});
    // On a tight track an obstacle longer than the scale leaves room for stays on its piece: one
    // hanging over the platform's end would stand at the edge of a gap that may follow.
    float onPiece = zGroundSize * 0.5f - obstacle->GetSize().z * 0.5f;
    float distance = RangeBetween(obstacleZScale, onPiece);
    if (tightTrack) {
        distance = std::min(distance, std::max(0.0f, onPiece));
    }
    // Alternating directions keep the obstacles of one platform from lining up across it.
    Engine::Vec3 dir = previousDir == Engine::Vec3::Zero() ? DrawDirection() : Opposite(previousDir);
    previousDir = dir;
    object.SetPosition(object.Position() + dir * distance);
    if (keepsLaneFree) {
        obstacle->KeepOutOfLane(freeGround.x);
    }
    if (CoversClearEnd(*obstacle)) {
        object.SetActive(false);
    } else {
        placed.push_back(obstacle);
    }
    listGroundPos.erase(listGroundPos.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool PlatformController::TryPlaceItem(float frequency, ItemController* (GameManager::*create)(Engine::Vec3)) {
    if (!(Engine::Random::Value() < frequency)) {
        return false;
    }
    size_t index = DrawFreeGround();
    ItemController* item = (GameManager::Instance()->*create)(listGroundPos[index] + Engine::Vec3::Up() * 0.2f);
    float distance = Engine::Random::Range(0.0f, zGroundSize * 0.5f - item->GetSize().z * 0.5f);
    Engine::Vec3 dir = DrawDirection();
    item->Owner().SetPosition(item->Owner().Position() + dir * distance);
    listGroundPos.erase(listGroundPos.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

Engine::Sequence PlatformController::HandlingPlatform(float obstacleFrequency, float coinFrequency,
                                                      float magnetFrequency, float obstacleZScale) {
    // A platform without ground pieces has nowhere to put anything (and no piece to measure).
    if (grounds.empty()) {
        Engine::Log::WarnOnce("platform-no-grounds", "a platform has no ground pieces; it stays empty");
        co_return;
    }
    listGroundPos.clear();
    for (const Engine::MeshRenderer* ground : grounds) {
        listGroundPos.push_back(ground->Owner().Position());
    }
    zGroundSize = grounds.front()->WorldBounds().size.z;
    endZ = grounds.front()->WorldBounds().Max().z;
    placed.clear();
    placed.reserve(listGroundPos.size());
    obstacleNumber = static_cast<int>(listGroundPos.size());
    previousDir = Engine::Vec3::Zero();
    // Each phase tries once per piece still free when it begins; a placement costs a frame.
    // On a tight track a full row, some of it sliding, leaves no time to step through it or to
    // come down between its obstacles after a jump: one lane, drawn, is left without an obstacle
    // and none slides into it.
    tightTrack = GameManager::Instance()->TrackIsTight();
    keepsLaneFree = tightTrack && listGroundPos.size() > 1;
    if (keepsLaneFree) {
        freeIndex = DrawFreeGround();
        freeGround = listGroundPos[freeIndex];
        listGroundPos.erase(listGroundPos.begin() + static_cast<std::ptrdiff_t>(freeIndex));
        obstacleNumber = static_cast<int>(listGroundPos.size());
    }
    for (; obstacleNumber > 0; --obstacleNumber) {
        if (TryPlaceObstacle(obstacleFrequency, obstacleZScale)) {
            co_await Engine::WaitFrame{};
        }
    }
    if (keepsLaneFree) {
        size_t at = std::min(freeIndex, listGroundPos.size());
        listGroundPos.insert(listGroundPos.begin() + static_cast<std::ptrdiff_t>(at), freeGround);
    }
    for (coinNumber = static_cast<int>(listGroundPos.size()); coinNumber > 0; --coinNumber) {
        if (TryPlaceItem(coinFrequency, &GameManager::CreateCoin)) {
            co_await Engine::WaitFrame{};
        }
    }
    for (magnetNumber = static_cast<int>(listGroundPos.size()); magnetNumber > 0; --magnetNumber) {
        if (TryPlaceItem(magnetFrequency, &GameManager::CreateMagnet)) {
            co_await Engine::WaitFrame{};
        }
    }
}
