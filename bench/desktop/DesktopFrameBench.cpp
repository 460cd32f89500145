// A playing frame of the filled level in the real desktop window (play pressed by name, and
// every measured frame checked to be play on that band), split into the game's CPU time
// (RunFrame), the renderer's CPU time (building and submitting draw calls) and the GL
// driver's time (glFinish). Needs a display; under Xvfb use LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <string>

#include "app/DesktopGameControls.h"
#include "app/ScreenButtons.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "engine/Runtime.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "platform/gl/GlApi.h"
#include "platform/sdl/DesktopApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameTime = 1.0f / 60.0f;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The CPU time of every thread of the process, the rasterizer's included: the work a frame
// costs, which a busy machine stretches less than the wall time.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The frame thread's own CPU time: unlike the wall clock, not stretched by other processes or
// by waits on the GL driver's threads, so it shows the work a frame itself does.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char* StateName(const GameManager* manager) {
    return manager == nullptr ? "no game" : GameStateName(manager->GetGameState());
}

Engine::Runtime::Settings BenchSettings(const Bench::TempDataFolder& folder) {
    Engine::Runtime::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = Bench::Seed;
    return settings;
}

// A window of the benchmark's first two arguments, stepped by the fixed frame time.
Desktop::LoopSettings FixedStepWindow(const benchmark::State& state) {
    Desktop::LoopSettings loop;
    loop.windowWidth = static_cast<int>(state.range(0));
    loop.windowHeight = static_cast<int>(state.range(1));
    loop.fixedDeltaTime = FrameTime;
    return loop;
}

// What the measured frames show beside the filled track.
enum class Sight : int {
    Track = 0,
    // The ball in magnet mode the whole time, its bar on the screen.
    Magnet = 1,
    // A level short enough for its finish wall to stand in view from the start.
    Finish = 2,
};

// The game in a real window, on the filled band; declared in the order they must go away.
struct DesktopGame {
    explicit DesktopGame(const Desktop::LoopSettings& loop, Sight shown = Sight::Track)
        : sight(shown), runtime(BenchSettings(folder)), app(runtime, controls, loop) {}

    // Loads the game scene; without a window the benchmark is skipped and this says false.
    bool Start(benchmark::State& state) {
        if (!app.Valid()) {
            state.SkipWithError(("no window: " + app.Error()).c_str());
            return false;
        }
        RegisterGameScenes(runtime);
        GameStatics::ResetAll();
        runtime.LoadSceneNow(SceneNames::Gameplay);
        LevelData band = Bench::FilledBand();
        if (sight == Sight::Finish) {
            band.MinPlatformNumber = FinishLevelPlatforms;
            band.MaxPlatformNumber = FinishLevelPlatforms;
        }
        GameManager::Instance()->levelsData = {band};
        return PressPlay(state);
    }

    // Before each frame: keeps what the frames are meant to show.
    void Keep() {
        PlayerController* player = PlayerController::Instance();
        if (sight == Sight::Magnet && player != nullptr && !player->IsOnMagnetMode()) {
            player->EnableMagnetMode();
        }
    }

    // Presses play by name as the runners do, once the start screen shows it.
    bool PressPlay(benchmark::State& state) {
        for (int frame = 0; frame < MaxFramesToPlay && !ScreenButtons::CanPress("playBtn"); ++frame) {
            app.StepGame(FrameTime);
        }
        ScreenButtons::Press("playBtn");
        app.StepGame(FrameTime);
        return StillPlaying(state);
    }

    // Every measured frame must be play on the filled band, or the figures are of something else.
    bool StillPlaying(benchmark::State& state) {
        Bench::Disarm(disarmed);
        const GameManager* manager = GameManager::Instance();
        if (manager != nullptr && manager->GetGameState() == GameState::Playing && manager->levelsData.size() == 1 &&
            manager->levelsData.front().CoinFrequency == Bench::FilledBand().CoinFrequency) {
            return true;
        }
        state.SkipWithError((std::string("not playing the filled band: the game is in ") + StateName(manager)).c_str());
        return false;
    }

    static constexpr int MaxFramesToPlay = 600;
    // About seven seconds of track at the band's speed: the wall is in view at once, and the
    // warm-up and the measured frames end well before the ball reaches it.
    static constexpr int FinishLevelPlatforms = 12;
    Sight sight;
    size_t disarmed = 0;

    Bench::TempDataFolder folder;
    Engine::Runtime runtime;
    DesktopGameControls controls;
    Desktop::DesktopApp app;
};

