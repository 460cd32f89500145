/*
 * Hands the address to SDL and logs a warning when SDL reports a failure.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/Log.h"

namespace Desktop {

void SdlUrlOpener::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Engine::Log::Warn("cannot open %s (%s)", url.c_str(), SDL_GetError());
    }
}

}  // namespace Desktop
