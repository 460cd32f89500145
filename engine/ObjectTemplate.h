#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/PartMap.h"

namespace Engine {

class Scene;

// An object template: a builder that fills a root object. The builder runs once, outside the
// scene, into the prototype; each instance is a copy of the prototype's tree (its objects with
// their names, transforms and activation, and their components' settings, each copied part
// pointed at the instance's own parts), made in the order the builder made it, so creation and
// activation calls run as they would for a fresh build. A template with a component that cannot
// be copied runs its builder again for each instance.
class ObjectTemplate {
public:
    using Builder = std::function<void(GameObject& root)>;

    ObjectTemplate(std::string templateName, Builder templateBuilder);
    ~ObjectTemplate();

    // Whether an instance starts active; an inactive one gets its creation calls and waits for
    // SetActive(true) for its activation calls (a pool's spare, made ahead).
    enum class Start { Active, Inactive };

    const std::string& Name() const { return name; }
    GameObject& Instantiate(Scene& scene, Vec3 position, Vec3 eulerDegrees = {}, Start start = Start::Active) const;
    // Built once and kept; it gets no lifecycle calls and is there to be measured and copied.
    const GameObject& Prototype() const;
    // Whether instances are copies of the prototype (else built afresh).
    bool CopiesPrototype() const;

private:
    class PrototypeOwner;

    PrototypeOwner& PrototypeTree() const;
    GameObject& Build(Scene& scene, Vec3 position, Vec3 eulerDegrees, Start start) const;
    GameObject& Copy(Scene& scene, Vec3 position, Vec3 eulerDegrees, Start start) const;
    // The copy of the prototype's part at `index`, an object.
    GameObject* CopiedObject(size_t index) const { return static_cast<GameObject*>(parts.copies[index]); }

    std::string name;
    Builder builder;
    mutable std::unique_ptr<PrototypeOwner> prototype;
    // Refilled for each instance, in room kept from the first.
    mutable PartMap parts;
};

}  // namespace Engine
