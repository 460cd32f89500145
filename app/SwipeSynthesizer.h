#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "app/SwipePlane.h"
#include "engine/Input.h"
#include "platform/sdl/DesktopAction.h"

class PlayerController;

// Turns side steps and jumps asked for by keys and buttons into the pointer swipes a finger
// would make (down on one frame, up on the next), so the game has one input path. The end
// points are chosen on the ball's measuring plane: both on the same side of world x = 0 and
// y = 0, because the ball compares absolute values, and apart by the wanted measure, which
// comes from the ball's own thresholds, jump factor and gravity.
class SwipeSynthesizer {
public:
    // How far from x = 0 a side swipe starts: inside the screen for every lane.
    static constexpr float StepStartX = 0.4f;
    static constexpr float JumpStartY = 0.3f;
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

    struct WorldSwipe {
        Engine::Vec2 down;
        Engine::Vec2 up;
    };

    // Where on the plane the swipe for an action starts and ends; anchor is the plane point
    // the swipe is drawn near (a side swipe keeps its y, a jump its x).
    static std::optional<WorldSwipe> WorldSwipeFor(Desktop::DesktopAction action, Engine::Vec2 anchor,
                                                   const Measures& measures);

    // Queues StepLeft, StepRight or Jump; other actions and a full queue are ignored.
    bool Request(Desktop::DesktopAction action);
    bool Busy() const { return phase != Phase::Idle || count > 0; }
    void Clear();

    // The synthetic pointer for this frame, or nothing when no swipe is under way. `anchor`
    // is a virtual screen point the swipes are drawn near.
    std::optional<Engine::PointerState> NextPointer(const SwipePlane& plane, Engine::Vec2 anchorScreen,
                                                    const Measures& measures);

private:
    enum class Phase { Idle, Down };

    std::array<Desktop::DesktopAction, QueueCapacity> queue{};
    std::size_t head = 0;
    std::size_t count = 0;
    Phase phase = Phase::Idle;
    Engine::Vec2 upWorld;
    Engine::Vec2 lastScreen;
};
