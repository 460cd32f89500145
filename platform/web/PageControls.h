#pragma once

#include <optional>

#include "engine/Input.h"

namespace Web {

// What a key asks of the game in the browser: the desktop's keys, by the page's key names.
enum class KeyAction { None, StepLeft, StepRight, Jump, Confirm, Pause };

// What the page hands to the app beyond the real pointer, as the desktop front end does: the
// keys' actions, the pointer's release and the page going out of sight. The app decides what
// they mean to the game; the backend stays free of game classes.
class PageControls {
public:
    virtual ~PageControls() = default;
    virtual void OnAction(KeyAction action) = 0;
    virtual void OnPointerReleased() = 0;
    virtual void OnFocusLost() = 0;
    // A pointer to give the game this frame instead of the real one, or nothing.
    virtual std::optional<Engine::PointerState> SyntheticPointer(bool realPointerBusy) = 0;
    // Game frames of a fixed time to run in each of the page's frames (an autoplay of the
    // app's that plans at that time), or none: one frame of the real time since the last.
    struct FixedFrames {
        float seconds = 0.0f;
        int perPageFrame = 0;
    };
    virtual FixedFrames FixedFrameTime() const { return {}; }
};

// The desktop's bindings for the page's KeyboardEvent.key names: arrows and A/D step, Up, Space
// and W jump, Enter confirms, Escape and P pause.
KeyAction KeyActionFor(const char* keyName);

}  // namespace Web
