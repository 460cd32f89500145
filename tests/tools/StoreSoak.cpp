// The process that scripts/kill-soak kills at random moments, and the check of what it left.
//   rollway-store-soak play DIR    plays and saves at 60 frames a second until killed
//   rollway-store-soak check DIR KILL_MS [FIRST_MS]
//                                  opens the store and prints what a kill at KILL_MS lost, for
//                                  a run that made its first change at FIRST_MS (play prints it)
// "play" changes the store every frame, as a game changing its state would, lets the store's
// own schedule save it, and flushes at once every two seconds, as at a passed checkpoint.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/DataFolder.h"
#include "engine/FolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ProcessSignals.h"
#include "engine/StoreFile.h"

namespace {

constexpr const char* StoreFileName = "store.sqlite";
constexpr const char* ChangedAtKey = "changedAt";
constexpr int Slots = 16;
constexpr auto FramePeriod = std::chrono::microseconds(16'667);

int64_t WallMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Play(const std::string& folder) {
    Engine::KeyValueStore store(Engine::JoinPath(folder, StoreFileName));
    auto next = std::chrono::steady_clock::now();
    for (int32_t frame = 0;; ++frame) {
        // A frame that starts late means the machine stopped this process, which the store's
        // schedule cannot make up for; the script reports such stalls beside the losses.
        auto late = std::chrono::steady_clock::now() - next;
        if (late > std::chrono::milliseconds(50)) {
            std::printf("stall %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(late).count()));
            std::fflush(stdout);
        }
        int64_t now = WallMilliseconds();
        if (frame == 0) {
            std::printf("first %lld\n", static_cast<long long>(now));
            std::fflush(stdout);
        }
        store.SetString(ChangedAtKey, std::to_string(now));
        store.SetInt("frame", frame);
        store.SetString("slot " + std::to_string(frame % Slots), std::string(200, static_cast<char>('a' + frame % 26)));
        if (frame % 120 == 119) {
            store.SetInt("checkpoint", frame);
            store.Flush();
        }
        store.Tick(MonotonicSeconds());
        next += FramePeriod;
        std::this_thread::sleep_until(next);
    }
}

bool HasMovedAsideFile(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One line: whether the store opened as a good writable store, whether a file was moved aside,
// and how old the oldest lost change was at the kill: the run's first change when none of its
// changes was saved, else the newest saved one (the next, one frame younger, was lost). 0 when
// the run was killed before it changed anything.
int Check(const std::string& folder, int64_t killMilliseconds, int64_t firstChangeMilliseconds) {
    Engine::Log::ScopedSink sink([](std::string_view line) {
        std::printf("note %.*s\n", static_cast<int>(line.size()), line.data());
    });
    Engine::StoreFile file(Engine::JoinPath(folder, StoreFileName));
    Engine::StoreFile::Opened opened = file.Open();
    bool good = opened.access == Engine::StoreFile::Access::Writable && opened.notes.empty();
    int64_t saved = 0;
    if (auto found = opened.values.find(ChangedAtKey); found != opened.values.end()) {
        if (const auto* text = std::get_if<std::string>(&found->second)) {
            saved = std::strtoll(text->c_str(), nullptr, 10);
        }
    }
    int64_t lostMilliseconds = 0;
    if (firstChangeMilliseconds > 0) {
        lostMilliseconds = killMilliseconds - std::max(saved, firstChangeMilliseconds);
    }
    std::printf("opened %d moved %d lost_ms %lld\n", good ? 1 : 0, HasMovedAsideFile(folder) ? 1 : 0,
                static_cast<long long>(lostMilliseconds));
    return 0;
}

std::optional<int64_t> Milliseconds(const char* text) {
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) {
        return std::nullopt;
    }
    return value;
}

// One process at a time works on a data folder; a second one would race the first one's saves.
bool OwnFolder(const char* folder, std::optional<Engine::FolderLock>& lock) {
    lock.emplace(folder);
    if (!lock->Held()) {
        Engine::Log::Warn("data folder '%s': %s", folder, lock->Problem().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway-store-soak");
    Engine::ProcessSignals::IgnoreFileSizeLimit();
    std::string_view mode = argc > 1 ? argv[1] : "";
    std::optional<Engine::FolderLock> lock;
    if ((mode == "play" && argc == 3) || (mode == "check" && (argc == 4 || argc == 5))) {
        if (!OwnFolder(argv[2], lock)) {
            return 2;
        }
    }
    if (mode == "play" && argc == 3) {
        Play(argv[2]);
    }
    if (mode == "check" && (argc == 4 || argc == 5)) {
        std::optional<int64_t> kill = Milliseconds(argv[3]);
        std::optional<int64_t> first = argc == 5 ? Milliseconds(argv[4]) : std::optional<int64_t>(0);
        if (!kill || !first) {
            Engine::Log::Warn("KILL_MS and FIRST_MS must be whole numbers of milliseconds");
            return 2;
        }
        return Check(argv[2], *kill, *first);
    }
    Engine::Log::Warn("usage: rollway-store-soak play DIR | check DIR KILL_MS [FIRST_MS]");
    return 2;
}
