#include "player/CameraController.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "player/PlayerController.h"

void CameraController::OnFirstFrame() {
    Engine::Vec3 c = Owner().Position();
    Engine::Vec3 b = PlayerController::Instance()->Owner().Position();
    originalZDistance = std::fabs(std::fabs(c.z) - std::fabs(b.z));
    originalY = c.y;
    originalYDistance = c.y - b.y;
}

void CameraController::OnFrame() {
    if (GameManager::Instance()->GetGameState() != GameState::Playing) {
        return;
    }
    Engine::Vec3 c = Owner().Position();
    Engine::Vec3 b = PlayerController::Instance()->Owner().Position();
    // Along z the camera only ever moves forward, by the gap to the kept distance.
    Engine::Vec3 target = c + Engine::Vec3{b.x - c.x, originalYDistance - (c.y - b.y),
                                           std::fabs(originalZDistance - std::fabs(b.z - c.z))};
    Owner().SetPosition(Engine::Math::SmoothDamp(c, target, velocity, smoothTime, Engine::Time::DeltaTime()));
}

void CameraController::Move(float time) { StartSequence(Moving(time)); }

Engine::Sequence CameraController::Moving(float time) {
    Engine::Vec3 start = Owner().Position();
    Engine::Vec3 end{0.0f, originalY, start.z};
    float t = 0.0f;
    while (t < time) {
        t += Engine::Time::DeltaTime();
        Owner().SetPosition(start + (end - start) * std::min(1.0f, t / time));
        co_await Engine::WaitFrame{};
    }
}
