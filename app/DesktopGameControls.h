#pragma once

#include "app/ButtonKeys.h"
#include "app/CarouselKeys.h"
#include "app/SwipeSynthesizer.h"
#include "platform/sdl/GameControls.h"

// What keys, buttons and clicks mean to the game on the desktop: starting, pausing and
// restarting by pressing the screens' shown buttons, side steps and jumps as the swipes a
// finger would make on the ball's measuring plane, and in the character scene the carousel's
// drags and buttons.
class DesktopGameControls final : public Desktop::GameControls {
public:
    // Swipes start at the lower middle of the screen, where a thumb would make them.
    static constexpr Engine::Vec2 SwipeAnchor{540.0f, 700.0f};

    void OnAction(Desktop::DesktopAction action) override;
    void OnPointerReleased() override;
    void OnFocusLost() override;
    std::optional<Engine::PointerState> SyntheticPointer(bool realPointerBusy) override;

    const ButtonKeys& Keys() const { return keys; }

private:
    ButtonKeys keys;
    CarouselKeys carouselKeys;
    SwipeSynthesizer swipes;
};
