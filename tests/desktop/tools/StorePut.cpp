// Writes one integer into the store of a data folder, as a game run would have left it, so a
// desktop test can start from a given balance or purchase.
//
//   rollway-store-put DATA_DIR KEY VALUE
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/FolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/ProcessSignals.h"

int main(int argc, char** argv) {
    Engine::ProcessSignals::IgnoreFileSizeLimit();
    int value = 0;
    std::string_view text = argc == 4 ? argv[3] : "";
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (argc != 4 || text.empty() || error != std::errc() || end != text.data() + text.size()) {
        std::fputs("usage: rollway-store-put DATA_DIR KEY VALUE (VALUE a 32-bit integer)\n", stderr);
        return 2;
    }
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    Engine::FolderLock lock(argv[1]);
    if (!lock.Held()) {
        std::fprintf(stderr, "rollway-store-put: data folder '%s': %s\n", argv[1], lock.Problem().c_str());
        return 2;
    }
    Engine::KeyValueStore store(std::string(argv[1]) + "/store.sqlite");
    store.SetInt(argv[2], value);
    store.Flush();
    store.WaitForWriter();
    if (store.HasUnflushedChanges()) {
        std::fprintf(stderr, "rollway-store-put: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
