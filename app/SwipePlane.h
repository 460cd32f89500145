#pragma once

#include <optional>

#include "engine/Math.h"

namespace Engine {
class Camera;
}

// The ball measures a swipe on the plane at its touch depth in front of the camera, in world x
// and y, as the signed travel from press to release. For a fixed depth that map from virtual
// screen pixels is affine, so three samples give it and it can be inverted:
// world x,y = origin + perScreenX * sx + perScreenY * sy. A swipe's measure is the linear part
// alone, so it does not matter where on the screen it is drawn. Whatever has to draw a swipe
// of a given world measure (the desktop keys, the bot, the tests) uses this one mapping.
struct SwipePlane {
    Engine::Vec2 origin;
    Engine::Vec2 perScreenX{1.0f, 0.0f};
    Engine::Vec2 perScreenY{0.0f, 1.0f};

    static SwipePlane FromCamera(const Engine::Camera& camera);
    Engine::Vec2 ToWorld(Engine::Vec2 screen) const;
    // Empty when the camera looks along the plane (no screen point maps to the world point).
    std::optional<Engine::Vec2> ToScreen(Engine::Vec2 world) const;
    // The screen travel that measures `world` on the plane; empty as for ToScreen.
    std::optional<Engine::Vec2> ScreenTravelFor(Engine::Vec2 world) const;
};
