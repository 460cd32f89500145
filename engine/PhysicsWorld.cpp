#include "engine/PhysicsWorld.h"

#include <algorithm>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

std::string_view RaycastHit::Tag() const { return collider != nullptr ? std::string_view(collider->tag) : std::string_view(); }

bool PhysicsWorld::Overlap::operator<(const Overlap& other) const {
    return lowSerial != other.lowSerial ? lowSerial < other.lowSerial : highSerial < other.highSerial;
}

PhysicsWorld::PhysicsWorld() {
    colliders.reserve(1024);
    entries.reserve(1024);
    overlaps.reserve(1024);
    current.reserve(1024);
    entered.reserve(256);
}

void PhysicsWorld::Add(BoxCollider& collider) { colliders.push_back(&collider); }

void PhysicsWorld::Remove(BoxCollider& collider) {
    ForgetOverlaps(collider);
    std::erase(colliders, &collider);
}

void PhysicsWorld::ForgetOverlaps(const BoxCollider& collider) {
    uint64_t serial = collider.Serial();
    std::erase_if(overlaps, [serial](const Overlap& o) { return o.lowSerial == serial || o.highSerial == serial; });
}

void PhysicsWorld::CollectEntries() {
    entries.clear();
    for (BoxCollider* collider : colliders) {
        if (!collider->Participates()) {
            continue;
        }
        Bounds bounds = collider->WorldBounds();
        entries.push_back({collider, collider->Serial(), bounds, bounds.Min().z, bounds.Max().z, collider->isTrigger});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.minZ < b.minZ; });
}

void PhysicsWorld::FindOverlaps() {
    current.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        for (size_t j = i + 1; j < entries.size() && entries[j].minZ <= a.maxZ; ++j) {
            const Entry& b = entries[j];
            if (!a.isTrigger && !b.isTrigger) {
                continue;
            }
            if (!a.bounds.Intersects(b.bounds)) {
                continue;
            }
            if (a.serial < b.serial) {
                current.push_back({a.serial, b.serial, a.collider, b.collider});
            } else {
                current.push_back({b.serial, a.serial, b.collider, a.collider});
            }
        }
    }
    std::sort(current.begin(), current.end());
}

void PhysicsWorld::CollectEntered() {
    // Both lists are sorted by serial pair: one walk finds what the last step did not have.
    entered.clear();
    size_t previous = 0;
    for (const Overlap& overlap : current) {
        while (previous < overlaps.size() && overlaps[previous] < overlap) {
            ++previous;
        }
        bool wasThere = previous < overlaps.size() && !(overlap < overlaps[previous]);
        if (!wasThere) {
            entered.push_back(overlap);
        }
    }
}

void PhysicsWorld::Step() {
    CollectEntries();
    FindOverlaps();
    CollectEntered();
    overlaps.swap(current);
    for (const Overlap& overlap : entered) {
        // A handler may have deactivated either side already; an ended overlap is not news.
        if (overlap.low->IsDestroyed() || overlap.high->IsDestroyed()) {
            continue;
        }
        if (overlap.low->Participates() && overlap.high->Participates()) {
            Notify(*overlap.low, *overlap.high);
        }
        if (overlap.low->Participates() && overlap.high->Participates()) {
            Notify(*overlap.high, *overlap.low);
        }
    }
}

void PhysicsWorld::Notify(BoxCollider& target, BoxCollider& other) {
    GameObject& object = target.Owner();
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.IsActive()) {
            component.OnColliderEntered(other);
        }
    }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    Vec3 unit = direction.Normalized();
    bool found = false;
    float best = maxDistance;
    for (BoxCollider* collider : colliders) {
        if (collider->isTrigger || !collider->Participates()) {
            continue;
        }
        Bounds bounds = collider->WorldBounds();
        if (bounds.Contains(origin)) {
            continue;
        }
        float distance = bounds.RayEntryDistance(origin, unit);
        if (distance < 0.0f || distance > best) {
            continue;
        }
        best = distance;
        found = true;
        hit.collider = collider;
        hit.object = &collider->Owner();
        hit.distance = distance;
        hit.point = origin + unit * distance;
    }
    return found;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    return Runtime::Current().Physics().Raycast(origin, direction, maxDistance, hit);
}

}  // namespace Engine
