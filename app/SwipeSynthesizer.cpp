#include "app/SwipeSynthesizer.h"

#include <algorithm>
#include <cmath>

#include "player/PlayerController.h"

using Desktop::DesktopAction;

SwipeSynthesizer::Measures SwipeSynthesizer::Measures::For(const PlayerController& ball) {
    Measures measures;
    // Well over the side threshold, so a camera that tilts a little still reads a step.
    measures.step = 3.0f * ball.thresholdX;
    // The launch speed that peaks at JumpPeak is sqrt(2 g h); the ball launches at measure x
    // jumpVelocity, capped.
    float launch = std::min(std::sqrt(2.0f * std::fabs(ball.fallingSpeed) * JumpPeak), ball.maxJumpVelocity);
    float perMeasure = ball.jumpVelocity > 0.0f ? ball.jumpVelocity : 1.0f;
    // Just over a vertical threshold set above that, so the key still jumps, as low as it can.
    measures.jump = std::max(launch / perMeasure, 1.1f * ball.thresholdY);
    return measures;
}

std::optional<Engine::Vec2> SwipeSynthesizer::WorldTravelFor(DesktopAction action, const Measures& measures) {
    switch (action) {
        case DesktopAction::StepRight:
            return Engine::Vec2{measures.step, 0.0f};
        case DesktopAction::StepLeft:
            return Engine::Vec2{-measures.step, 0.0f};
        case DesktopAction::Jump:
            // Straight up, so the side measure is 0 and the release is read as a jump.
            return Engine::Vec2{0.0f, measures.jump};
        default:
            return std::nullopt;
    }
}

bool SwipeSynthesizer::Request(DesktopAction action) {
    if (action != DesktopAction::StepLeft && action != DesktopAction::StepRight && action != DesktopAction::Jump) {
        return false;
    }
    if (count == QueueCapacity) {
        return false;
    }
    queue[(head + count) % QueueCapacity] = action;
    ++count;
    return true;
}

void SwipeSynthesizer::Clear() {
    count = 0;
    head = 0;
    phase = Phase::Idle;
}

std::optional<Engine::PointerState> SwipeSynthesizer::NextPointer(const SwipePlane& plane, Engine::Vec2 anchorScreen,
                                                                  const Measures& measures) {
    if (phase == Phase::Down) {
        phase = Phase::Idle;
        Engine::PointerState pointer;
        pointer.wentUp = true;
        pointer.position = upScreen;
        return pointer;
    }
    while (count > 0) {
        DesktopAction action = queue[head];
        head = (head + 1) % QueueCapacity;
        --count;
        std::optional<Engine::Vec2> world = WorldTravelFor(action, measures);
        std::optional<Engine::Vec2> travel = world ? plane.ScreenTravelFor(*world) : std::nullopt;
        if (!travel) {
            continue;
        }
        phase = Phase::Down;
        upScreen = {anchorScreen.x + travel->x, anchorScreen.y + travel->y};
        Engine::PointerState pointer;
        pointer.wentDown = true;
        pointer.held = true;
        pointer.position = anchorScreen;
        return pointer;
    }
    return std::nullopt;
}
