// One frame of play on a filled level: platforms filling themselves, obstacles sliding,
// coins and magnets spinning and collected, coin bursts from their pool; in one variant the
// ball stays in magnet mode, so coins fly to it every few frames.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"
#include "track/ObstacleController.h"

namespace {

// Long enough for the pools to reach nearly the size the busiest stretch of track needs.
constexpr int WarmUpFrames = 1800;

void LoadAndPlay(Headless::HeadlessApp& app, size_t& disarmed) {
    GameStatics::ResetAll();
    app.Runtime().LoadSceneNow("Gameplay");
    GameManager::Instance()->levelsData = {Bench::FilledBand()};
    app.Step();
    GameManager::Instance()->PlayingGame();
    disarmed = 0;
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        Bench::Disarm(disarmed);
        app.Step();
    }
}

void FilledFrames(benchmark::State& state, bool magnetMode) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    size_t disarmed = 0;
    LoadAndPlay(app, disarmed);

    Bench::FrameAllocations allocations;
    Bench::FrameAllocations everyFrame;
    std::uint64_t allocatingFrames = 0;
    std::uint64_t restarts = 0;
    std::uint64_t growthFrames = 0;
    Bench::AllocationCounter::ArmTrace(true);
    for (auto _ : state) {
        GameManager* manager = GameManager::Instance();
        if (manager == nullptr || manager->GetGameState() != GameState::Playing) {
            state.PauseTiming();
            Bench::AllocationCounter::ArmTrace(false);
            ++restarts;
            LoadAndPlay(app, disarmed);
            Bench::AllocationCounter::ArmTrace(true);
            state.ResumeTiming();
        }
        if (magnetMode && !PlayerController::Instance()->IsOnMagnetMode()) {
            PlayerController::Instance()->EnableMagnetMode();
        }
        // A frame in which a pool grows is not steady play: its allocations count in every
        // frame's figures, and apart from the steady ones.
        size_t pooled = GameManager::Instance()->PooledObjectCount();
        std::uint64_t before = Bench::AllocationCounter::Allocations();
        app.Step();
        std::uint64_t after = Bench::AllocationCounter::Allocations();
        everyFrame.Add(after - before);
        allocatingFrames += after != before ? 1 : 0;
        if (GameManager::Instance()->PooledObjectCount() == pooled) {
            allocations.Add(after - before);
        } else {
            ++growthFrames;
            Bench::Disarm(disarmed);
        }
    }
    Bench::AllocationCounter::ArmTrace(false);

    GameManager* manager = GameManager::Instance();
    state.counters["allocs_per_steady_frame"] = allocations.PerFrame();
    // Every measured frame, those in which a pool grew included.
    state.counters["allocs_per_frame"] = everyFrame.PerFrame();
    state.counters["allocs_total"] = static_cast<double>(everyFrame.Total());
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["pool_growth_frames"] = static_cast<double>(growthFrames);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["obstacles"] = static_cast<double>(manager->ActiveObstacleCount());
    state.counters["coins"] = static_cast<double>(manager->ActiveCoinCount());
    state.counters["magnets"] = static_cast<double>(manager->ActiveMagnetCount());
    int sliding = 0;
    for (ObstacleController* obstacle : manager->ObstaclePool()) {
        sliding += obstacle->Owner().ActiveInHierarchy() && obstacle->IsSliding() ? 1 : 0;
    }
    state.counters["sliding"] = static_cast<double>(sliding);
    state.counters["pooled_objects"] = static_cast<double>(manager->PooledObjectCount());
}

void BM_FilledLevelFrame(benchmark::State& state) { FilledFrames(state, false); }
void BM_FilledLevelFrameInMagnetMode(benchmark::State& state) { FilledFrames(state, true); }

}  // namespace

BENCHMARK(BM_FilledLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilledLevelFrameInMagnetMode)->Unit(benchmark::kMicrosecond);
