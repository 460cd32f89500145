#pragma once

#include "platform/sdl/GameControls.h"

// Stands in for the start screen's play button and the pause button until the screen manager
// lands: in Prepare a click, a tap, Space, Enter or the controller's A starts the run;
// Escape, P or Start pause and resume it; losing the window's focus pauses it; after a game
// over the same click, tap or key restarts, as the restart button will.
class StartPauseStandIn final : public Desktop::GameControls {
public:
    bool OnAction(Desktop::DesktopAction action) override;
    void OnPointerReleased() override;
    void OnFocusLost() override;
    const char* StateLabel() const override;

private:
    static void Restart();
};
