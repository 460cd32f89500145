#pragma once

#include <optional>

#include "engine/Input.h"
#include "platform/sdl/DesktopAction.h"

namespace Desktop {

// What the desktop front end hands to the app beyond the real pointer: the actions of keys and
// buttons, the pointer's release and the loss of focus. The app decides what they mean to the
// game (starting, pausing, swipes for the ball); the backend stays free of game classes.
class GameControls {
public:
    virtual ~GameControls() = default;
    virtual void OnAction(DesktopAction action) = 0;
    // The primary pointer came up (a click or a tap), before the frame that sees it.
    virtual void OnPointerReleased() = 0;
    virtual void OnFocusLost() = 0;
    // A pointer to give the game this frame instead of the real one, or nothing to let the
    // real one through. `realPointerBusy`: a real press or release is under way.
    virtual std::optional<Engine::PointerState> SyntheticPointer(bool realPointerBusy) = 0;
};

}  // namespace Desktop
