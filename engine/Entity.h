#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EntityMemory.h"

namespace Engine {

// Base of scene objects and components. Each one holds a slot in the registry; a Ref reads
// through the slot and its serial, so it reads as none as soon as its target is destroyed,
// even while the memory is still kept until the end of the frame.
// The registration and retirement are inline: a load makes and retires thousands.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity& operator=(const Entity&) = delete;

    // Objects and components come from the entity memory's blocks (the deleting destructor
    // passes the whole object's size).
    static void* operator new(std::size_t size) { return EntityMemory::Allocate(size); }
    static void operator delete(void* pointer, std::size_t size) { EntityMemory::Free(pointer, size); }

    bool IsDestroyed() const { return destroyed; }
    uint64_t Serial() const { return serial; }
    uint32_t SlotIndex() const { return slotIndex; }

protected:
    // A copy is a new entity: a slot and a serial of its own, alive whatever the original is.
    Entity(const Entity&) : Entity() {}

    // Retires the slot: every Ref to this entity reads as none from now on.
    void MarkDestroyed() {
        if (!destroyed) {
            destroyed = true;
            Retire();
        }
    }

private:
    void Retire();

    uint32_t slotIndex = 0;
    uint64_t serial = 0;
    bool destroyed = false;
};

class EntityRegistry {
public:
    static uint32_t Register(Entity* entity, uint64_t& serialOut) {
        Slots& table = Table();
        serialOut = table.nextSerial++;
        if (table.firstFree == NoSlot) {
            return AppendSlot(entity, serialOut);
        }
        uint32_t index = table.firstFree;
        Slot& slot = table.slots[index];
        table.firstFree = slot.nextFree;
        slot = {entity, serialOut, NoSlot};
        return index;
    }
    static void Retire(uint32_t slotIndex) {
        Slots& table = Table();
        if (slotIndex < table.slots.size()) {
            table.slots[slotIndex] = {nullptr, 0, table.firstFree};
            table.firstFree = slotIndex;
        }
    }
    // Inline: every Ref read comes here.
    static Entity* Lookup(uint32_t slotIndex, uint64_t serial) {
        const std::vector<Slot>& slots = Table().slots;
        return slotIndex < slots.size() && slots[slotIndex].serial == serial ? slots[slotIndex].entity : nullptr;
    }

private:
    static constexpr uint32_t NoSlot = UINT32_MAX;
    static uint32_t AppendSlot(Entity* entity, uint64_t serial);
    struct Slot {
        Entity* entity = nullptr;
        uint64_t serial = 0;
        // While retired: the retired slot given after this one.
        uint32_t nextFree = NoSlot;
    };
    // Made at its first use, so it outlives whatever entity was made before it; a retired slot
    // is the next one given. Serials are never reused, even across runtimes, so a stale Ref can
    // never match a new entity.
    struct Slots {
        std::vector<Slot> slots;
        uint32_t firstFree = NoSlot;
        uint64_t nextSerial = 1;
    };
    static Slots& Table() {
        static Slots table;
        return table;
    }
};

inline Entity::Entity() { slotIndex = EntityRegistry::Register(this, serial); }

inline Entity::~Entity() {
    if (!destroyed) {
        Retire();
    }
}

inline void Entity::Retire() { EntityRegistry::Retire(slotIndex); }

// A reference that may outlive its target; Get() gives nullptr once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr && !target->IsDestroyed()) {
            slotIndex = target->SlotIndex();
            serial = target->Serial();
        }
    }

    T* Get() const {
        if (serial == 0) {
            return nullptr;
        }
        return static_cast<T*>(EntityRegistry::Lookup(slotIndex, serial));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { serial = 0; }

private:
    uint32_t slotIndex = 0;
    uint64_t serial = 0;
};

}  // namespace Engine
