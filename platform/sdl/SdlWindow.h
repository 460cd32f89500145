#pragma once

#include <SDL.h>

#include <string>

namespace Desktop {

// The game's window with its OpenGL ES 3.0 context: portrait, resizable, high-DPI aware, with
// vsync when the driver has it. SDL's video and controller subsystems live as long as it.
class SdlWindow {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    SdlWindow(int width, int height, const std::string& title);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Valid() const { return context != nullptr; }
    const std::string& Error() const { return error; }
    bool HasVsync() const { return vsync; }
    // The refresh rate of the display the window is on; 0 when SDL does not know it.
    int DisplayRefreshRate() const;
    Uint32 Id() const { return SDL_GetWindowID(window); }
    Size WindowSize() const;    // window units, what mouse events use
    Size DrawableSize() const;  // pixels, what GL draws
    void Swap() { SDL_GL_SwapWindow(window); }

private:
    bool Fail(const char* what);
    bool CreateContext();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool sdlStarted = false;
    std::string error;
};

}  // namespace Desktop
