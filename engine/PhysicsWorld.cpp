#include "engine/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

std::string_view RaycastHit::Tag() const { return collider != nullptr ? std::string_view(collider->tag) : std::string_view(); }

bool PhysicsWorld::Overlap::operator<(const Overlap& other) const {
    return lowSerial != other.lowSerial ? lowSerial < other.lowSerial : highSerial < other.highSerial;
}

PhysicsWorld::PhysicsWorld() {
    entries.reserve(1024);
    kept.reserve(1024);
    placing.reserve(1024);
    moved.reserve(1024);
    overlaps.reserve(1024);
    current.reserve(1024);
    entered.reserve(256);
}

void PhysicsWorld::Add(BoxCollider& collider) {
    collider.world = this;
    collider.registration = nextRegistration++;
    collider.entryIndex = entries.size();
    // At the end, after everything, until its place is found before the next use: its centre
    // and size may still be set after it joined, and a load adds hundreds that are placed
    // together.
    constexpr float Unplaced = std::numeric_limits<float>::infinity();
    entries.push_back({&collider, Unplaced, Unplaced, false, false});
    collider.Owner().colliders.push_back(&collider);
    ColliderMoved(collider);
}

void PhysicsWorld::Remove(BoxCollider& collider) {
    ForgetOverlaps(collider);
    if (collider.world != this) {
        return;
    }
    if (deferRemovals) {
        // Its entry stays, marked by the world it no longer has, until EndRemovals.
        std::erase(collider.Owner().colliders, &collider);
        collider.world = nullptr;
        return;
    }
    for (size_t i = collider.entryIndex; i + 1 < entries.size(); ++i) {
        entries[i] = entries[i + 1];
        entries[i].collider->entryIndex = i;
    }
    entries.pop_back();
    if (collider.waitsForResort) {
        std::erase(moved, &collider);
        collider.waitsForResort = false;
    }
    std::erase(collider.Owner().colliders, &collider);
    collider.world = nullptr;
}

void PhysicsWorld::EndRemovals() {
    deferRemovals = false;
    auto removed = [this](const BoxCollider* collider) { return collider->world != this; };
    for (BoxCollider* collider : moved) {
        collider->waitsForResort = collider->waitsForResort && !removed(collider);
    }
    std::erase_if(moved, removed);
    std::erase_if(entries, [&removed](const Entry& entry) { return removed(entry.collider); });
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].collider->entryIndex = i;
    }
}

void PhysicsWorld::ForgetOverlaps(const BoxCollider& collider) {
    uint64_t serial = collider.Serial();
    std::erase_if(overlaps, [serial](const Overlap& o) { return o.lowSerial == serial || o.highSerial == serial; });
}

void PhysicsWorld::ColliderMoved(BoxCollider& collider) {
    if (collider.world == nullptr || collider.waitsForResort) {
        return;
    }
    collider.waitsForResort = true;
    collider.world->moved.push_back(&collider);
}

void PhysicsWorld::RefreshEntry(size_t index) {
    Entry& entry = entries[index];
    const Bounds& bounds = entry.collider->WorldBounds();
    entry.minZ = bounds.Min().z;
    entry.maxZ = bounds.Max().z;
    longestZ = std::max(longestZ, entry.maxZ - entry.minZ);
}

// Moves one entry to its place among the others, which are in order.
void PhysicsWorld::PlaceEntry(size_t index) {
    Entry entry = entries[index];
    while (index > 0 && entry.minZ < entries[index - 1].minZ) {
        entries[index] = entries[index - 1];
        entries[index].collider->entryIndex = index;
        --index;
    }
    while (index + 1 < entries.size() && entries[index + 1].minZ < entry.minZ) {
        entries[index] = entries[index + 1];
        entries[index].collider->entryIndex = index;
        ++index;
    }
    entries[index] = entry;
    entry.collider->entryIndex = index;
}

void PhysicsWorld::ResortMoved() {
    if (moved.size() > PlaceOneByOneUpTo) {
        ResortMovedTogether();
        return;
    }
    for (BoxCollider* collider : moved) {
        collider->waitsForResort = false;
        RefreshEntry(collider->entryIndex);
        PlaceEntry(collider->entryIndex);
    }
    moved.clear();
}

// Many moved at once (a load's newcomers): the moved entries, refreshed and put in order among
// themselves, are merged with the others in one pass instead of each walking to its place.
void PhysicsWorld::ResortMovedTogether() {
    kept.clear();
    placing.clear();
    for (BoxCollider* collider : moved) {
        RefreshEntry(collider->entryIndex);
    }
    for (const Entry& entry : entries) {
        (entry.collider->waitsForResort ? placing : kept).push_back(entry);
    }
    for (BoxCollider* collider : moved) {
        collider->waitsForResort = false;
    }
    moved.clear();
    // A bound that is not a number sorts last, so the order stays a strict one.
    auto before = [](const Entry& a, const Entry& b) { return a.minZ < b.minZ || (!std::isnan(a.minZ) && std::isnan(b.minZ)); };
    std::sort(placing.begin(), placing.end(), before);
    entries.clear();
    std::merge(kept.begin(), kept.end(), placing.begin(), placing.end(), std::back_inserter(entries), before);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].collider->entryIndex = i;
    }
}

