/*
 * Collects pending changes in places, indexed by key id, while order lists the ids whose pending
 * flag is set. PlaceFor updates both together and Clear undoes both. StoreBatch puts flags on top
 * and merges a later batch into an earlier one.
 */
#include "engine/StoreChanges.h"

#include <utility>

namespace Engine {

void StoreChanges::Set(uint32_t keyId, const std::string& key, const StoreValue& value) {
    PlaceFor(keyId, key).change.value = value;
}

void StoreChanges::TakeFrom(StoreChanges& other) {
    if (Empty()) {
        // Nothing is pending here, so other receives places with every flag clear.
        places.swap(other.places);
        order.swap(other.order);
        return;
    }
    for (uint32_t keyId : other.order) {
        Place& from = other.places[keyId];
        // A swap moves the value without a copy; other is cleared below anyway.
        std::swap(PlaceFor(keyId, *from.change.key).change.value, from.change.value);
    }
    other.Clear();
}

void StoreChanges::Clear() {
    for (uint32_t keyId : order) {
        places[keyId].pending = false;
    }
    order.clear();
}

void StoreChanges::Reserve(size_t keyCount) {
    if (places.size() < keyCount) {
        places.resize(keyCount);
    }
    order.reserve(keyCount);
}

StoreChanges::Place& StoreChanges::PlaceFor(uint32_t keyId, const std::string& key) {
    if (keyId >= places.size()) {
        places.resize(keyId + 1);
    }
    Place& place = places[keyId];
    // Setting ids 5, 2, 5 leaves order as 5, 2, since a pending id is not listed twice.
    if (!place.pending) {
        place.pending = true;
        place.change.key = &key;
        order.push_back(keyId);
    }
    return place;
}

void StoreBatch::TakeFrom(StoreBatch& from) {
    // This comes before the merge because from's own changes follow its delete-all and must
    // survive it.
    if (from.deleteAll) {
        changes.Clear();
        deleteAll = true;
    }
    changes.TakeFrom(from.changes);
    fullSync = fullSync || from.fullSync;
    merged = merged || from.merged;
    from.deleteAll = false;
    from.fullSync = false;
    from.merged = false;
}

void StoreBatch::Clear() {
    changes.Clear();
    deleteAll = false;
    fullSync = false;
    merged = false;
}

}  // namespace Engine
