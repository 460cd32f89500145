#pragma once

#include "platform/sdl/DesktopAction.h"

namespace Desktop {

// What the desktop front end asks of the game beyond the pointer: starting, pausing and
// resuming. The app supplies it; the backend stays free of game classes.
class GameControls {
public:
    virtual ~GameControls() = default;
    // True when the action was used up here and must not reach the game as a swipe.
    virtual bool OnAction(DesktopAction action) = 0;
    // The primary pointer came up (a click or a tap), before the frame that sees it.
    virtual void OnPointerReleased() = 0;
    virtual void OnFocusLost() = 0;
    // The game's state in a word, for run reports.
    virtual const char* StateLabel() const = 0;
};

}  // namespace Desktop
