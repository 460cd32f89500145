/*
 * Holds a scene object's transform, its place in the tree and its activation, and carries changes
 * in them down to its children. Moving an object only marks matrices stale and tells its
 * colliders; the next read of a matrix rebuilds it, ancestors first. Activation is instead pushed
 * at once, through the object's components and then its children, with the owner told of each
 * component on the way. Linking and detaching go through the same stale marking, since a new
 * parent changes the world matrix.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cstring>

#include "engine/PhysicsWorld.h"

namespace Engine {

GameObject::GameObject(ObjectOwner& objectOwner, std::string objectName)
    : owner(&objectOwner), name(std::move(objectName)) {}

GameObject::~GameObject() = default;

bool GameObject::IsLive() const { return owner->IsLive() && !IsDestroyed(); }

namespace {
// A built object's lists get room for a few at their first entry, instead of growing one by
// one through 1, 2 and 4; a template's copy has reserved its exact room already.
template <class List>
void ReserveFirstRoom(List& list) {
    constexpr size_t FirstRoom = 4;
    if (list.capacity() == 0) {
        list.reserve(FirstRoom);
    }
}

// Bitwise, so that writing -0 over +0 (or a NaN over itself) still counts as a change, as a
// rebuilt matrix would show it.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

void GameObject::SetPosition(Vec3 worldPosition) {
    if (parent == nullptr) {
        SetLocalPosition(worldPosition);
        return;
    }
    // Undoes the parent's transform: under an unrotated, unscaled parent at (10,0,0), world
    // (12,0,0) is stored as local (2,0,0).
    SetLocalPosition(parent->WorldMatrix().AffineInverse().TransformPoint(worldPosition));
}

void GameObject::SetLocalPosition(Vec3 position) {
    // Returning here keeps the cached matrices and spares the whole subtree and its colliders a
    // needless notice.
    if (SameBits(position, localPosition)) {
        return;
    }
    localPosition = position;
    LocalChanged();
}

void GameObject::SetEulerAngles(Vec3 degrees) {
    if (SameBits(degrees, localEuler)) {
        return;
    }
    localEuler = degrees;
    LocalChanged();
}

void GameObject::SetLocalScale(Vec3 scale) {
    if (SameBits(scale, localScale)) {
        return;
    }
    localScale = scale;
    LocalChanged();
}

void GameObject::LocalChanged() {
    localDirty = true;
    WorldChanged();
}

void GameObject::WorldChanged() {
    // The version steps only when a clean matrix goes stale, so two moves with no WorldMatrix read
    // between them raise it once. A cache keyed on the version must therefore have read
    // WorldMatrix when it was built, or it can miss the next move.
    if (worldDirty) {
        return;
    }
    worldDirty = true;
    ++transformVersion;
    for (BoxCollider* collider : colliders) {
        PhysicsWorld::ColliderMoved(*collider);
    }
    for (GameObject* child : children) {
        child->WorldChanged();
    }
}

// Combines the local scales up the parent chain and leaves rotation out; nothing is cached, so
// each call walks to the root.
Vec3 GameObject::WorldScale() const {
    Vec3 scale = localScale;
    for (GameObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent) {
        scale = Vec3::Scale(scale, ancestor->localScale);
    }
    return scale;
}

const Mat4& GameObject::LocalMatrix() const {
    if (localDirty) {
        localMatrix = Mat4::Trs(localPosition, localEuler, localScale);
        localDirty = false;
    }
    return localMatrix;
}

const Mat4& GameObject::WorldMatrix() const {
    if (worldDirty) {
        // The recursive read cleans the parent before this object is marked clean, which the early
        // stop in WorldChanged relies on.
        worldMatrix = parent == nullptr ? LocalMatrix() : parent->WorldMatrix() * LocalMatrix();
        worldDirty = false;
    }
    return worldMatrix;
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

// Looks at direct children only; among equal names the one linked first wins.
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
    // Under an inactive parent only activeSelf changes here; the object turns active later, when
    // the parent's own refresh reaches it.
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
        // Passes the member rather than nowActive, as a hook run above may have called SetActive
        // on this object and changed it.
        children[i]->RefreshActivation(activeInHierarchy);
    }
}

void GameObject::SurviveSceneLoads() { Root()->survivesSceneLoads = true; }

void GameObject::TakeShapeOf(const GameObject& original, size_t colliderCount) {
    // A new object's matrices are still to be built (nothing has read them yet), so the
    // original's local one, made once, serves every copy; the world one is built when read.
    localPosition = original.localPosition;
    localEuler = original.localEuler;
    localScale = original.localScale;
    localMatrix = original.LocalMatrix();
    localDirty = false;
    SetActive(original.activeSelf);
    children.reserve(original.children.size());
    components.reserve(original.components.size());
    colliders.reserve(colliderCount);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, int order) {
    // The owner and order are set before ComponentAdded runs, so the container receives a
    // component that is complete and already in the list.
    component->owner = this;
    component->executionOrder = order;
    Component& added = *component;
    ReserveFirstRoom(components);
    components.push_back(std::move(component));
    owner->ComponentAdded(added);
}

void ObjectOwner::Link(GameObject& parent, GameObject& child) {
    child.SetParentLink(&parent);
    // Written directly, so linking runs no activation hooks and does not refresh the child's own
    // children.
    child.activeInHierarchy = child.activeSelf && parent.activeInHierarchy;
    ReserveFirstRoom(parent.children);
    parent.children.push_back(&child);
}

void GameObject::SetParentLink(GameObject* newParent) {
    parent = newParent;
    WorldChanged();
}

// The local values stay, so the object can jump in the world: local (2,0,0) under a plain parent
// at (10,0,0) goes from x 12 to x 2. Its activation is left as it was.
void GameObject::DetachFromParent() {
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    SetParentLink(nullptr);
}

}  // namespace Engine
