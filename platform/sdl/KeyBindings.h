#pragma once

#include <SDL.h>

#include "platform/sdl/DesktopAction.h"

namespace Desktop {

// Which keys and controller buttons do what, for desktop players.
class KeyBindings {
public:
    static DesktopAction ForKey(SDL_Keycode key);
    // A key by the name players and scripts use: SDL's names ("Return", "Left", "Space", "P"),
    // in any case, and "Enter" for the main key, as the keys are named to players.
    // SDLK_UNKNOWN for any other name.
    static SDL_Keycode KeyNamed(const char* name);
    static DesktopAction ForButton(SDL_GameControllerButton button);
};

}  // namespace Desktop
