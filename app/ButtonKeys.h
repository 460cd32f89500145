#pragma once

#include "platform/sdl/DesktopAction.h"

// The desktop's keys press the game scene's buttons that are shown, as a finger would: Space
// or Enter the main one (play, restart), Escape or P pause and resume, and skip on the revive
// panel. Losing the window's focus presses pause while the run is on. The mouse presses any
// button through the engine's own pointer step.
class ButtonKeys {
public:
    // True when the action was used up here and must not reach the ball as a swipe.
    bool OnAction(Desktop::DesktopAction action);
    void OnFocusLost();
    // The game's state in a word, for run reports.
    const char* StateLabel() const;
};
