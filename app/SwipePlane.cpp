/*
 * Builds the screen-to-plane map from three camera samples and solves it backwards as a two-by-two
 * linear system. ToScreen only removes the origin and leaves the solving to ScreenTravelFor.
 */
#include "app/SwipePlane.h"

#include <cmath>

#include "engine/Camera.h"
#include "player/PlayerController.h"

SwipePlane SwipePlane::FromCamera(const Engine::Camera& camera) {
    constexpr float depth = PlayerController::TouchDepth;
    Engine::Vec3 at00 = camera.ScreenToWorldPoint({0.0f, 0.0f, depth});
    Engine::Vec3 at10 = camera.ScreenToWorldPoint({1.0f, 0.0f, depth});
    Engine::Vec3 at01 = camera.ScreenToWorldPoint({0.0f, 1.0f, depth});
    return {{at00.x, at00.y}, {at10.x - at00.x, at10.y - at00.y}, {at01.x - at00.x, at01.y - at00.y}};
}

Engine::Vec2 SwipePlane::ToWorld(Engine::Vec2 screen) const {
    return {origin.x + perScreenX.x * screen.x + perScreenY.x * screen.y,
            origin.y + perScreenX.y * screen.x + perScreenY.y * screen.y};
}

std::optional<Engine::Vec2> SwipePlane::ToScreen(Engine::Vec2 world) const {
    return ScreenTravelFor({world.x - origin.x, world.y - origin.y});
}

std::optional<Engine::Vec2> SwipePlane::ScreenTravelFor(Engine::Vec2 world) const {
    // Cramer's rule. With axes (0.01, 0) and (0, 0.01) the determinant is 0.0001, and a world
    // travel of (2, 1) gives (200, 100) pixels.
    float determinant = perScreenX.x * perScreenY.y - perScreenY.x * perScreenX.y;
    // Nearly parallel axes leave no usable inverse, and dividing would give huge or infinite
    // travel.
    if (std::fabs(determinant) < 1e-12f) {
        return std::nullopt;
    }
    return Engine::Vec2{(world.x * perScreenY.y - perScreenY.x * world.y) / determinant,
                        (perScreenX.x * world.y - world.x * perScreenX.y) / determinant};
}
