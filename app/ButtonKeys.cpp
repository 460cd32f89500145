#include "app/ButtonKeys.h"

#include "app/ScreenButtons.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"

namespace {
// The first of these that is shown and interactable is pressed.
bool PressFirstShown(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (ScreenButtons::CanPress(name)) {
            ScreenButtons::Press(name);
            return true;
        }
    }
    return false;
}
}  // namespace

bool ButtonKeys::OnAction(Desktop::DesktopAction action) {
    using Desktop::DesktopAction;
    switch (action) {
        case DesktopAction::Pause:
            // The revive panel covers the run's pause button.
            PressFirstShown({"SkipButton", "pauseBtn", "unPauseBtn"});
            return true;
        case DesktopAction::Confirm:
            PressFirstShown({"playBtn", "restartBtn", "ReviveButton"});
            return true;
        case DesktopAction::Jump:
            // During the run Space jumps: it goes on to the ball.
            return PressFirstShown({"playBtn", "restartBtn", "ReviveButton"});
        case DesktopAction::StepLeft:
        case DesktopAction::StepRight:
        case DesktopAction::None:
            return false;
    }
    return false;
}

void ButtonKeys::OnFocusLost() {
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->GetGameState() == GameState::Playing) {
        PressFirstShown({"pauseBtn"});
    }
}

const char* ButtonKeys::StateLabel() const {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? GameStateName(manager->GetGameState()) : "NoGame";
}
