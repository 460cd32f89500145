/*
 * Checks how batches of store changes merge: per key the latest value wins, and a delete-all drops
 * what waited before it. Each test fills a waiting and an arriving batch, lets the first take from
 * the second, and compares the entries in order. The batch taken from must end up empty and ready
 * for new changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/StoreChanges.h"

namespace Engine {
namespace {

// Key texts live as long as the store in the game; here as long as the test.
const std::vector<std::string> KeyTexts = {"coins", "level", "name", "skin"};

// The id doubles as the index into KeyTexts, so here it must lie between 0 and 3.
struct Set {
    uint32_t keyId;
    StoreValue value;
};

void Apply(StoreChanges& changes, const std::vector<Set>& sets) {
    for (const Set& set : sets) {
        changes.Set(set.keyId, KeyTexts[set.keyId], set.value);
    }
}

// Entries are copied out in batch order, so comparing the result checks the order as well as the
// values.
std::vector<std::pair<std::string, StoreValue>> Contents(const StoreChanges& changes) {
    std::vector<std::pair<std::string, StoreValue>> contents;
    for (size_t index = 0; index < changes.Size(); ++index) {
        contents.emplace_back(*changes[index].key, changes[index].value);
    }
    return contents;
}

TEST(StoreChangesTest, LaterChangesOfAKeyWinAcrossBatchesAndClears) {
    const std::string longText(100, 'x');
    struct Case {
        const char* name;
        std::vector<Set> waiting;   // in the batch that takes
        std::vector<Set> arriving;  // in the batch that is taken from
        std::vector<std::pair<std::string, StoreValue>> expected;
    };
    // In the third case coins 1 and level 3 wait and coins 5 arrives; the value is replaced in
    // place, so coins stays ahead of level.
    const Case cases[] = {
        {"into an empty batch", {}, {{0, 1}, {2, longText}}, {{"coins", 1}, {"name", longText}}},
        {"the same key twice in one batch", {}, {{0, 1}, {0, 2}}, {{"coins", 2}}},
        {"a later batch replaces the waiting value", {{0, 1}, {1, 3}}, {{0, 5}}, {{"coins", 5}, {"level", 3}}},
        {"a key changes type", {{2, std::string("Ada")}}, {{2, 7}, {3, longText}}, {{"name", 7}, {"skin", longText}}},
        {"a far key id", {{1, 1}}, {{3, 2}}, {{"level", 1}, {"skin", 2}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StoreChanges waiting;
        StoreChanges arriving;
        // Leftovers of an earlier round must not come back after a clear.
        Apply(waiting, {{0, -1}, {1, -1}, {2, std::string("old")}, {3, -1}});
        waiting.Clear();
        Apply(waiting, testCase.waiting);
        Apply(arriving, testCase.arriving);
        waiting.TakeFrom(arriving);
        EXPECT_EQ(Contents(waiting), testCase.expected);
        EXPECT_TRUE(arriving.Empty());
        // The emptied batch is filled again from scratch.
        Apply(arriving, {{1, 9}});
        // Only the new entry may show, with nothing left of what was taken.
        EXPECT_EQ(Contents(arriving), (std::vector<std::pair<std::string, StoreValue>>{{"level", 9}}));
    }
}

TEST(StoreChangesTest, ADeleteAllDropsWhatWaitedAndKeepsWhatCameWithIt) {
    StoreBatch waiting;
    Apply(waiting.changes, {{0, 1}, {1, 2}});
    StoreBatch arriving;
    arriving.deleteAll = true;
    arriving.fullSync = true;
    Apply(arriving.changes, {{2, 3}});
    // The delete-all came with the arriving batch, so coins 1 and level 2 go, and name 3 stays
    // because it was set after the delete.
    waiting.TakeFrom(arriving);
    EXPECT_TRUE(waiting.deleteAll);
    EXPECT_TRUE(waiting.fullSync);
    EXPECT_EQ(Contents(waiting.changes), (std::vector<std::pair<std::string, StoreValue>>{{"name", 3}}));
    EXPECT_TRUE(arriving.Empty());
    EXPECT_FALSE(arriving.fullSync);

    StoreBatch later;
    Apply(later.changes, {{0, 4}});
    waiting.TakeFrom(later);
    EXPECT_TRUE(waiting.deleteAll) << "a later batch without a delete-all keeps the earlier one";
    // Coins was dropped earlier, so it returns as a new entry behind name.
    EXPECT_EQ(Contents(waiting.changes), (std::vector<std::pair<std::string, StoreValue>>{{"name", 3}, {"coins", 4}}));
    waiting.Clear();
    EXPECT_TRUE(waiting.Empty());
    EXPECT_FALSE(waiting.fullSync);
}

}  // namespace
}  // namespace Engine
