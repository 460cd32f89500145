#pragma once

#include <cstdint>

#include "engine/Entity.h"
#include "engine/Input.h"

namespace Engine {

class UIButton;

// Turns the pointer into button presses: the topmost shown button under the pointer when it
// goes down is pressed if the pointer comes up on it while it is still shown and interactable.
// A button takes one press a frame, however it comes: what its handler changes (a claimed
// reward, a hidden panel) is seen by the next frame's per-frame calls before another press.
class UISystem {
public:
    void ProcessPointer(const PointerState& pointer);
    // Presses the button as a finger would, which needs it shown, interactable and not pressed
    // yet this frame; false when it is not.
    bool Press(UIButton& button);
    // Whether a press now would reach the button's handler: shown, interactable and not pressed
    // yet this frame.
    bool CanPress(const UIButton& button) const;
    // A scene load: the press under way ends with no button pressed.
    void ForgetPress() { pressed.Reset(); }
    // The frame is over: every button takes a press again.
    void EndFrame() { ++frameSerial; }
    // Screen pixels to reference canvas pixels (the canvas is scaled to the screen).
    static Vec2 ScreenToCanvas(Vec2 screen);
    // The topmost shown button at a canvas point, which is the one a finger there would press.
    UIButton* ButtonAt(Vec2 canvasPoint) const;

private:
    Ref<UIButton> pressed;
    uint64_t frameSerial = 1;
};

}  // namespace Engine
