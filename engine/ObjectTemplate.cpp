#include "engine/ObjectTemplate.h"

#include <vector>

#include "engine/Scene.h"

namespace Engine {

class ObjectTemplate::PrototypeOwner final : public ObjectOwner {
public:
    GameObject& CreateObject(std::string objectName, GameObject* parent) override {
        objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
        GameObject& created = *objects.back();
        if (parent != nullptr) {
            Link(*parent, created);
        }
        return created;
    }
    bool IsLive() const override { return false; }
    void ComponentAdded(Component&) override {}
    void ActivationChanged(Component&, bool) override {}

    GameObject& Root() { return *objects.front(); }

private:
    std::vector<std::unique_ptr<GameObject>> objects;
};

ObjectTemplate::ObjectTemplate(std::string templateName, Builder templateBuilder)
    : name(std::move(templateName)), builder(std::move(templateBuilder)) {}

ObjectTemplate::~ObjectTemplate() = default;

GameObject& ObjectTemplate::Instantiate(Scene& scene, Vec3 position, Vec3 eulerDegrees) const {
    scene.BeginBuild();
    GameObject& root = scene.CreateObject(name);
    root.SetLocalPosition(position);
    root.SetEulerAngles(eulerDegrees);
    builder(root);
    scene.EndBuild();
    return root;
}

const GameObject& ObjectTemplate::Prototype() const {
    if (!prototype) {
        prototype = std::make_unique<PrototypeOwner>();
        builder(prototype->CreateObject(name, nullptr));
    }
    return prototype->Root();
}

}  // namespace Engine
