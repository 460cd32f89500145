#include "app/CarouselKeys.h"

#include <algorithm>
#include <cmath>

#include "app/ScreenButtons.h"
#include "engine/Engine.h"
#include "scenes/CharacterScene.h"
#include "screens/CharacterScroller.h"

namespace {
// A drag is cut into at most this many held frames, each past the carousel's threshold.
constexpr int MaxDragFrames = 8;
}  // namespace

CharacterScroller* CarouselKeys::ActiveCarousel() {
    Engine::GameObject* object = Engine::Runtime::Current().ActiveScene().Find(CarouselObjectName);
    return object != nullptr ? object->GetComponent<CharacterScroller>() : nullptr;
}

bool CarouselKeys::OnAction(Desktop::DesktopAction action) {
    if (ActiveCarousel() == nullptr) {
        return false;
    }
    using Desktop::DesktopAction;
    switch (action) {
        case DesktopAction::StepLeft:
            waitingSteps = std::max(waitingSteps - 1, -MaxWaitingSteps);
            break;
        case DesktopAction::StepRight:
            waitingSteps = std::min(waitingSteps + 1, MaxWaitingSteps);
            break;
        case DesktopAction::Confirm:
            if (ScreenButtons::CanPress("UnlockButton")) {
                ScreenButtons::Press("UnlockButton");
            } else if (ScreenButtons::CanPress("SelectButton")) {
                ScreenButtons::Press("SelectButton");
            }
            break;
        case DesktopAction::Pause:
            ScreenButtons::Press("BackButton");
            break;
        case DesktopAction::Jump:
        case DesktopAction::None:
            break;
    }
    return true;
}

void CarouselKeys::Clear() {
    waitingSteps = 0;
    phase = Phase::Idle;
}

// The row moves the pointer's travel times the gain over ten, however the travel is spread
// over frames, as long as every frame's share reaches the threshold: one spacing's travel
// moves it by exactly one character.
bool CarouselKeys::StartDrag(const CharacterScroller& carousel) {
    float travel = carousel.spaceBetweenCharacters * 10.0f / carousel.scrollingSpeed;
    if (!std::isfinite(travel) || travel <= 0.0f || travel > 2.0f * Engine::UIRect::ReferenceWidth) {
        // A gain that no drag on the screen can turn into one character: the press goes unused.
        return false;
    }
    float threshold = std::max(carousel.thresholdX, 1.0f);
    int frames = std::clamp(static_cast<int>(travel / (1.5f * threshold)), 1, MaxDragFrames);
    // Towards the right-hand characters the finger moves left.
    float direction = waitingSteps > 0 ? -1.0f : 1.0f;
    stepX = direction * travel / static_cast<float>(frames);
    stepsLeft = frames;
    x = DragCentreX - direction * travel * 0.5f;
    phase = Phase::Down;
    waitingSteps += waitingSteps > 0 ? -1 : 1;
    return true;
}

std::optional<Engine::PointerState> CarouselKeys::NextPointer() {
    const CharacterScroller* carousel = ActiveCarousel();
    if (carousel == nullptr) {
        Clear();
        return std::nullopt;
    }
    if (phase == Phase::Idle) {
        if (carousel->Characters().empty()) {
            waitingSteps = 0;
        }
        // The turn starts again when the last glide has ended.
        if (waitingSteps == 0 || !carousel->IsCurrentCharRotating()) {
            return std::nullopt;
        }
        if (!StartDrag(*carousel)) {
            waitingSteps = 0;
            return std::nullopt;
        }
    }
    Engine::PointerState pointer;
    switch (phase) {
        case Phase::Down:
            pointer.wentDown = true;
            pointer.held = true;
            phase = Phase::Holding;
            break;
        case Phase::Holding:
            x += stepX;
            pointer.held = true;
            if (--stepsLeft == 0) {
                phase = Phase::Up;
            }
            break;
        case Phase::Up:
            pointer.wentUp = true;
            phase = Phase::Idle;
            break;
        case Phase::Idle:
            break;
    }
    pointer.position = {x, DragY};
    return pointer;
}
