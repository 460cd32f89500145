/*
 * Makes scene objects from a builder, by copying a prototype where every component allows it and
 * by running the builder again where one does not. The prototype is built on first use and
 * flattened into a list of parts; the originals and copies in the part map follow the same order,
 * so one index names a part in all three. Copy fills the map part by part and then lets the
 * components repoint their references. The map holds only the latest copy.
 */
#include "engine/ObjectTemplate.h"

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Scene.h"

namespace Engine {

// Keeps the prototype's tree and lists its parts in the order the builder made them.
class ObjectTemplate::PrototypeOwner final : public ObjectOwner {
public:
    // Either object or component is set, never both. An owner comes earlier in the list than what
    // it owns: root 0, its component 1, a child 2 with owner 0, the child's component 3 with owner
    // 2.
    struct Part {
        GameObject* object = nullptr;
        Component* component = nullptr;
        // An object's colliders, counted once for the room its copies reserve.
        size_t colliders = 0;
        // The part of the object's parent, or of the component's object (none for the root).
        size_t owner = NoOwner;
    };
    static constexpr size_t NoOwner = static_cast<size_t>(-1);

    GameObject& CreateObject(std::string objectName, GameObject* parent) override {
        objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
        GameObject& created = *objects.back();
        if (parent != nullptr) {
            Link(*parent, created);
        }
        parts.push_back({&created, nullptr, 0, parent != nullptr ? PartOf(*parent) : NoOwner});
        return created;
    }
    bool IsLive() const override { return false; }
    void ComponentAdded(Component& component) override {
        size_t owner = PartOf(component.Owner());
        parts.push_back({nullptr, &component, 0, owner});
        if (dynamic_cast<BoxCollider*>(&component) != nullptr) {
            ++parts[owner].colliders;
        }
    }
    void ActivationChanged(Component&, bool) override {}

    GameObject& Root() { return *objects.front(); }
    const std::vector<Part>& Parts() const { return parts; }

    bool copyable = false;

private:
    // Searches without an end test, so the object must have come from CreateObject; component
    // entries hold a null object and never match.
    size_t PartOf(const GameObject& object) const {
        size_t index = 0;
        while (parts[index].object != &object) {
            ++index;
        }
        return index;
    }

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Part> parts;
};

ObjectTemplate::ObjectTemplate(std::string templateName, Builder templateBuilder)
    : name(std::move(templateName)), builder(std::move(templateBuilder)) {}

ObjectTemplate::~ObjectTemplate() = default;

ObjectTemplate::PrototypeOwner& ObjectTemplate::PrototypeTree() const {
    if (prototype) {
        return *prototype;
    }
    prototype = std::make_unique<PrototypeOwner>();
    builder(prototype->CreateObject(name, nullptr));
    bool copyable = true;
    for (const PrototypeOwner::Part& part : prototype->Parts()) {
        parts.originals.push_back(part.object != nullptr ? static_cast<const Entity*>(part.object) : part.component);
        // A trial copy, once: a type that cannot be copied says so by giving none.
        copyable = copyable && (part.component == nullptr || part.component->CopyForInstance() != nullptr);
    }
    prototype->copyable = copyable;
    parts.copies.reserve(parts.originals.size());
    return *prototype;
}

const GameObject& ObjectTemplate::Prototype() const { return PrototypeTree().Root(); }

bool ObjectTemplate::CopiesPrototype() const { return PrototypeTree().copyable; }

GameObject& ObjectTemplate::Instantiate(Scene& scene, Vec3 position, Vec3 eulerDegrees, Start start) const {
    return CopiesPrototype() ? Copy(scene, position, eulerDegrees, start) : Build(scene, position, eulerDegrees, start);
}

GameObject& ObjectTemplate::Build(Scene& scene, Vec3 position, Vec3 eulerDegrees, Start start) const {
    scene.BeginBuild();
    GameObject& root = scene.CreateObject(name);
    // Placement and activation come before the builder runs, so the builder already finds the root
    // where it was asked to stand.
    root.SetLocalPosition(position);
    root.SetEulerAngles(eulerDegrees);
    root.SetActive(start == Start::Active);
    builder(root);
    scene.EndBuild();
    return root;
}

GameObject& ObjectTemplate::Copy(Scene& scene, Vec3 position, Vec3 eulerDegrees, Start start) const {
    const PrototypeOwner& tree = PrototypeTree();
    parts.copies.clear();
    scene.BeginBuild();
    for (const PrototypeOwner::Part& part : tree.Parts()) {
        if (part.object != nullptr) {
            const GameObject& original = *part.object;
            GameObject* parent = part.owner == PrototypeOwner::NoOwner ? nullptr : CopiedObject(part.owner);
            GameObject& made = scene.CreateObject(original.Name(), parent);
            made.TakeShapeOf(original, part.colliders);
            // The list is empty only for the first part, the root.
            if (parts.copies.empty()) {
                // The root stands where it is put, as a built one does.
                made.SetLocalPosition(position);
                made.SetEulerAngles(eulerDegrees);
                // A root that the builder switched off stays off even when an active start is
                // asked for.
                made.SetActive(made.ActiveSelf() && start == Start::Active);
            }
            parts.copies.push_back(&made);
        } else {
            const Component& original = *part.component;
            std::unique_ptr<Component> copy = original.CopyForInstance();
            // The reference is taken before the pointer is moved away, since the address is still
            // needed for the list.
            Component& made = *copy;
            CopiedObject(part.owner)->AttachComponent(std::move(copy), original.executionOrder);
            parts.copies.push_back(&made);
        }
    }
    // A second pass, once every part has its copy: a component at index 1 may refer to a child at
    // index 4, which does not exist yet while the component itself is copied.
    for (size_t i = 0; i < tree.Parts().size(); ++i) {
        if (tree.Parts()[i].component != nullptr) {
            static_cast<Component*>(parts.copies[i])->RemapParts(parts);
        }
    }
    // Read before EndBuild, so the result does not depend on what the shared list holds after it.
    auto& root = static_cast<GameObject&>(*parts.copies.front());
    scene.EndBuild();
    return root;
}

}  // namespace Engine
