#include "engine/Entity.h"

namespace Engine {

// Apart from Register, so that its common case, a retired slot given again, saves no registers
// for the list's growth.
[[gnu::noinline]] uint32_t EntityRegistry::AppendSlot(Entity* entity, uint64_t serial) {
    std::vector<Slot>& slots = Table().slots;
    slots.push_back({entity, serial, NoSlot});
    return static_cast<uint32_t>(slots.size() - 1);
}

}  // namespace Engine
