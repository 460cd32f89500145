#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace Engine {

class BoxCollider;
class GameObject;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    GameObject* object = nullptr;
    float distance = 0.0f;
    Vec3 point;
    std::string_view Tag() const;
};

// Box colliders, trigger overlaps and ray casts. The trigger step runs once per frame, before
// the per-frame calls: a sweep along z over the participating colliders finds every overlap
// that involves a trigger volume, and each overlap that was not there in the last step is
// reported to the components of both objects.
class PhysicsWorld {
public:
    PhysicsWorld();

    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    void ForgetOverlaps(const BoxCollider& collider);
    void Step();

    // First non-trigger collider hit within maxDistance, skipping any that contain the origin.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const;
    size_t ColliderCount() const { return colliders.size(); }
    size_t OverlapCount() const { return overlaps.size(); }

private:
    struct Entry {
        BoxCollider* collider;
        uint64_t serial;
        Bounds bounds;
        float minZ;
        float maxZ;
        bool isTrigger;
    };
    struct Overlap {
        uint64_t lowSerial;
        uint64_t highSerial;
        BoxCollider* low;
        BoxCollider* high;
        bool operator<(const Overlap& other) const;
    };

    void CollectEntries();
    void FindOverlaps();
    void CollectEntered();
    static void Notify(BoxCollider& target, BoxCollider& other);

    std::vector<BoxCollider*> colliders;
    std::vector<Entry> entries;
    std::vector<Overlap> overlaps;
    std::vector<Overlap> current;
    std::vector<Overlap> entered;
};

// Facade for game code.
class Physics {
public:
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);
};

}  // namespace Engine
