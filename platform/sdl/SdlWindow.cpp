/*
 * Brings up SDL, a window and a GL context in that order, and takes them down in reverse. The
 * constructor does not throw: a failed step leaves its reason in error and the context null, so
 * callers must check Valid before they draw. The destructor copes with a start that stopped at any
 * step.
 */
#include "platform/sdl/SdlWindow.h"

namespace Desktop {

// SDL_GetError holds the latest failure, so this has to run before another SDL call can replace
// it.
bool SdlWindow::Fail(const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
    return false;
}

SdlWindow::SdlWindow(int width, int height, const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Fail("SDL does not start");
        return;
    }
    // Set before the later steps can fail, so the destructor shuts the subsystems down even when
    // no window was made.
    sdlStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere; a window nobody sees would
    // run for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string driverName = driver != nullptr ? driver : "";
    if (driverName.empty() || driverName == "offscreen" || driverName == "dummy") {
        // SDL itself started without an error here, so the message is put together without Fail.
        error = "no display to open a window on (SDL video driver \"" + driverName +
                "\"); run it in a desktop session or under xvfb-run";
        return;
    }
    // SDL reads these when it creates the window, so they have to come first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Fail("no window");
        return;
    }
    if (!CreateContext()) {
        Fail("no OpenGL ES 3.0 context");
        return;
    }
    // The swap interval belongs to the current context, and creating the context has made it
    // current.
    vsync = SDL_GL_SetSwapInterval(1) == 0;
}

bool SdlWindow::CreateContext() {
    // OpenGL ES 3.0, the API the renderer shares with WebGL2. A driver without ES contexts may
    // still take its shaders in a core context, through its ES3 compatibility.
    const int profiles[] = {SDL_GL_CONTEXT_PROFILE_ES, SDL_GL_CONTEXT_PROFILE_CORE};
    const int minorVersions[] = {0, 3};
    // Both arrays are read by the same index: the first try is ES 3.0, the second core 3.3. The
    // second runs only if the first gave no context.
    for (int attempt = 0; attempt < 2 && context == nullptr; ++attempt) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profiles[attempt]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minorVersions[attempt]);
        context = SDL_GL_CreateContext(window);
    }
    return context != nullptr;
}

SdlWindow::~SdlWindow() {
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
}

// The display index is negative on failure and is checked before the mode is asked for.
int SdlWindow::DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    return display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

SdlWindow::Size SdlWindow::WindowSize() const {
    Size size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}

// On a high-DPI display this can be larger than WindowSize, so mouse positions must not be
// measured against it.
SdlWindow::Size SdlWindow::DrawableSize() const {
    Size size;
    SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    return size;
}

}  // namespace Desktop
