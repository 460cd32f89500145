/*
 * Pointer input is mapped onto the reference canvas, matched against the registered buttons and
 * turned into presses. ProcessPointer keeps the button found at pointer-down until pointer-up,
 * then hands it to Press, which asks CanPress before raising the event. The frame serial links
 * these calls: a pressed button refuses more until EndFrame advances it.
 */
#include "engine/UISystem.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/UIButton.h"
#include "engine/UIRect.h"

namespace Engine {

Vec2 UISystem::ScreenToCanvas(Vec2 screen) {
    const Runtime& runtime = Runtime::Current();
    // On a 540 pixel wide screen, x = 270 becomes 270 * 1080 / 540 = 540, the middle of the
    // canvas.
    return {screen.x * UIRect::ReferenceWidth / static_cast<float>(runtime.ScreenWidth()),
            screen.y * UIRect::ReferenceHeight / static_cast<float>(runtime.ScreenHeight())};
}

UIButton* UISystem::ButtonAt(Vec2 canvasPoint) const {
    const auto& buttons = Runtime::Current().Renderables().buttons;
    // Backwards, so of two overlapping buttons the later registered wins. One that is not
    // interactable is still returned, and so blocks those beneath it.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        UIButton* button = *it;
        if (!button->IsActive()) {
            continue;
        }
        const UIRect* rect = button->Owner().GetComponent<UIRect>();
        if (rect != nullptr && rect->CanvasRect().Contains(canvasPoint)) {
            return button;
        }
    }
    return nullptr;
}

void UISystem::ProcessPointer(const PointerState& pointer) {
    Vec2 canvasPoint = ScreenToCanvas(pointer.position);
    if (pointer.wentDown) {
        pressed = ButtonAt(canvasPoint);
    }
    // The down is handled first, so a down and up arriving in one call can still press.
    if (!pointer.wentUp) {
        return;
    }
    UIButton* button = pressed.Get();
    // Let go before the handlers run, and also when the release misses the button.
    pressed.Reset();
    if (button != nullptr && ButtonAt(canvasPoint) == button) {
        Press(*button);
    }
}

bool UISystem::CanPress(const UIButton& button) const {
    return button.IsActive() && button.interactable && button.pressedInFrame != frameSerial;
}

bool UISystem::Press(UIButton& button) {
    if (!CanPress(button)) {
        return false;
    }
    // Marked before the handlers run, so a press they cause in turn is refused too.
    button.pressedInFrame = frameSerial;
    button.pressed.Raise();
    return true;
}

}  // namespace Engine
