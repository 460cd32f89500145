#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Entity.h"
#include "engine/Math.h"

namespace Engine {

class BoxCollider;
class ObjectOwner;
class PhysicsWorld;

// A scene object: name, transform, activation and owned components. Objects are made by a
// Scene (live: they get lifecycle calls) or by a template's prototype (not live: measured only).
class GameObject final : public Entity {
public:
    GameObject(ObjectOwner& objectOwner, std::string objectName);
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    bool IsLive() const;

    // Transform. Position is in world space; the Local* values are relative to the parent. The
    // local and world matrices are cached and rebuilt only after this object or an ancestor
    // changed, with the same arithmetic as a rebuild from the root, so results match it bit
    // for bit.
    Vec3 Position() const { return WorldMatrix().GetTranslation(); }
    void SetPosition(Vec3 worldPosition);
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 position);
    Vec3 EulerAngles() const { return localEuler; }
    void SetEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 scale);
    Vec3 WorldScale() const;
    const Mat4& LocalMatrix() const;
    const Mat4& WorldMatrix() const;
    Vec3 Forward() const;
    // Changes whenever the world matrix (or the world scale) may have changed: caches built on
    // the transform compare it with the value they were built at.
    uint64_t TransformVersion() const { return transformVersion; }

    GameObject* Parent() const { return parent; }
    const EntityVector<GameObject*>& Children() const { return children; }
    GameObject* Root();
    GameObject& CreateChild(std::string childName);
    GameObject* FindChild(std::string_view childName) const;

    // Activation. Changes cascade to children; components hear of them through their hooks.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Marks the object's root to survive scene loads.
    void SurviveSceneLoads();
    bool SurvivesSceneLoads() const { return survivesSceneLoads; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    const EntityVector<std::unique_ptr<Component>>& Components() const { return components; }

    ObjectOwner& OwnerContainer() const { return *owner; }

private:
    friend class Scene;
    friend class ObjectOwner;
    friend class PhysicsWorld;
    friend class ObjectTemplate;

    // A copy's own settings from its prototype (the transform, whether it is active) and room
    // for the children, components and colliders the prototype has.
    void TakeShapeOf(const GameObject& original, size_t colliderCount);
    void AttachComponent(std::unique_ptr<Component> component, int order);
    void RefreshActivation(bool parentActive);
    void DetachFromParent();
    void Retire() { MarkDestroyed(); }
    void LocalChanged();
    void WorldChanged();
    void SetParentLink(GameObject* newParent);

    ObjectOwner* owner;
    std::string name;
    Vec3 localPosition;
    Vec3 localEuler;
    Vec3 localScale = Vec3::One();
    mutable Mat4 localMatrix;
    mutable Mat4 worldMatrix;
    uint64_t transformVersion = 1;
    // A clean object has clean ancestors, so marking stops at an object already dirty.
    mutable bool localDirty = true;
    mutable bool worldDirty = true;
    GameObject* parent = nullptr;
    EntityVector<GameObject*> children;
    // Colliders on this object, told when it moves so physics re-sorts only what moved.
    EntityVector<BoxCollider*> colliders;
    EntityVector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool survivesSceneLoads = false;
    // A root of a set the scene keeps through its reloads (Scene::BeginKept).
    bool keptThroughReloads = false;
};

// What makes and keeps objects: the live scene, or a template's prototype.
class ObjectOwner {
public:
    virtual ~ObjectOwner() = default;
    virtual GameObject& CreateObject(std::string name, GameObject* parent) = 0;
    virtual bool IsLive() const = 0;
    virtual void ComponentAdded(Component& component) = 0;
    virtual void ActivationChanged(Component& component, bool active) = 0;

protected:
    static void Link(GameObject& parent, GameObject& child);
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& reference = *component;
    AttachComponent(std::move(component), ExecutionOrderOf<T>());
    return reference;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components) {
        if (component->IsDestroyed()) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (GameObject* child : children) {
        if (T* found = child->GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace Engine
