#pragma once

#include "engine/Entity.h"
#include "engine/Input.h"

namespace Engine {

class UIButton;

// Turns the pointer into button presses: the topmost shown button under the pointer when it
// goes down is pressed if the pointer comes up on it while it is still shown and interactable.
class UISystem {
public:
    void ProcessPointer(const PointerState& pointer);
    // Presses the button as a finger would, which needs it shown and interactable; false when
    // it is not.
    static bool Press(UIButton& button);
    // Screen pixels to reference canvas pixels (the canvas is scaled to the screen).
    static Vec2 ScreenToCanvas(Vec2 screen);
    // The topmost shown button at a canvas point, which is the one a finger there would press.
    UIButton* ButtonAt(Vec2 canvasPoint) const;

private:
    Ref<UIButton> pressed;
};

}  // namespace Engine
