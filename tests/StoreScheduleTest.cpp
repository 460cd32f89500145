#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "tests/TestSupport.h"

namespace {

// The store writes in the background, so each check first lets the writer finish what it was
// handed; a change the runtime did not hand over stays unflushed however long that takes.
TEST(StoreScheduleTest, TheRuntimeFlushesOnSceneLoadFocusLossQuitAndWithinASecond) {
    HeadlessFixture fixture;
    auto& runtime = fixture.Runtime();
    auto& store = runtime.Store();
    runtime.RegisterScene("Empty", [](Engine::Scene&) {});

    store.SetInt("a", 1);
    runtime.LoadSceneNow("Empty");
    store.WaitForWriter();
    EXPECT_FALSE(store.HasUnflushedChanges());

    store.SetInt("b", 2);
    runtime.OnFocusLost();
    store.WaitForWriter();
    EXPECT_FALSE(store.HasUnflushedChanges());

    store.SetInt("c", 3);
    fixture.Frames(30);
    store.WaitForWriter();
    EXPECT_TRUE(store.HasUnflushedChanges());
    fixture.Frames(40);
    store.WaitForWriter();
    EXPECT_FALSE(store.HasUnflushedChanges());

    // Quitting waits for the writer by itself, since the process may end right after.
    store.SetInt("d", 4);
    runtime.OnQuit();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(Engine::KeyValueStore(store.FilePath()).GetInt("d"), 4);
}

}  // namespace
