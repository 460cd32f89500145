#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

using StoreValue = std::variant<int32_t, std::string>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

// The changes waiting for one write, one per key, in storage kept from batch to batch: each key
// has its own place (by the id the store gave it), so a batch cleared and filled again with keys
// it has seen before allocates nothing, and a key's string value reuses its earlier room. The key
// texts belong to the store, which outlives every batch.
class StoreChanges {
public:
    struct Change {
        const std::string* key = nullptr;
        StoreValue value;
    };

    // A later value of a key replaces the earlier one.
    void Set(uint32_t keyId, const std::string& key, const StoreValue& value);
    // Moves every change of other here, later ones winning, and leaves other empty.
    void TakeFrom(StoreChanges& other);
    void Clear();
    // Room for keys with ids below keyCount, so that filling this batch later allocates nothing.
    void Reserve(size_t keyCount);

    bool Empty() const { return order.empty(); }
    size_t Size() const { return order.size(); }
    // In the order the keys were first set since the last Clear.
    const Change& operator[](size_t index) const { return places[order[index]].change; }

private:
    struct Place {
        Change change;
        bool pending = false;
    };

    Place& PlaceFor(uint32_t keyId, const std::string& key);

    std::vector<Place> places;  // by key id
    std::vector<uint32_t> order;
};

// The changes of one flush: written in one transaction, all or nothing.
struct StoreBatch {
    bool deleteAll = false;
    StoreChanges changes;
    bool fullSync = false;  // an explicit flush; a scheduled one rides on the log's ordering
    // Carries every key changed since the file was last read, combined with what it held then:
    // the answer a writer that has just read the file waits for before it writes again.
    bool merged = false;

    bool Empty() const { return !deleteAll && changes.Empty(); }
    // Later changes replace earlier ones and a delete-all drops what came before it; from is
    // left empty, keeping its storage for the next batch.
    void TakeFrom(StoreBatch& from);
    void Clear();
};

}  // namespace Engine
