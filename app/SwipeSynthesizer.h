#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "app/SwipePlane.h"
#include "engine/Input.h"
#include "platform/sdl/DesktopAction.h"

class PlayerController;

// Turns side steps and jumps asked for by keys and buttons into the pointer swipes a finger
// would make (down on one frame, up on the next), so the game has one input path. A swipe
// starts at the anchor and travels the wanted measure on the ball's measuring plane, which
// comes from the ball's own thresholds, jump factor and gravity.
class SwipeSynthesizer {
public:
    // A jump's peak in the continuous limit; the ball's frame step (gravity before the move)
    // takes about a tenth off, so a key jump clears about 2 world units.
    static constexpr float JumpPeak = 2.25f;
    static constexpr std::size_t QueueCapacity = 8;

    // The world measures of a key's swipe for one ball.
    struct Measures {
        float step = 0.0f;
        float jump = 0.0f;
        static Measures For(const PlayerController& ball);
    };

    // The travel on the plane, from press to release, of the swipe for an action.
    static std::optional<Engine::Vec2> WorldTravelFor(Desktop::DesktopAction action, const Measures& measures);

    // Queues StepLeft, StepRight or Jump; other actions and a full queue are ignored.
    bool Request(Desktop::DesktopAction action);
    bool Busy() const { return phase != Phase::Idle || count > 0; }
    void Clear();

    // The synthetic pointer for this frame, or nothing when no swipe is under way. Swipes start
    // at `anchorScreen`, a virtual screen point.
    std::optional<Engine::PointerState> NextPointer(const SwipePlane& plane, Engine::Vec2 anchorScreen,
                                                    const Measures& measures);

private:
    enum class Phase { Idle, Down };

    std::array<Desktop::DesktopAction, QueueCapacity> queue{};
    std::size_t head = 0;
    std::size_t count = 0;
    Phase phase = Phase::Idle;
    Engine::Vec2 upScreen;
};
