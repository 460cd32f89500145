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
    float distance = RangeBetween(obstacleZScale, zGroundSize * 0.5f - obstacle->GetSize().z * 0.5f);
    // Alternating directions keep the obstacles of one platform from lining up across it.
    Engine::Vec3 dir = previousDir == Engine::Vec3::Zero() ? DrawDirection() : Opposite(previousDir);
    previousDir = dir;
    object.SetPosition(object.Position() + dir * distance);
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
    obstacleNumber = static_cast<int>(listGroundPos.size());
    previousDir = Engine::Vec3::Zero();
    // Each phase tries once per piece still free when it begins; a placement costs a frame.
    for (; obstacleNumber > 0; --obstacleNumber) {
        if (TryPlaceObstacle(obstacleFrequency, obstacleZScale)) {
            co_await Engine::WaitFrame{};
        }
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
