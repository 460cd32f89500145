// Arbitrary bytes as the store file: opening reads it, moves it aside or works in memory, and
// the store stays usable, never crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "platform/headless/TempFolder.h"

namespace {

// On tmpfs where there is one, so the store's syncs stay cheap. Static, so it is removed at exit.
const std::string& WorkFolder() {
    std::error_code error;
    static const Headless::TempFolder folder("rollway-store-fuzz-",
                                             std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "");
    return folder.Path();
}

void EmptyWorkFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Made before the store's lines are silenced, so a failure to make it is seen.
    ENGINE_VERIFY(!WorkFolder().empty(), "the store fuzz target needs a work folder");
    static Engine::Log::ScopedSink quiet([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EmptyWorkFolder();
    std::string path = WorkFolder() + "/store.sqlite";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    bool closed = file != nullptr && std::fclose(file) == 0;
    ENGINE_VERIFY(written && closed, "cannot write the fuzzed store file");
    {
        Engine::KeyValueStore store(path);
        int32_t level = store.GetInt("MaxPassedLevel", 1);
        std::string name = store.GetString("name");
        store.SetInt("MaxPassedLevel", level + (level < INT32_MAX ? 1 : 0));
        store.SetString("name", name + "x");
        store.Flush();
        ENGINE_VERIFY(store.GetString("name") == name + "x", "a flushed store reads back what was set");
    }
    return 0;
}