void DesktopFrame(benchmark::State& state) {
    Desktop::LoopSettings loop = FixedStepWindow(state);
    DesktopGame desktop(loop, static_cast<Sight>(state.range(2)));
    if (!desktop.Start(state)) {
        return;
    }
    Desktop::DesktopApp& app = desktop.app;
    // Warm up: every mesh uploaded and every text rendered once.
    for (int i = 0; i < 60; ++i) {
        desktop.Keep();
        app.StepGame(FrameTime);
        app.Render();
        app.Present();
    }
    if (!desktop.StillPlaying(state)) {
        return;
    }

    double game = 0.0;
    double render = 0.0;
    double driver = 0.0;
    double present = 0.0;
    double drawCalls = 0.0;
    int mostDrawCalls = 0;
    double cpu = 0.0;
    Bench::FrameAllocations renderAllocations;
    for (auto _ : state) {
        app.PumpEvents();
        desktop.Keep();
        double cpuStart = ProcessCpuSeconds();
        Clock::time_point start = Clock::now();
        app.StepGame(FrameTime);
        Clock::time_point stepped = Clock::now();
        renderAllocations.Begin();
        Bench::AllocationCounter::ArmTrace(true);
        app.Render();
        Bench::AllocationCounter::ArmTrace(false);
        renderAllocations.End();
        Clock::time_point submitted = Clock::now();
        app.FinishGpu();
        Clock::time_point finished = Clock::now();
        cpu += ProcessCpuSeconds() - cpuStart;
        app.Present();
        Clock::time_point presented = Clock::now();
        if (!desktop.StillPlaying(state)) {
            return;
        }
        game += Seconds(start, stepped);
        render += Seconds(stepped, submitted);
        driver += Seconds(submitted, finished);
        present += Seconds(finished, presented);
        drawCalls += app.LastDrawCalls();
        mostDrawCalls = std::max(mostDrawCalls, app.LastDrawCalls());
    }
    auto perFrame = [&](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["game_s"] = perFrame(game);
    state.counters["render_s"] = perFrame(render);
    state.counters["gl_finish_s"] = perFrame(driver);
    state.counters["present_s"] = perFrame(present);
    state.counters["draw_calls"] = perFrame(drawCalls);
    state.counters["most_draw_calls"] = mostDrawCalls;
    state.counters["frame_cpu_s"] = perFrame(cpu);
    state.counters["render_allocs"] = renderAllocations.PerFrame();
}

// The least a frame of this window costs: the same window and game, but each frame only
// clears the colour and depth and presents, so the driver's fill and the copy to the screen
// are all there is. What the playing frame costs beyond this is what drawing the game adds.
void DesktopBareFrame(benchmark::State& state) {
    Desktop::LoopSettings loop = FixedStepWindow(state);
    DesktopGame desktop(loop);
    if (!desktop.Start(state)) {
        return;
    }
    Desktop::DesktopApp& app = desktop.app;
    auto bareFrame = [&] {
        app.PumpEvents();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, loop.windowWidth, loop.windowHeight);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    for (int i = 0; i < 60; ++i) {
        bareFrame();
        app.FinishGpu();
        app.Present();
    }
    double driver = 0.0;
    double present = 0.0;
    for (auto _ : state) {
        bareFrame();
        Clock::time_point cleared = Clock::now();
        app.FinishGpu();
        Clock::time_point finished = Clock::now();
        app.Present();
        driver += Seconds(cleared, finished);
        present += Seconds(finished, Clock::now());
    }
    auto perFrame = [&](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["gl_finish_s"] = perFrame(driver);
    state.counters["present_s"] = perFrame(present);
}

// The frames of a death's screenshot, in a window of the given size: the frame that takes the
// shot (as the ball's death asks for it) and every frame after it until the file is written,
// each timed whole (game step, drawing, the GL driver). death_frame_ms is the shot's frame,
// worst_after_ms the longest of the frames that follow it until the file is there, each also
// as the frame thread's CPU time (_cpu_ms), and steady_cpu_ms a frame with no shot; with the
// heap allocations of the shot's frames and of the frames that encode it.
void DesktopDeathScreenshot(benchmark::State& state) {
    Desktop::LoopSettings loop = FixedStepWindow(state);
    DesktopGame desktop(loop);
    if (!desktop.Start(state)) {
        return;
    }
    Desktop::DesktopApp& app = desktop.app;
    bool playing = true;
    struct Timing {
        double wall = 0.0;
        double cpu = 0.0;
    };
    auto frame = [&] {
        app.PumpEvents();
        Clock::time_point start = Clock::now();
        double cpuStart = ThreadSeconds();
        app.StepGame(FrameTime);
        app.Render();
        app.FinishGpu();
        Timing timing{Seconds(start, Clock::now()), ThreadSeconds() - cpuStart};
        app.Present();
        playing = playing && desktop.StillPlaying(state);
        return timing;
    };
    double steadyCpu = 0.0;
    constexpr int WarmUpFrames = 60;
    for (int i = 0; i < WarmUpFrames; ++i) {
        steadyCpu += frame().cpu;
    }
    const std::string path = desktop.folder.File("screenshot.png");
    double deathFrames = 0.0;
    double deathCpu = 0.0;
    double worstAfter = 0.0;
    double worstAfterCpu = 0.0;
    double framesToFile = 0.0;
    Bench::FrameAllocations deathAllocations;
    Bench::FrameAllocations encodeAllocations;
    constexpr int MostFramesToFile = 600;
    for (auto _ : state) {
        if (!playing) {
            return;
        }
        int written = app.ScreenshotsWritten();
        app.CaptureToFile(path);
        deathAllocations.Begin();
        Timing death = frame();
        deathAllocations.End();
        deathFrames += death.wall;
        deathCpu += death.cpu;
        int after = 0;
        while (app.ScreenshotsWritten() == written && after < MostFramesToFile) {
            uint64_t before = Bench::AllocationCounter::Allocations();
            Timing next = frame();
            // The frame that writes the file makes its names; the ones that encode, nothing.
            if (app.ScreenshotsWritten() == written) {
                encodeAllocations.Add(Bench::AllocationCounter::Allocations() - before);
            }
            worstAfter = std::max(worstAfter, next.wall);
            worstAfterCpu = std::max(worstAfterCpu, next.cpu);
            ++after;
        }
        if (app.ScreenshotsWritten() == written) {
            state.SkipWithError("the screenshot was never written");
            return;
        }
        framesToFile += after;
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["death_frame_ms"] = deathFrames / iterations * 1000.0;
    state.counters["death_frame_cpu_ms"] = deathCpu / iterations * 1000.0;
    state.counters["worst_after_ms"] = worstAfter * 1000.0;
    state.counters["worst_after_cpu_ms"] = worstAfterCpu * 1000.0;
    state.counters["steady_cpu_ms"] = steadyCpu / WarmUpFrames * 1000.0;
    // The first shot sizes the buffers; later ones reuse them.
    state.counters["death_allocs"] = deathAllocations.PerFrame();
    state.counters["encode_allocs"] = encodeAllocations.PerFrame();
    state.counters["frames_to_file"] = framesToFile / iterations;
}

// The period the loop achieves with real frame times: every frame is stepped, drawn, swapped
// and paced as in play, and the time from one frame's end to the next's is averaged. Without
// vsync (as under Xvfb) this is the pacer's work alone.
void DesktopPacedPeriod(benchmark::State& state) {
    DesktopGame desktop(Desktop::LoopSettings{});
    if (!desktop.Start(state)) {
        return;
    }
    Desktop::DesktopApp& app = desktop.app;
    for (int i = 0; i < 30; ++i) {
        app.PumpEvents();
        app.StepGame(FrameTime);
        app.Render();
        app.Present();
        app.PaceFrame();
    }
    double longest = 0.0;
    double shortest = 1.0;
    double total = 0.0;
    Clock::time_point last = Clock::now();
    for (auto _ : state) {
        app.PumpEvents();
        app.StepGame(FrameTime);
        app.Render();
        app.Present();
        app.PaceFrame();
        if (!desktop.StillPlaying(state)) {
            return;
        }
        Clock::time_point now = Clock::now();
        double period = Seconds(last, now);
        last = now;
        state.SetIterationTime(period);
        total += period;
        longest = std::max(longest, period);
        shortest = std::min(shortest, period);
    }
    state.counters["vsync"] = app.HasVsync() ? 1 : 0;
    // Microseconds, since the table rounds the mean to a tenth of a millisecond.
    state.counters["mean_us"] = total / static_cast<double>(state.iterations()) * 1e6;
    state.counters["shortest_ms"] = shortest * 1000.0;
    state.counters["longest_ms"] = longest * 1000.0;
}

BENCHMARK(DesktopPacedPeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

BENCHMARK(DesktopBareFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(DesktopDeathScreenshot)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Window width, height and Sight. The finish's level is short, so its frames are counted.
BENCHMARK(DesktopFrame)
    ->ArgsProduct({{540}, {960}, {0, 1}})
    ->ArgsProduct({{1080}, {1920}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(DesktopFrame)
    ->Args({540, 960, 2})
    ->Args({1080, 1920, 2})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
