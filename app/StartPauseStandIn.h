#pragma once

#include "platform/sdl/DesktopAction.h"

// Stands in for the start screen's play button and the pause button until the screen manager
// lands: in Prepare a click, a tap, Space, Enter or the controller's A starts the run;
// Escape, P or Start pause and resume it; losing the window's focus pauses it; after a game
// over the same click, tap or key restarts, as the restart button will.
class StartPauseStandIn {
public:
    // True when the action was used up here and must not reach the ball as a swipe.
    bool OnAction(Desktop::DesktopAction action);
    void OnPointerReleased();
    void OnFocusLost();
    // The game's state in a word, for run reports.
    const char* StateLabel() const;

private:
    static void Restart();
};
