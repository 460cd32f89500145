#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"

namespace Engine {

class Scene;

// An object template: a builder that fills a fresh root object. Each instance is a new tree
// whose components refer to their own parts; the prototype is built once, outside the scene,
// for measuring without creating anything in it.
class ObjectTemplate {
public:
    using Builder = std::function<void(GameObject& root)>;

    ObjectTemplate(std::string templateName, Builder templateBuilder);
    ~ObjectTemplate();

    const std::string& Name() const { return name; }
    GameObject& Instantiate(Scene& scene, Vec3 position, Vec3 eulerDegrees = {}) const;
    const GameObject& Prototype() const;

private:
    class PrototypeOwner;

    std::string name;
    Builder builder;
    mutable std::unique_ptr<PrototypeOwner> prototype;
};

}  // namespace Engine
