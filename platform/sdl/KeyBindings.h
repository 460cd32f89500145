#pragma once

#include <SDL.h>

#include "platform/sdl/DesktopAction.h"

namespace Desktop {

// Which keys and controller buttons do what, for desktop players.
class KeyBindings {
public:
    static DesktopAction ForKey(SDL_Keycode key);
    static DesktopAction ForButton(SDL_GameControllerButton button);
};

}  // namespace Desktop
