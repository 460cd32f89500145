/*
 * Fixed lookups from SDL keys, key names and controller buttons to the game's desktop actions.
 * They keep no state, and an input without a binding gives None, so callers can pass on whatever
 * SDL reports.
 */
#include "platform/sdl/KeyBindings.h"

namespace Desktop {

// Keycodes follow the keyboard layout, not the place of the key, so the letters match what the
// player's layout types.
DesktopAction KeyBindings::ForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            return DesktopAction::StepLeft;
        case SDLK_RIGHT:
        case SDLK_d:
            return DesktopAction::StepRight;
        case SDLK_UP:
        case SDLK_SPACE:
        case SDLK_w:
            return DesktopAction::Jump;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return DesktopAction::Confirm;
        case SDLK_ESCAPE:
        case SDLK_p:
            return DesktopAction::Pause;
        default:
            return DesktopAction::None;
    }
}

// The result is a keycode that ForKey takes, so "Enter" ends up as Confirm.
SDL_Keycode KeyBindings::KeyNamed(const char* name) {
    // SDL calls the main key "Return" and has no "Enter" but the keypad's.
    if (SDL_strcasecmp(name, "Enter") == 0) {
        return SDLK_RETURN;
    }
    return SDL_GetKeyFromName(name);
}

// Confirm has no button here, and the stick is not a button: StickLatch turns its axis into steps.
DesktopAction KeyBindings::ForButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return DesktopAction::StepLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return DesktopAction::StepRight;
        case SDL_CONTROLLER_BUTTON_A:
            return DesktopAction::Jump;
        case SDL_CONTROLLER_BUTTON_START:
            return DesktopAction::Pause;
        default:
            return DesktopAction::None;
    }
}

}  // namespace Desktop
