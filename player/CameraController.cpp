/*
 * Three things write the camera's position: the follow step in OnFrame, the timed glide of Move
 * and the wobble of Shake. OnFirstFrame measures the offsets from the ball that OnFrame then
 * keeps, so both must stand at their starting places by then. Following stops outside the Playing
 * state, while a shake runs on.
 */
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
    // With a kept distance of 8 and a gap of 8.5 the target lies 0.5 ahead; its height works out
    // to the ball's y plus the starting offset.
    Owner().SetPosition(Engine::Math::SmoothDamp(c, target, velocity, smoothTime, Engine::Time::DeltaTime()));
}

void CameraController::Move(float time) { StartSequence(Moving(time)); }

Engine::Sequence CameraController::Moving(float time) {
    Engine::Vec3 start = Owner().Position();
    Engine::Vec3 end{0.0f, originalY, start.z};
    float t = 0.0f;
    while (t < time) {
        t += Engine::Time::DeltaTime();
        // The cap makes the last step land on the end, however far t overshoots.
        Owner().SetPosition(start + (end - start) * std::min(1.0f, t / time));
        co_await Engine::WaitFrame{};
    }
}

void CameraController::Shake(float seconds, float amplitude) {
    StopSequence(shaking);
    shaking = StartSequence(Shaking(seconds, amplitude));
}

// Two sines of unrelated rates instead of random draws: the run's random sequence stays as it was.
Engine::Sequence CameraController::Shaking(float seconds, float amplitude) {
    Engine::Vec3 applied;
    float t = 0.0f;
    while (t < seconds) {
        float fade = amplitude * (1.0f - t / seconds);
        Engine::Vec3 offset{fade * std::sin(t * 91.0f), fade * std::sin(t * 67.0f + 1.3f), 0.0f};
        // The last offset comes off before the new one goes on, so the follow step's movement in
        // between is kept and the wobble does not add up.
        Owner().SetPosition(Owner().Position() - applied + offset);
        applied = offset;
        co_await Engine::WaitFrame{};
        t += Engine::Time::RealDeltaTime();
    }
    Owner().SetPosition(Owner().Position() - applied);
}
