#include "engine/Entity.h"

namespace Engine {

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
    Slots& table = Table();
    serialOut = table.nextSerial++;
    if (table.firstFree != NoSlot) {
        uint32_t index = table.firstFree;
        Slot& slot = table.slots[index];
        table.firstFree = slot.nextFree;
        slot = {entity, serialOut, NoSlot};
        return index;
    }
    return AppendSlot(entity, serialOut);
}

// Apart from Register, so that its common case, a retired slot given again, saves no registers
// for the list's growth.
[[gnu::noinline]] uint32_t EntityRegistry::AppendSlot(Entity* entity, uint64_t serial) {
    std::vector<Slot>& slots = Table().slots;
    slots.push_back({entity, serial, NoSlot});
    return static_cast<uint32_t>(slots.size() - 1);
}

void EntityRegistry::Retire(uint32_t slotIndex) {
    Slots& table = Table();
    if (slotIndex >= table.slots.size()) {
        return;
    }
    table.slots[slotIndex] = {nullptr, 0, table.firstFree};
    table.firstFree = slotIndex;
}

}  // namespace Engine
