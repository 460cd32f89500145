#pragma once

#include <optional>
#include <string_view>

#include "engine/StoreChanges.h"

namespace Engine {

// A key this run changed before the store's file could be read, meeting what the file turned out
// to hold when it was read at last.
struct StoreMergeCase {
    std::string_view key;
    const StoreValue& stored;   // in the file now
    const StoreValue& thisRun;  // the run's value
    // What the run's change started from: the file's value when the run read it, or the default
    // the run's first read of the missing key was given; null when the run set it unread.
    const StoreValue* startedFrom;
};

// The value to keep, or none when the two cannot be combined soundly (the run then keeps saves
// off). Rules are the game's: the store only knows keys and values.
using StoreMergeRule = std::optional<StoreValue> (*)(const StoreMergeCase& merge);

}  // namespace Engine
