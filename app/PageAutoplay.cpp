/*
 * Presses at most one button per call, play first and restart only otherwise, and asks the bot for
 * its pointer either way.
 */
#include "app/PageAutoplay.h"

#include "app/ScreenButtons.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"

Engine::PointerState PageAutoplay::NextPointer() {
    const GameManager* game = GameManager::Instance();
    if (game != nullptr && game->GetGameState() == GameState::Prepare && ScreenButtons::CanPress("playBtn")) {
        ScreenButtons::Press("playBtn");
    } else if (ScreenButtons::CanPress("restartBtn")) {
        ScreenButtons::Press("restartBtn");
    }
    return bot.NextPointer();
}
