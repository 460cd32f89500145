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

// Box colliders, trigger overlaps and ray casts. Every collider sits in one list sorted by its
// lowest z, kept between frames: a collider whose object moved is put back in place (insertion
// on nearly sorted data), the rest stay where they are. The trigger step runs once per frame,
// before the per-frame calls: a sweep along that list finds every overlap that involves a
// trigger volume, and each overlap that was not there in the last step is reported to the
// components of both objects, if the pair still overlaps when the report is due.
class PhysicsWorld {
public:
    PhysicsWorld();

    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    // While a load clears the old scene, its colliders leave the sorted list all at once at
    // End, instead of each closing its own gap.
    void BeginRemovals() { deferRemovals = true; }
    void EndRemovals();
    void ForgetOverlaps(const BoxCollider& collider);
    void Step();
    // Told by the collider's object whenever its world transform changed.
    static void ColliderMoved(BoxCollider& collider);

    // First non-trigger collider hit within maxDistance, skipping any that contain the origin.
    // Only colliders whose z range meets the ray's are tested.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);
    size_t ColliderCount() const { return entries.size(); }
    size_t OverlapCount() const { return overlaps.size(); }

private:
    struct Entry {
        BoxCollider* collider;
        float minZ;
        float maxZ;
        bool participates;
        bool isTrigger;
    };
    struct Overlap {
        uint64_t lowSerial;
        uint64_t highSerial;
        BoxCollider* low;
        BoxCollider* high;
        uint64_t lowDeactivations;
        uint64_t highDeactivations;
        bool operator<(const Overlap& other) const;
    };

    void RefreshEntry(size_t index);
    void PlaceEntry(size_t index);
    void ResortMoved();
    void ResortMovedTogether();
    void RefreshAll();
    void FindOverlaps();
    void CollectEntered();
    void Deliver(const Overlap& overlap);
    bool StillOverlaps(const Overlap& overlap) const;
    void ForgetPair(const Overlap& overlap);
    static void Notify(BoxCollider& target, BoxCollider& other);

    std::vector<Entry> entries;
    std::vector<BoxCollider*> moved;
    // Room for ResortMovedTogether's two halves.
    std::vector<Entry> kept;
    std::vector<Entry> placing;
    static constexpr size_t PlaceOneByOneUpTo = 16;
    // The longest z extent of any collider since the last step; bounds a ray's search window.
    float longestZ = 0.0f;
    uint64_t nextRegistration = 1;
    bool deferRemovals = false;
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
