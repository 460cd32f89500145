#pragma once

#include <SDL.h>

#include <array>

#include "engine/Input.h"
#include "platform/sdl/LetterboxMapping.h"
#include "platform/sdl/PointerFeed.h"
#include "platform/sdl/StickLatch.h"
#include "platform/sdl/SwipePlane.h"
#include "platform/sdl/SwipeSynthesizer.h"

namespace Desktop {

class GameControls;

// Mouse, touch, keyboard and game controllers, turned into the engine's primary pointer: real
// pointers through the letter-box, keys and buttons as synthetic swipes.
class DesktopInput {
public:
    static constexpr int MaxControllers = 4;

    explicit DesktopInput(GameControls& controls);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Window size in window units (what mouse events are given in).
    void SetWindowSize(int width, int height);
    const LetterboxMapping& Mapping() const { return mapping; }
    void HandleEvent(const SDL_Event& event);
    // The pointer for the coming frame; plane is where the ball measures swipes.
    Engine::PointerState FramePointer(const SwipePlane& plane);

private:
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleMouse(const SDL_Event& event);
    void HandleFinger(const SDL_TouchFingerEvent& finger);
    void HandleController(const SDL_Event& event);
    void Perform(DesktopAction action);
    Engine::Vec2 FingerToVirtual(const SDL_TouchFingerEvent& finger) const;

    GameControls& controls;
    LetterboxMapping mapping{540.0f, 960.0f};
    int windowWidth = 540;
    int windowHeight = 960;
    PointerFeed feed;
    SwipeSynthesizer swipes;
    StickLatch stick;
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;
    std::array<SDL_GameController*, MaxControllers> controllers{};
};

}  // namespace Desktop
