#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

class PhysicsWorld;

// An axis-aligned box collider: a local centre and size scaled by the object's world scale
// (rotation is ignored). A trigger volume reports overlaps instead of blocking rays.
class BoxCollider final : public Component {
public:
    BoxCollider() = default;
    // The settings, not the physics world's bookkeeping nor the bounds cached for another object.
    BoxCollider(const BoxCollider& other);

    Vec3 center;
    Vec3 size = Vec3::One();
    std::string tag;
    bool isTrigger = false;
    bool enabled = true;

    // Cached: rebuilt only when the object's transform, the centre or the size changed.
    const Bounds& WorldBounds() const;
    const std::string& Tag() const { return tag; }
    bool CompareTag(std::string_view other) const { return tag == other; }
    bool Participates() const { return enabled && IsActive(); }

protected:
    std::unique_ptr<Component> CopyForInstance() const override { return CopyOf(*this); }
    void OnCreate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;

    mutable Bounds bounds;
    mutable Vec3 boundsCenter;
    mutable Vec3 boundsSize;
    mutable uint64_t boundsVersion = 0;

    // The physics world's bookkeeping: where this collider sits in its z-sorted list, whether
    // it waits there to be re-sorted, when it joined (ray casts break ties by it) and how many
    // times it was deactivated (a pair found before a deactivation is not reported after it).
    PhysicsWorld* world = nullptr;
    size_t entryIndex = 0;
    uint64_t registration = 0;
    uint64_t deactivations = 0;
    bool waitsForResort = false;
};

}  // namespace Engine
