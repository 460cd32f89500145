#pragma once

#include <optional>

#include "engine/Input.h"
#include "platform/sdl/DesktopAction.h"

class CharacterScroller;

// The desktop's keys in the character scene. Left and Right drag the row by one character as a
// finger would, through the carousel's own pointer handling: Right brings in the character on
// the right, Left the one on the left. Enter presses unlock or select, whichever is shown;
// Escape presses back. The carousel's rules stay in the carousel: only a pointer is made here.
class CarouselKeys {
public:
    // Where the drags are drawn: over the row, clear of every button.
    static constexpr float DragY = 1150.0f;
    static constexpr float DragCentreX = 540.0f;
    // More presses than this waiting are dropped.
    static constexpr int MaxWaitingSteps = 16;

    // The carousel of the active scene, or none outside the character scene.
    static CharacterScroller* ActiveCarousel();

    // True when the character scene is on and the action was used up here.
    bool OnAction(Desktop::DesktopAction action);
    // The pointer of the drag under way this frame; none between drags. The next drag waits
    // until the glide of the last has ended, so every press lands on a character.
    std::optional<Engine::PointerState> NextPointer();
    bool Busy() const { return phase != Phase::Idle || waitingSteps != 0; }
    void Clear();

private:
    enum class Phase { Idle, Down, Holding, Up };

    bool StartDrag(const CharacterScroller& carousel);

    int waitingSteps = 0;  // positive: towards the right-hand characters
    Phase phase = Phase::Idle;
    float x = 0.0f;
    float stepX = 0.0f;
    int stepsLeft = 0;
};
