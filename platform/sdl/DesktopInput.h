#pragma once

#include <SDL.h>

#include <array>

#include "engine/Input.h"
#include "engine/PointerFeed.h"
#include "platform/gl/LetterboxMapping.h"
#include "platform/sdl/StickLatch.h"

namespace Desktop {

class GameControls;

// Mouse, touch, keyboard and game controllers: real pointers become the engine's primary
// pointer through the letter-box; keys and buttons become actions for the app, which may feed
// a pointer of its own instead (see GameControls).
class DesktopInput {
public:
    static constexpr int MaxControllers = 4;

    explicit DesktopInput(GameControls& controls);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Window size in window units (what mouse events are given in).
    void SetWindowSize(int width, int height);
    // The strip the letter-box keeps free for a banner; a press that lands on it is the
    // banner's, and the game does not get it, nor the rest of that press.
    void SetBannerStrip(Gl::LetterboxMapping::Strip strip);
    const Gl::LetterboxMapping& Mapping() const { return mapping; }
    void HandleEvent(const SDL_Event& event);
    // The pointer for the coming frame.
    Engine::PointerState FramePointer();

private:
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleMouse(const SDL_Event& event);
    void HandleFinger(const SDL_TouchFingerEvent& finger);
    void HandleController(const SDL_Event& event);
    void Perform(DesktopAction action);
    Engine::Vec2 FingerToVirtual(const SDL_TouchFingerEvent& finger) const;
    bool FingerOnBanner(const SDL_TouchFingerEvent& finger) const;

    GameControls& controls;
    Gl::LetterboxMapping mapping{540.0f, 960.0f};
    int windowWidth = 540;
    int windowHeight = 960;
    Gl::LetterboxMapping::Strip bannerStrip;
    // A press the banner took, until it is released.
    bool pressOnBanner = false;
    Engine::PointerFeed feed;
    StickLatch stick;
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;
    std::array<SDL_GameController*, MaxControllers> controllers{};
};

}  // namespace Desktop
