// A frame of the game scene with its screens as a player sees them during a run: the gameplay
// panel shown, the level label set, and the per-frame texts written (the coin counter and the
// daily reward's countdown, which reads the stored moment and the clock every frame).

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"

namespace {

constexpr int WarmUpFrames = 120;
constexpr int EndlessPlatforms = 1000000;

// Plain play without coins on the track, whose bursts' pool still grows now and then (measured
// by the plain game frame); the counter's coins come from the wallet between frames instead.
LevelData CoinlessBand() {
    LevelData band = SteadyPracticeBand(EndlessPlatforms, 0.0f);
    band.CoinFrequency = 0.0f;
    band.MagnetFrequency = 0.0f;
    return band;
}

// Started through the play button itself, with a claimed daily reward so the countdown runs.
void LoadAndPress(Headless::HeadlessApp& app) {
    GameStatics::ResetAll();
    app.Runtime().LoadSceneNow(SceneNames::Gameplay);
    GameManager::Instance()->levelsData = {CoinlessBand()};
    app.Step();
    app.Runtime().UI().Press(*UIManager::Instance()->playBtn->GetComponent<Engine::UIButton>());
    ZarvoGames::DailyRewardManager::Instance()->ResetNextRewardTime();
}

bool PanelUp() {
    const GameManager* manager = GameManager::Instance();
    const UIManager* ui = UIManager::Instance();
    return manager != nullptr && manager->GetGameState() == GameState::Playing && ui != nullptr &&
           ui->gameplayUI->ActiveSelf();
}

// Argument 0: a steady balance (the screens alone); 1: a balance that changes every frame.
void BM_GameplayFrameWithScreens(benchmark::State& state) {
    const bool changingBalance = state.range(0) != 0;
    Bench::TempDataFolder folder;
    Headless::HeadlessApp app(Bench::AppSettings(folder));
    RegisterGameScenes(app.Runtime());
    LoadAndPress(app);
    app.StepFrames(WarmUpFrames);
    if (!PanelUp()) {
        state.SkipWithError("the play button did not bring up the gameplay panel");
        return;
    }

    Bench::FrameAllocations allocations;
    std::uint64_t restarts = 0;
    Bench::AllocationCounter::ArmTrace(true);
    for (auto _ : state) {
        if (!PanelUp()) {
            state.PauseTiming();
            Bench::AllocationCounter::ArmTrace(false);
            ++restarts;
            LoadAndPress(app);
            app.StepFrames(WarmUpFrames);
            Bench::AllocationCounter::ArmTrace(true);
            state.ResumeTiming();
        }
        if (changingBalance) {
            // A new balance every frame, so the counter's text changes as it does while
            // collecting; the wallet stores it, so the store's once-a-second flush is measured too.
            state.PauseTiming();
            ZarvoGames::CoinManager::Instance()->AddCoins(1);
            state.ResumeTiming();
        }
        allocations.Begin();
        app.Step();
        allocations.End();
    }
    Bench::AllocationCounter::ArmTrace(false);

    state.counters["allocs_per_frame"] = allocations.PerFrame();
    state.counters["restarts"] = static_cast<double>(restarts);
    if (const UIManager* ui = UIManager::Instance()) {
        // Show that the countdown and a changing balance were being written.
        state.counters["countdown_shown"] = ui->dailyRewardText->text != "Grap" ? 1.0 : 0.0;
        state.counters["coins_shown"] = static_cast<double>(ui->coinsTxt->text.size());
    }
}

}  // namespace

BENCHMARK(BM_GameplayFrameWithScreens)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
