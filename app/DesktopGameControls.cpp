#include "app/DesktopGameControls.h"

#include "engine/Camera.h"
#include "player/PlayerController.h"

void DesktopGameControls::OnAction(Desktop::DesktopAction action) {
    if (!standIn.OnAction(action)) {
        swipes.Request(action);
    }
}

void DesktopGameControls::OnPointerReleased() { standIn.OnPointerReleased(); }

void DesktopGameControls::OnFocusLost() { standIn.OnFocusLost(); }

std::optional<Engine::PointerState> DesktopGameControls::SyntheticPointer(bool realPointerBusy) {
    // A key's swipe waits while a real finger or mouse button is down, and the other way round.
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
