#include "engine/GameObject.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject(ObjectOwner& objectOwner, std::string objectName)
    : owner(&objectOwner), name(std::move(objectName)) {}

GameObject::~GameObject() = default;

bool GameObject::IsLive() const { return owner->IsLive() && !IsDestroyed(); }

Vec3 GameObject::Position() const { return WorldMatrix().GetTranslation(); }

void GameObject::SetPosition(Vec3 worldPosition) {
    if (parent == nullptr) {
        localPosition = worldPosition;
        return;
    }
    localPosition = parent->WorldMatrix().AffineInverse().TransformPoint(worldPosition);
}

Vec3 GameObject::WorldScale() const {
    Vec3 scale = localScale;
    for (GameObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent) {
        scale = Vec3::Scale(scale, ancestor->localScale);
    }
    return scale;
}

Mat4 GameObject::LocalMatrix() const { return Mat4::Trs(localPosition, localEuler, localScale); }

Mat4 GameObject::WorldMatrix() const {
    if (parent == nullptr) {
        return LocalMatrix();
    }
    return parent->WorldMatrix() * LocalMatrix();
}

Vec3 GameObject::Forward() const { return WorldMatrix().TransformVector(Vec3::Forward()).Normalized(); }

GameObject* GameObject::Root() {
    GameObject* root = this;
    while (root->parent != nullptr) {
        root = root->parent;
    }
    return root;
}

GameObject& GameObject::CreateChild(std::string childName) { return owner->CreateObject(std::move(childName), this); }

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : children) {
        if (child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active || IsDestroyed()) {
        return;
    }
    activeSelf = active;
    RefreshActivation(parent == nullptr || parent->activeInHierarchy);
}

void GameObject::RefreshActivation(bool parentActive) {
    bool nowActive = activeSelf && parentActive && !IsDestroyed();
    if (nowActive == activeInHierarchy) {
        return;
    }
    activeInHierarchy = nowActive;
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < components.size(); ++i) {
        owner->ActivationChanged(*components[i], nowActive);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->RefreshActivation(activeInHierarchy);
    }
}

void GameObject::SurviveSceneLoads() { Root()->survivesSceneLoads = true; }

void GameObject::AttachComponent(std::unique_ptr<Component> component, int order) {
    component->owner = this;
    component->executionOrder = order;
    Component& added = *component;
    components.push_back(std::move(component));
    owner->ComponentAdded(added);
}

void ObjectOwner::Link(GameObject& parent, GameObject& child) {
    child.parent = &parent;
    child.activeInHierarchy = child.activeSelf && parent.activeInHierarchy;
    parent.children.push_back(&child);
}

void GameObject::DetachFromParent() {
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
}

}  // namespace Engine
