// The character scene "Character": a frame while the centred character turns, a frame of a
// player dragging the row back and forth with the glides between, and one scene load.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchSupport.h"
#include "bench/FrameLoop.h"
#include "engine/Engine.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "scenes/GameScenes.h"

namespace {

constexpr int WarmUpFrames = 120;
// One drag of the pattern: a press, held frames that move the finger, the release, and the
// frames the glide and the turn's restart take.
constexpr int HeldFrames = 8;
constexpr float StepPixels = 24.0f;
constexpr int GlideFrames = 30;
constexpr int DragFrames = 1 + HeldFrames + 1 + GlideFrames;

void Open(Headless::HeadlessApp& app) {
    GameStatics::ResetAll();
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(SceneNames::Character);
    app.StepFrames(WarmUpFrames);
}

// Frame `frame` of a pattern of two drags, leftwards then back, so the row never runs out.
Engine::PointerState DragPointer(std::uint64_t frame) {
    const int inPattern = static_cast<int>(frame % (2 * DragFrames));
    const float direction = inPattern < DragFrames ? -1.0f : 1.0f;
    const int inDrag = inPattern % DragFrames;
    const float startX = 540.0f - direction * StepPixels * HeldFrames * 0.5f;
    Engine::PointerState pointer;
    pointer.position = {startX + direction * StepPixels * static_cast<float>(std::min(inDrag, HeldFrames)), 1150.0f};
    pointer.wentDown = inDrag == 0;
    pointer.held = inDrag <= HeldFrames;
    pointer.wentUp = inDrag == HeldFrames + 1;
    return pointer;
}

void BM_CharacterFrameTurning(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    Open(app);
    Bench::FrameAllocations allocations = Bench::MeasureSteps(state, Bench::Steady::NoAllocations, [&] { app.Step(); });
    state.counters["allocs_per_frame"] = allocations.PerFrame();
    state.counters["objects"] = static_cast<double>(app.Runtime().ActiveScene().ObjectCount());
}

void BM_CharacterFrameDragging(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    Open(app);
    // One whole pattern first, so every sequence frame size the drags use is in the pool.
    std::uint64_t frame = 0;
    for (; frame < 2 * DragFrames; ++frame) {
        app.Step(DragPointer(frame));
    }
    Bench::FrameAllocations allocations =
        Bench::MeasureSteps(state, Bench::Steady::NoAllocations, [&] { app.Step(DragPointer(frame++)); });
    state.counters["allocs_per_frame"] = allocations.PerFrame();
}

// A load of "Character" over the running one, as the character button does after the first
// time: the old scene's destruction, the build, and the first frame, which makes the row.
void BM_CharacterLoad(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    Open(app);
    Bench::FrameAllocations allocations = Bench::MeasureSteps(state, Bench::Steady::Allocates, [&] {
        app.Runtime().LoadSceneNow(SceneNames::Character);
        app.Step();
    });
    state.counters["allocs_per_load"] = allocations.PerFrame();
}

}  // namespace

BENCHMARK(BM_CharacterFrameTurning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterFrameDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterLoad)->Unit(benchmark::kMicrosecond);
