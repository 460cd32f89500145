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

// Long enough for the track ahead to be filled and recycled many times over.
constexpr int WarmUpFrames = 1800;

// The warm-up's frames are frames after a load too: they count in `afterLoad`.
void LoadAndPlay(Headless::HeadlessApp& app, size_t& disarmed, Bench::FrameAllocations& afterLoad) {
    GameStatics::ResetAll();
    app.Runtime().LoadSceneNow("Gameplay");
    GameManager::Instance()->levelsData = {Bench::FilledBand()};
    app.Step();
    GameManager::Instance()->PlayingGame();
    disarmed = 0;
    Bench::AllocationCounter::ArmTrace(true);
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        Bench::Disarm(disarmed);
        afterLoad.Begin();
        app.Step();
        afterLoad.End();
    }
    Bench::AllocationCounter::ArmTrace(false);
}

void FilledFrames(benchmark::State& state, bool magnetMode) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    size_t disarmed = 0;
    Bench::FrameAllocations afterLoad;
    LoadAndPlay(app, disarmed, afterLoad);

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
            LoadAndPlay(app, disarmed, afterLoad);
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
    afterLoad.Add(everyFrame);

    GameManager* manager = GameManager::Instance();
    state.counters["allocs_per_steady_frame"] = allocations.PerFrame();
    // Every measured frame, those in which a pool grew included.
    state.counters["allocs_per_frame"] = everyFrame.PerFrame();
    state.counters["allocs_total"] = static_cast<double>(everyFrame.Total());
    // Every frame after a load, warm-up included: the total and the most in one frame.
    state.counters["frames_after_load"] = static_cast<double>(afterLoad.Frames());
    state.counters["allocs_after_load"] = static_cast<double>(afterLoad.Total());
    state.counters["max_allocs_a_frame"] = static_cast<double>(afterLoad.Most());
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

// At least 100,000 frames, so that a rare allocating frame shows.
BENCHMARK(BM_FilledLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(100000);
BENCHMARK(BM_FilledLevelFrameInMagnetMode)->Unit(benchmark::kMicrosecond)->Iterations(100000);
