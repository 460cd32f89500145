#include "platform/sdl/SwipeSynthesizer.h"

namespace Desktop {

std::optional<SwipeSynthesizer::WorldSwipe> SwipeSynthesizer::WorldSwipeFor(DesktopAction action,
                                                                             Engine::Vec2 anchor) {
    switch (action) {
        case DesktopAction::StepRight:
            // Moving away from x = 0 on the right grows |x|, and up.x > down.x means right.
            return WorldSwipe{{StepStartX, anchor.y}, {StepStartX + StepMeasure, anchor.y}};
        case DesktopAction::StepLeft:
            return WorldSwipe{{-StepStartX, anchor.y}, {-StepStartX - StepMeasure, anchor.y}};
        case DesktopAction::Jump:
            // Same x, so the side measure is exactly 0 and the release is read as a jump.
            return WorldSwipe{{anchor.x, JumpStartY}, {anchor.x, JumpStartY + JumpMeasure}};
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

std::optional<Engine::PointerState> SwipeSynthesizer::NextPointer(const SwipePlane& plane, Engine::Vec2 anchorScreen) {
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
        std::optional<WorldSwipe> swipe = WorldSwipeFor(action, plane.ToWorld(anchorScreen));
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

}  // namespace Desktop
