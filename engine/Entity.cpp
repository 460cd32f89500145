#include "engine/Entity.h"

namespace Engine {

namespace {
// Serials are never reused, even across runtimes, so a stale Ref can never match a new entity.
uint64_t nextSerial = 1;
}  // namespace

Entity::Entity() { slotIndex = EntityRegistry::Register(this, serial); }

Entity::~Entity() {
    if (!destroyed) {
        EntityRegistry::Retire(slotIndex);
    }
}

void Entity::MarkDestroyed() {
    if (destroyed) {
        return;
    }
    destroyed = true;
    EntityRegistry::Retire(slotIndex);
}

uint32_t EntityRegistry::Register(Entity* entity, uint64_t& serialOut) {
    serialOut = nextSerial++;
    auto& [slots, freeSlots] = Table();
    if (!freeSlots.empty()) {
        uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        slots[index] = {entity, serialOut};
        return index;
    }
    slots.push_back({entity, serialOut});
    return static_cast<uint32_t>(slots.size() - 1);
}

void EntityRegistry::Retire(uint32_t slotIndex) {
    auto& [slots, freeSlots] = Table();
    if (slotIndex >= slots.size()) {
        return;
    }
    slots[slotIndex] = {nullptr, 0};
    freeSlots.push_back(slotIndex);
}

}  // namespace Engine
