#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"

namespace Engine {

struct Texture;

// What a component kept through reloads (Scene::BeginKept) saves of its settings as its build
// left them, held by the kept set: the few fields the engine's widgets need, each type using
// its own.
struct BuiltState {
    std::string text;
    std::shared_ptr<const Texture> texture;
    const void* pointer = nullptr;
    Rgba color;
    Vec2 places[4];
    float number = 0.0f;
    int choice = 0;
    bool flag = false;
};

}  // namespace Engine
