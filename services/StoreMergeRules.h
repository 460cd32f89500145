#pragma once

namespace Engine {
class KeyValueStore;
}

// Tells the store how each of the game's stored keys takes this run's changes when the store's
// file could be read only after they were made (it was locked or unreadable at start), and to
// have the services that keep a copy of a stored value read it again then.
void RegisterStoreMergeRules(Engine::KeyValueStore& store);
