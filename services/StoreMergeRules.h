#pragma once

namespace Engine {
class KeyValueStore;
}

// Tells the store how each of the game's stored keys takes this run's changes when the store's
// file could be read only after they were made (it was locked or unreadable at start), and to
// have the services that keep a copy of a stored value read it again then. Each of those keys
// gets its slot in the store now, so that storing it the first time in play takes no heap.
void RegisterStoreMergeRules(Engine::KeyValueStore& store);
