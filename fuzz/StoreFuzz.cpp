// Arbitrary bytes as the store file: opening reads it, moves it aside or works in memory, and
// the store stays usable, never crashing or hanging.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

// On tmpfs where there is one, so the store's syncs stay cheap.
std::string MakeWorkFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path(error);
    std::string pattern = (base / "rollway-store-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

const std::string& WorkFolder() {
    static const std::string folder = MakeWorkFolder();
    return folder;
}

void EmptyWorkFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

void RemoveWorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(WorkFolder(), error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Engine::Log::ScopedSink quiet([](std::string_view) {});
    WorkFolder();
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EmptyWorkFolder();
    std::string path = WorkFolder() + "/store.sqlite";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    {
        Engine::KeyValueStore store(path);
        int32_t level = store.GetInt("MaxPassedLevel", 1);
        std::string name = store.GetString("name");
        store.SetInt("MaxPassedLevel", level + (level < INT32_MAX ? 1 : 0));
        store.SetString("name", name + "x");
        store.Flush();
        if (store.GetString("name") != name + "x") {
            std::abort();
        }
    }
    return 0;
}
