/*
 * Runs one sequence per activation that decides whether the obstacle slides, then carries it back
 * and forth between two lanes. Each way of standing still sets hasDecided and leaves isSliding
 * false. Once sliding, the loop has no exit of its own and keeps `slide` up to date for outside
 * readers.
 */
#include "track/ObstacleController.h"

#include <algorithm>

#include "engine/Log.h"
#include "flow/GameManager.h"
#include "track/EasyType.h"

Engine::Vec3 ObstacleController::GetSize() {
    if (meshRender == nullptr) {
        meshRender = Owner().GetComponentInChildren<Engine::MeshRenderer>();
    }
    return meshRender != nullptr ? meshRender->WorldBounds().size : Engine::Vec3::Zero();
}

void ObstacleController::OnActivate() { StartSequence(Moving()); }

namespace {
bool IsPaused() { return GameManager::Instance()->GetGameState() == GameState::Pause; }
}  // namespace

Engine::Sequence ObstacleController::Moving() {
    // The platform scales and moves the obstacle in the frame it activates it.
    co_await Engine::WaitFrame{};
    const LevelData& band = GameManager::Instance()->CurrentLevelData();
    const ObstacleData& data = band.ObstacleData;
    float r = Engine::Random::Value();
    // With a frequency of 0.3, a draw of 0.2 slides and one of 0.5 stands.
    if (r > data.MovingObstacleFrequency) {
        hasDecided = true;
        co_return;
    }
    Engine::Vec3 startPos = Owner().Position();
    Engine::Vec3 endPos = startPos;
    // Lane centres are 2 apart, at -2, 0 and 2. Rounding lets an x of -1.999 still count as the
    // outer lane, which may only slide inwards.
    int lane = Engine::Math::RoundHalfToEvenToInt(startPos.x);
    Engine::Vec3 direction;
    if (lane == -2) {
        direction = Engine::Vec3::Right();
    } else if (lane == 2) {
        direction = Engine::Vec3::Left();
    } else {
        direction = Engine::Random::Value() <= 0.5f ? Engine::Vec3::Right() : Engine::Vec3::Left();
    }
    endPos = startPos + direction * 2.0f;
    // With lane 2 kept free, a middle obstacle drawn to the right goes to -2 instead; with lane 0
    // kept free, one at -2 stands.
    if (keepsOut && Engine::Math::RoundHalfToEvenToInt(endPos.x) == Engine::Math::RoundHalfToEvenToInt(keptOutX)) {
        // The middle lane slides the other way; a side lane has nowhere else to go and stands.
        if (lane != 0) {
            hasDecided = true;
            co_return;
        }
        direction = -direction;
        endPos = startPos + direction * 2.0f;
    }

    // An empty curve list would be indexed, and a speed that is not positive never ends a leg:
    // such a band's obstacles stand still.
    const auto& curves = band.ObstacleMovingTypes;
    if (!curves || curves->empty()) {
        Engine::Log::WarnOnce("obstacle-no-curves",
                              "a level band lets obstacles slide but lists no easing curve; they stand still");
        hasDecided = true;
        co_return;
    }
    LerpType lerpType = (*curves)[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(curves->size())))];
    float speed = Engine::Random::Range(data.MinObstacleMovingSpeed, data.MaxObstacleMovingSpeed);
    // Written as a negation so that a NaN speed is caught too.
    if (!(speed > 0.0f)) {
        Engine::Log::WarnOnce("obstacle-speed",
                              "a level band gives sliding obstacles a speed that is not positive; they stand still");
        hasDecided = true;
        co_return;
    }
    // A leg is 2 long, so a speed of 4 gives 0.5 seconds.
    float movingTime = Engine::Vec3::Distance(startPos, endPos) / speed;

    isSliding = true;
    hasDecided = true;
    slide = {startPos, endPos, lerpType, movingTime, 0.0f};
    Engine::Vec3 from = startPos;
    Engine::Vec3 to = endPos;
    while (true) {
        float t = 0.0f;
        while (t < movingTime) {
            // Waiting before the time is added keeps paused frames out of t.
            co_await Engine::WaitWhile{IsPaused};
            t += Engine::Time::DeltaTime();
            slide.elapsed = t;
            float f = EasyType::MatchedLerpType(lerpType, t / movingTime);
            // The last step can carry t past movingTime, and elastic curves leave 0 to 1 midway;
            // the clamp keeps the obstacle between its two lanes.
            Owner().SetPosition(from + (to - from) * Engine::Math::Clamp01(f));
            co_await Engine::WaitFrame{};
        }
        // The way back starts from the exact end point with t at 0, so a last step that fell short
        // or ran over does not build up.
        std::swap(from, to);
        slide.from = from;
        slide.to = to;
        slide.elapsed = 0.0f;
    }
}
