#include "app/StartPauseStandIn.h"

#include "flow/GameManager.h"
#include "flow/GameState.h"

namespace {
bool InState(GameState state) {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->GetGameState() == state;
}
}  // namespace

bool StartPauseStandIn::OnAction(Desktop::DesktopAction action) {
    using Desktop::DesktopAction;
    if (action == DesktopAction::Pause) {
        if (InState(GameState::Playing)) {
            GameManager::Instance()->PauseGame();
        } else if (InState(GameState::Pause)) {
            GameManager::Instance()->UnPauseGame();
        }
        return true;
    }
    if (action == DesktopAction::Jump || action == DesktopAction::Confirm) {
        if (InState(GameState::Prepare)) {
            GameManager::Instance()->PlayingGame();
            return true;
        }
        if (InState(GameState::GameOver)) {
            Restart();
            return true;
        }
        // Enter has no meaning during the run; a jump goes on to the ball.
        return action == DesktopAction::Confirm;
    }
    return false;
}

void StartPauseStandIn::OnPointerReleased() {
    // On release, as a button would: the ball is not yet rolling when the press came, so it
    // takes no swipe from this tap.
    if (InState(GameState::Prepare)) {
        GameManager::Instance()->PlayingGame();
    } else if (InState(GameState::GameOver)) {
        Restart();
    }
}

void StartPauseStandIn::Restart() {
    // As the game-over panel's restart button will: the reloaded scene plays at once.
    GameManager::Instance()->LoadScene(Engine::Scenes::ActiveName(), 0.0f);
}

void StartPauseStandIn::OnFocusLost() {
    if (InState(GameState::Playing)) {
        GameManager::Instance()->PauseGame();
    }
}

const char* StartPauseStandIn::StateLabel() const {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? GameStateName(manager->GetGameState()) : "NoGame";
}
