#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include <cstdio>

namespace Desktop {

void SdlUrlOpener::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::fprintf(stderr, "rollway: cannot open %s (%s)\n", url.c_str(), SDL_GetError());
    }
}

}  // namespace Desktop
