// The store's cost on the frame thread: a frame with a flush in it, the longest frame while
// another process holds the store's write lock, and a reload after a passed checkpoint level.
// Each frame is timed on its own (manual time), so the writer's work between frames, which a
// real frame rate leaves room for, is not charged to the next frame.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "scenes/GameScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FramePeriod = std::chrono::microseconds(16'667);

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Runs one frame and returns how long it took on this thread.
double TimedFrame(Headless::HeadlessApp& app) {
    Clock::time_point start = Clock::now();
    app.Step();
    return Seconds(Clock::now() - start);
}

// An app on an empty scene, so a frame costs little beyond the store.
struct EmptySceneApp {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app{Bench::AppSettings(folder)};

    EmptySceneApp() {
        app.Runtime().RegisterScene("Empty", [](Engine::Scene&) {});
        app.Runtime().LoadSceneNow("Empty");
        app.Step();
    }
    Engine::KeyValueStore& Store() { return app.Runtime().Store(); }
};

// The game's "flush to disk at once": a change and an explicit flush inside one frame.
void BM_StoreFrameWithExplicitFlush(benchmark::State& state) {
    EmptySceneApp empty;
    Engine::KeyValueStore& store = empty.Store();
    int32_t coins = 0;
    double longest = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        store.SetInt("ZARVO_COINS", ++coins);
        store.Flush();
        empty.app.Step();
        double frame = Seconds(Clock::now() - start);
        state.SetIterationTime(frame);
        longest = std::max(longest, frame);
        store.WaitForWriter();
    }
    state.counters["longest_frame_us"] = longest * 1e6;
}

// A change, then the second of frames until the schedule flushes it; the iteration's time is
// the second's longest frame, the one with the flush in it. Allocations count every frame, the
// change and the writer's work included, once the store's four batches (the one being filled,
// the one handed over, the writer's arrived and waiting ones) have each been sized by a flush.
void BM_StoreFrameWithScheduledFlush(benchmark::State& state) {
    EmptySceneApp empty;
    Engine::KeyValueStore& store = empty.Store();
    int32_t coins = 0;
    auto secondOfFrames = [&](Bench::FrameAllocations* allocations) {
        double longest = 0;
        if (allocations != nullptr) allocations->Begin();
        store.SetInt("ZARVO_COINS", ++coins);
        store.SetString("ZARVO_SKIN", coins % 2 == 0 ? "a skin with a long enough name" : "another long skin name");
        for (int frame = 0; frame < 62; ++frame) {
            longest = std::max(longest, TimedFrame(empty.app));
        }
        store.WaitForWriter();
        if (allocations != nullptr) allocations->End();
        return longest;
    };
    for (int warmUp = 0; warmUp < 4; ++warmUp) {
        secondOfFrames(nullptr);
    }
    Bench::FrameAllocations allocations;
    Bench::AllocationCounter::ArmTrace(true);
    for (auto _ : state) {
        state.SetIterationTime(secondOfFrames(&allocations));
    }
    Bench::AllocationCounter::ArmTrace(false);
    state.counters["allocs_per_flushed_second"] = allocations.PerFrame();
}

// Another process takes the store's write lock, holds it for lockSeconds and ends.
pid_t HoldWriteLock(const std::string& path, double lockSeconds) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        char taken = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : 0;
        if (write(ready[1], &taken, 1) != 1) {
            _exit(2);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(lockSeconds));
        _exit(0);
    }
    char taken = 0;
    close(ready[1]);
    if (pid < 0 || read(ready[0], &taken, 1) != 1 || taken != 1) {
        close(ready[0]);
        return -1;
    }
    close(ready[0]);
    return pid;
}

// Frames paced at 60 Hz for a run of lockSeconds plus one, a change every half second, while
// another process holds the write lock for the first lockSeconds. Reports the longest frame.
void BM_StoreLongestFrameWhileLocked(benchmark::State& state) {
    constexpr double LockSeconds = 3.0;
    for (auto _ : state) {
        EmptySceneApp empty;
        Engine::KeyValueStore& store = empty.Store();
        store.SetInt("MaxPassedLevel", 1);
        store.Flush();
        store.WaitForWriter();
        pid_t holder = HoldWriteLock(store.FilePath(), LockSeconds);
        if (holder < 0) {
            state.SkipWithError("could not take the write lock in a second process");
            return;
        }
        double longest = 0;
        int framesOverAMillisecond = 0;
        int frames = 0;
        Bench::FrameAllocations quietFrames;
        Clock::time_point start = Clock::now();
        Clock::time_point next = start;
        for (int32_t change = 0; Seconds(Clock::now() - start) < LockSeconds + 1.0; ++frames) {
            bool changes = frames % 30 == 0;
            if (changes) {
                store.SetInt("ZARVO_COINS", ++change);
            } else {
                quietFrames.Begin();
            }
            double frame = TimedFrame(empty.app);
            if (!changes) {
                quietFrames.End();
            }
            longest = std::max(longest, frame);
            framesOverAMillisecond += frame > 0.001 ? 1 : 0;
            next += FramePeriod;
            std::this_thread::sleep_until(next);
        }
        waitpid(holder, nullptr, 0);
        store.Flush();
        store.WaitForWriter();
        state.SetIterationTime(longest);
        state.counters["longest_frame_ms"] = longest * 1e3;
        state.counters["frames_over_1ms"] = framesOverAMillisecond;
        state.counters["frames"] = frames;
        state.counters["allocs_per_quiet_frame"] = quietFrames.PerFrame();
        // Once the lock is gone the changes made meanwhile reach the file.
        state.counters["saved_after_lock"] = store.HasUnflushedChanges() ? 0 : 1;
    }
}

// What a passed checkpoint level costs: the stored level, then the reload of "Gameplay" that
// flushes it, and the new scene's first frame. Argument 0 reloads without the store write, to
// show what the write adds.
void BM_StoreReloadAfterCheckpoint(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    GameStatics::ResetAll();
    app.Runtime().LoadSceneNow("Gameplay");
    app.Step();
    Engine::KeyValueStore& store = app.Runtime().Store();
    int32_t level = 1;
    Bench::FrameAllocations allocations;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        allocations.Begin();
        if (state.range(0)) store.SetInt(GameManager::MaxPassedLevel_PPK, ++level);
        app.Runtime().LoadSceneNow("Gameplay");
        app.Step();
        allocations.End();
        state.SetIterationTime(Seconds(Clock::now() - start));
        store.WaitForWriter();
    }
    state.counters["allocs_per_reload"] = allocations.PerFrame();
}

}  // namespace

BENCHMARK(BM_StoreFrameWithExplicitFlush)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_StoreFrameWithScheduledFlush)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_StoreLongestFrameWhileLocked)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoreReloadAfterCheckpoint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
