// One engine frame of a busy synthetic scene: a few hundred objects with box colliders (triggers
// and solids, many overlapping), some sliding back and forth so overlaps keep starting and
// ending, and components that keep restarting short sequences. Measured after a warm-up, when
// the engine's tables and the coroutine pool have reached their working size: a steady frame
// is expected to make no heap allocation.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/FrameLoop.h"
#include "engine/Engine.h"
#include "platform/headless/HeadlessApp.h"

namespace {

constexpr int ObjectCount = 300;
constexpr int WarmUpFrames = 240;
constexpr const char* SceneName = "EngineBench";

std::uint64_t enters = 0;

// Counts trigger enters, so the trigger step has a receiver on every trigger.
class EnterCounter final : public Engine::Component {
protected:
    void OnColliderEntered(Engine::BoxCollider&) override { ++enters; }
};

// Slides along z around where it started, so its overlaps end and start again.
class Slider final : public Engine::Component {
public:
    float amplitude = 1.5f;
    float speed = 2.0f;
    float phase = 0.0f;

protected:
    void OnFirstFrame() override { baseZ = Owner().LocalPosition().z; }
    void OnFrame() override {
        Engine::Vec3 position = Owner().LocalPosition();
        position.z = baseZ + amplitude * std::sin(speed * Engine::Time::GameTime() + phase);
        Owner().SetLocalPosition(position);
    }

private:
    float baseZ = 0.0f;
};

// Starts a short sequence whenever the last one has ended: a few frames, or a frame and a
// short game-time wait, in turn.
class Restarter final : public Engine::Component {
public:
    int frames = 3;
    float seconds = 0.1f;
    std::uint64_t restarts = 0;

protected:
    void OnFrame() override {
        if (current.IsRunning()) {
            return;
        }
        ++restarts;
        if (restarts % 2 == 0) {
            current = StartSequence(StepFrames(frames));
        } else {
            current = StartSequence(WaitABit(seconds));
        }
    }

private:
    Engine::Sequence StepFrames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await Engine::WaitFrame{};
        }
    }

    Engine::Sequence WaitABit(float duration) {
        co_await Engine::WaitFrame{};
        co_await Engine::WaitSeconds{duration};
    }

    Engine::SequenceHandle current;
};

// Three rows along z, half a unit apart and longer than that, so each box overlaps its
// neighbours; every third box is a trigger.
void BuildBenchScene(Engine::Scene& scene) {
    for (int i = 0; i < ObjectCount; ++i) {
        Engine::GameObject& object = scene.CreateObject("Box " + std::to_string(i));
        float row = static_cast<float>(i % 3);
        object.SetPosition({row * 0.6f, 0.0f, static_cast<float>(i / 3) * 0.5f});
        auto& collider = object.AddComponent<Engine::BoxCollider>();
        collider.size = {1.0f, 1.0f, 1.2f};
        collider.isTrigger = i % 3 == 0;
        collider.tag = collider.isTrigger ? "Trigger" : "Solid";
        if (collider.isTrigger) {
            object.AddComponent<EnterCounter>();
        }
        if (i % 4 == 1) {
            auto& slider = object.AddComponent<Slider>();
            slider.phase = static_cast<float>(i) * 0.37f;
            slider.speed = 1.5f + static_cast<float>(i % 5) * 0.25f;
        }
        if (i % 2 == 0) {
            auto& restarter = object.AddComponent<Restarter>();
            restarter.frames = 1 + i % 4;
            restarter.seconds = 0.05f + static_cast<float>(i % 5) * 0.05f;
        }
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    Engine::Runtime& runtime = app.Runtime();
    runtime.RegisterScene(SceneName, BuildBenchScene);
    runtime.LoadSceneNow(SceneName);
    app.StepFrames(WarmUpFrames);
    enters = 0;

    Bench::FrameAllocations allocations = Bench::MeasureSteps(state, Bench::Steady::NoAllocations, [&] { app.Step(); });

    double frames = static_cast<double>(allocations.Frames());
    state.counters["allocs_per_frame"] = allocations.PerFrame();
    double objects = static_cast<double>(runtime.ActiveScene().ObjectCount());
    state.counters["objects"] = objects;
    state.counters["time_per_object"] = Bench::TimePerObject(objects);
    state.counters["colliders"] = static_cast<double>(runtime.Physics().ColliderCount());
    state.counters["overlaps"] = static_cast<double>(runtime.Physics().OverlapCount());
    state.counters["sequences"] = static_cast<double>(runtime.Sequences().RunningCount());
    state.counters["enters_per_frame"] = frames > 0.0 ? static_cast<double>(enters) / frames : 0.0;
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