// Once per step: takes each collider's flags, and its bounds where its centre or size was
// edited (its object's moves are already in place), so the sweep reads only this list.
void PhysicsWorld::RefreshAll() {
    ResortMoved();
    longestZ = 0.0f;
    bool edited = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        const BoxCollider& collider = *entry.collider;
        entry.participates = collider.Participates();
        entry.isTrigger = collider.isTrigger;
        float minZ = entry.minZ;
        RefreshEntry(i);
        edited = edited || entry.minZ != minZ;
    }
    if (!edited) {
        return;
    }
    for (size_t i = 1; i < entries.size(); ++i) {
        PlaceEntry(i);
    }
}

void PhysicsWorld::FindOverlaps() {
    current.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        if (!a.participates) {
            continue;
        }
        for (size_t j = i + 1; j < entries.size() && entries[j].minZ <= a.maxZ; ++j) {
            const Entry& b = entries[j];
            if (!b.participates || (!a.isTrigger && !b.isTrigger)) {
                continue;
            }
            if (!a.collider->bounds.Intersects(b.collider->bounds)) {
                continue;
            }
            BoxCollider* low = a.collider;
            BoxCollider* high = b.collider;
            if (high->Serial() < low->Serial()) {
                std::swap(low, high);
            }
            current.push_back({low->Serial(), high->Serial(), low, high, low->deactivations, high->deactivations});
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
    RefreshAll();
    FindOverlaps();
    CollectEntered();
    overlaps.swap(current);
    for (const Overlap& overlap : entered) {
        Deliver(overlap);
    }
}

// Each of the two reports is made only if the pair still overlaps: an earlier handler may have
// destroyed, deactivated (and perhaps reused) or moved either side.
void PhysicsWorld::Deliver(const Overlap& overlap) {
    if (!StillOverlaps(overlap)) {
        ForgetPair(overlap);
        return;
    }
    Notify(*overlap.low, *overlap.high);
    if (!StillOverlaps(overlap)) {
        ForgetPair(overlap);
        return;
    }
    Notify(*overlap.high, *overlap.low);
}

bool PhysicsWorld::StillOverlaps(const Overlap& overlap) const {
    const BoxCollider& low = *overlap.low;
    const BoxCollider& high = *overlap.high;
    if (low.IsDestroyed() || high.IsDestroyed() || !low.Participates() || !high.Participates()) {
        return false;
    }
    if (low.deactivations != overlap.lowDeactivations || high.deactivations != overlap.highDeactivations) {
        return false;
    }
    return low.WorldBounds().Intersects(high.WorldBounds());
}

// A pair dropped unreported is not remembered, so it is reported when a later step finds it.
void PhysicsWorld::ForgetPair(const Overlap& overlap) {
    auto found = std::lower_bound(overlaps.begin(), overlaps.end(), overlap);
    if (found != overlaps.end() && !(overlap < *found)) {
        overlaps.erase(found);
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

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    ResortMoved();
    Vec3 unit = direction.Normalized();
    // The z range the ray can reach, with a margin so rounding never drops a box at its end.
    float reach = unit.z * maxDistance;
    float lowZ = origin.z + std::min(0.0f, reach);
    float highZ = origin.z + std::max(0.0f, reach);
    float margin = 1e-3f + 1e-5f * std::max(std::fabs(lowZ), std::fabs(highZ));
    size_t first = 0;
    size_t end = entries.size();
    if (std::isfinite(lowZ) && std::isfinite(highZ)) {
        float fromZ = lowZ - longestZ - margin;
        float toZ = highZ + margin;
        first = static_cast<size_t>(
            std::lower_bound(entries.begin(), entries.end(), fromZ,
                             [](const Entry& entry, float z) { return entry.minZ < z; }) -
            entries.begin());
        end = static_cast<size_t>(
            std::upper_bound(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(), toZ,
                             [](float z, const Entry& entry) { return z < entry.minZ; }) -
            entries.begin());
    }
    BoxCollider* best = nullptr;
    float bestDistance = maxDistance;
    for (size_t i = first; i < end; ++i) {
        BoxCollider* collider = entries[i].collider;
        if (collider->isTrigger || !collider->Participates()) {
            continue;
        }
        const Bounds& bounds = collider->WorldBounds();
        if (bounds.Contains(origin)) {
            continue;
        }
        float distance = bounds.RayEntryDistance(origin, unit);
        if (distance < 0.0f || distance > bestDistance) {
            continue;
        }
        // Of equally near boxes the one that joined last wins, as it always has.
        if (best != nullptr && distance == bestDistance && collider->registration < best->registration) {
            continue;
        }
        bestDistance = distance;
        best = collider;
    }
    if (best == nullptr) {
        return false;
    }
    hit.collider = best;
    hit.object = &best->Owner();
    hit.distance = bestDistance;
    hit.point = origin + unit * bestDistance;
    return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    return Runtime::Current().Physics().Raycast(origin, direction, maxDistance, hit);
}

}  // namespace Engine
