#include "app/DesktopGameControls.h"

#include "engine/Camera.h"
#include "player/PlayerController.h"

void DesktopGameControls::OnAction(Desktop::DesktopAction action) {
    if (carouselKeys.OnAction(action)) {
        return;
    }
    if (!keys.OnAction(action)) {
        swipes.Request(action);
    }
}

// A click or a tap presses a button through the engine's pointer step; nothing more is needed.
void DesktopGameControls::OnPointerReleased() {}

void DesktopGameControls::OnFocusLost() { keys.OnFocusLost(); }

std::optional<Engine::PointerState> DesktopGameControls::SyntheticPointer(bool realPointerBusy) {
    // A key's drag or swipe waits while a real finger or mouse button is down, and the other way
    // round.
    if (CarouselKeys::ActiveCarousel() != nullptr) {
        swipes.Clear();
        if (realPointerBusy && !carouselKeys.Busy()) {
            return std::nullopt;
        }
        return carouselKeys.NextPointer();
    }
    carouselKeys.Clear();
    if (realPointerBusy && !swipes.Busy()) {
        return std::nullopt;
    }
    const PlayerController* ball = PlayerController::Instance();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (ball == nullptr || camera == nullptr) {
        // No ball to steer (a scene without one): the keys' swipes have nowhere to go.
        swipes.Clear();
        return std::nullopt;
    }
    return swipes.NextPointer(SwipePlane::FromCamera(*camera), SwipeAnchor, SwipeSynthesizer::Measures::For(*ball));
}
