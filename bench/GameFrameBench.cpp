// The game scene "Gameplay" while the ball rolls: one frame of play on today's track, one on a
// track with three times the objects, and one scene load.

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "bench/FrameLoop.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "flow/LevelData.h"
#include "platform/headless/HeadlessApp.h"
#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"

namespace {

constexpr int WarmUpFrames = 120;
constexpr int EndlessPlatforms = 1000000;
// The scene lays 3 empty and 6 more platforms; with 33 more it keeps 36 platforms laid, with
// their content, about three times the objects of the scene's own track.
constexpr int TodaysFirstPlatforms = 6;
constexpr int TripledFirstPlatforms = 33;

// One band for every level, given to the GameManager instead of the scene's own bands: no gaps
// (SpacingPlatformFrequency 0), no obstacles, and a level far longer than any run here, so
// nothing ends the run and each measured frame is plain play. With the scene's own bands the
// ball, which nobody steers, falls into the first gap within seconds.
LevelData EndlessBand() { return SteadyPracticeBand(EndlessPlatforms, 0.0f); }

// A fresh run as a player starts it: load, the first frame, then the play button.
void LoadAndPlay(Headless::HeadlessApp& app, int firstPlatforms) {
    GameStatics::ResetAll();
    app.Runtime().LoadSceneNow(SceneNames::Gameplay);
    // Our bands, given right after the load and before the first frame, when the run
    // controller reads them.
    GameManager::Instance()->levelsData = {EndlessBand()};
    GameManager::Instance()->firstPlatformNumber = firstPlatforms;
    app.Step();
    GameManager::Instance()->PlayingGame();
}

bool StillPlaying() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->GetGameState() == GameState::Playing;
}

void MeasurePlay(benchmark::State& state, int firstPlatforms) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    LoadAndPlay(app, firstPlatforms);
    // The frames after the load count too: a pool that grew there would touch the heap in play.
    Bench::FrameAllocations afterLoad;
    auto warmUp = [&] {
        Bench::AllocationCounter::ArmTrace(true);
        for (int frame = 0; frame < WarmUpFrames; ++frame) {
            afterLoad.Begin();
            app.Step();
            afterLoad.End();
        }
        Bench::AllocationCounter::ArmTrace(false);
    };
    warmUp();
    std::uint64_t warmUpAllocations = afterLoad.Total();

    std::uint64_t restarts = 0;
    Bench::FrameAllocations allocations = Bench::MeasureSteps(
        state, Bench::Steady::NoAllocations, [&] { app.Step(); }, [] { return !StillPlaying(); },
        [&] {
            // A run that ended (the ball died or the level was passed) starts again.
            ++restarts;
            LoadAndPlay(app, firstPlatforms);
            warmUp();
        });
    afterLoad.Add(allocations);

    double objects = static_cast<double>(app.Runtime().ActiveScene().ObjectCount());
    state.counters["allocs_per_frame"] = allocations.PerFrame();
    state.counters["allocs_total"] = static_cast<double>(allocations.Total());
    state.counters["allocs_in_warm_up"] = static_cast<double>(warmUpAllocations);
    // Every frame after a load, warm-up included: the total and the most in one frame.
    state.counters["frames_after_load"] = static_cast<double>(afterLoad.Frames());
    state.counters["allocs_after_load"] = static_cast<double>(afterLoad.Total());
    state.counters["max_allocs_a_frame"] = static_cast<double>(afterLoad.Most());
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["objects"] = objects;
    state.counters["time_per_object"] = Bench::TimePerObject(objects);
    if (GameManager* manager = GameManager::Instance()) {
        // Shows the track kept being laid and recycled while measured.
        state.counters["platforms_laid"] = static_cast<double>(EndlessPlatforms - manager->PlatformCount());
        state.counters["active_platforms"] = static_cast<double>(manager->ActivePlatformCount());
    }
}

void BM_GameplayFrame(benchmark::State& state) { MeasurePlay(state, TodaysFirstPlatforms); }

void BM_GameplayFrameThreeTimesObjects(benchmark::State& state) { MeasurePlay(state, TripledFirstPlatforms); }

// A load of "Gameplay" over the running one, as the game reloads it after a run: the old
// scene's destruction and freeing, the store flush, the build and creation calls, then the
// first frame (first-frame calls fill the pools and lay the start platforms).
void BM_GameplayLoad(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    GameStatics::ResetAll();
    // The very first load also makes the shared meshes, materials and template prototypes.
    app.Runtime().LoadSceneNow(SceneNames::Gameplay);
    app.Step();

    Bench::FrameAllocations allocations = Bench::MeasureSteps(state, Bench::Steady::Allocates, [&] {
        app.Runtime().LoadSceneNow(SceneNames::Gameplay);
        app.Step();
    });

    state.counters["allocs_per_load"] = allocations.PerFrame();
    state.counters["objects"] = static_cast<double>(app.Runtime().ActiveScene().ObjectCount());
}

}  // namespace

// At least 100,000 frames, so that a rare allocating frame shows.
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(100000);
BENCHMARK(BM_GameplayFrameThreeTimesObjects)->Unit(benchmark::kMicrosecond)->Iterations(100000);
BENCHMARK(BM_GameplayLoad)->Unit(benchmark::kMicrosecond);
