#pragma once

#include <cstdint>
#include <memory>

#include "engine/Entity.h"
#include "engine/SequenceHandle.h"

namespace Engine {

class GameObject;
class BoxCollider;
class Sequence;
class PartMap;
struct BuiltState;

// Base of every behaviour on a scene object. The engine calls the lifecycle hooks at fixed
// moments; a type may declare `static constexpr int ExecutionOrder` to run its first-frame and
// per-frame calls before (lower) or after (higher) others; the default is 0.
class Component : public Entity {
public:
    ~Component() override = default;

    GameObject& Owner() const { return *owner; }
    // True while the owner is active in the hierarchy and the component has been created.
    bool IsActive() const { return activeNotified; }
    int ExecutionOrder() const { return executionOrder; }
    uint64_t CreationIndex() const { return creationIndex; }

    // Runs the sequence at once up to its first wait; the engine resumes it after that. It
    // stops when this component's object stops being active or is destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

protected:
    Component() = default;
    // For copies from a template's prototype: the settings' copy, not yet on any object.
    Component(const Component& other) : Entity(other), executionOrder(other.executionOrder) {}

    // A template's instance is copied from its prototype when every component there can be
    // copied: a type says it can by returning `CopyOf(*this)`; the default cannot, and the
    // template runs its builder for each instance instead. A copy that refers to parts of its
    // own tree points them at the instance's in RemapParts, which runs before any creation call.
    virtual std::unique_ptr<Component> CopyForInstance() const { return nullptr; }
    virtual void RemapParts(const PartMap& /*parts*/) {}
    template <class T>
    static std::unique_ptr<Component> CopyOf(const T& component) {
        return std::unique_ptr<Component>(new T(component));
    }

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    // The default does nothing and says so, so a reload that keeps the component does not
    // call it again. An override must not call it.
    virtual void OnFirstFrame() { hasFirstFrameWork = false; }
    // The default does nothing and says so, so the engine stops calling it. An override must
    // not call it.
    virtual void OnFrame() { hasFrameWork = false; }
    virtual void OnColliderEntered(BoxCollider& /*other*/) {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}
    // Kept through reloads (Scene::BeginKept): a type whose settings play can change saves them
    // once, as its first build left them, and takes them back at every reload, so the reload
    // shows what a fresh build would; a game component forgets what its play changed.
    // The state lives in the kept set's room, so a component kept or not is the same size.
    virtual void SaveBuiltState(BuiltState& /*state*/) const {}
    virtual void RestoreBuiltState(const BuiltState& /*state*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    friend class PhysicsWorld;
    friend class SequenceScheduler;
    friend class ObjectTemplate;

    GameObject* owner = nullptr;
    int executionOrder = 0;
    // Beside the order, in room the alignment leaves.
    bool hasFirstFrameWork = true;
    uint64_t creationIndex = 0;
    bool created = false;
    bool activeNotified = false;
    bool firstFrameDone = false;
    bool hasFrameWork = true;
    int runningSequences = 0;
};

template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::ExecutionOrder; }) {
        return T::ExecutionOrder;
    } else {
        return 0;
    }
}

}  // namespace Engine
