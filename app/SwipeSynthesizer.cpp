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

std::optional<SwipeSynthesizer::WorldSwipe> SwipeSynthesizer::WorldSwipeFor(DesktopAction action, Engine::Vec2 anchor,
                                                                             const Measures& measures) {
    switch (action) {
        case DesktopAction::StepRight:
            // Moving away from x = 0 on the right grows |x|, and up.x > down.x means right.
            return WorldSwipe{{StepStartX, anchor.y}, {StepStartX + measures.step, anchor.y}};
        case DesktopAction::StepLeft:
            return WorldSwipe{{-StepStartX, anchor.y}, {-StepStartX - measures.step, anchor.y}};
        case DesktopAction::Jump:
            // Same x, so the side measure is exactly 0 and the release is read as a jump.
            return WorldSwipe{{anchor.x, JumpStartY}, {anchor.x, JumpStartY + measures.jump}};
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
        // The up point is placed with this frame's camera, which is the one the ball reads it
        // with, so a camera that moved since the press does not change the measure.
        phase = Phase::Idle;
        std::optional<Engine::Vec2> up = plane.ToScreen(upWorld);
        Engine::PointerState pointer;
        pointer.wentUp = true;
        pointer.position = up.value_or(lastScreen);
        return pointer;
    }
    while (count > 0) {
        DesktopAction action = queue[head];
        head = (head + 1) % QueueCapacity;
        --count;
        std::optional<WorldSwipe> swipe = WorldSwipeFor(action, plane.ToWorld(anchorScreen), measures);
        std::optional<Engine::Vec2> down = swipe ? plane.ToScreen(swipe->down) : std::nullopt;
        if (!down) {
            continue;
        }
        phase = Phase::Down;
        upWorld = swipe->up;
        lastScreen = *down;
        Engine::PointerState pointer;
        pointer.wentDown = true;
        pointer.held = true;
        pointer.position = *down;
        return pointer;
    }
    return std::nullopt;
}

