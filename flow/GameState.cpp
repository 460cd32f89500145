/*
 * Maps run and ball states to string literals, which callers must not free.
 */
#include "flow/GameState.h"

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Prepare: return "Prepare";
        case GameState::Playing: return "Playing";
        case GameState::Pause: return "Pause";
        case GameState::Revive: return "Revive";
        case GameState::GameOver: return "GameOver";
        case GameState::PassLevel: return "PassLevel";
    }
    // Only a value outside the enumerators, such as a cast 6, gets here; with no default above,
    // compilers can warn of an unhandled state.
    return "?";
}

const char* PlayerStateName(PlayerState state) {
    switch (state) {
        case PlayerState::Prepare: return "Prepare";
        case PlayerState::Living: return "Living";
        case PlayerState::Die: return "Die";
    }
    return "?";
}
