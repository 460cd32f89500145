#pragma once

#include <string>

#include "engine/Engine.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameStatics.h"
#include "flow/GameState.h"
#include "flow/Singletons.h"

class RewardedCoinsController;

// The screen manager of the game scene: shows and hides the panels as the game state changes,
// keeps the counters and switches up to date every frame, and handles every button.
class UIManager final : public Engine::Component {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::UIManager;

    static UIManager* Instance() { return instance.Get(); }

    // Widgets, set by the screen layout.
    Engine::GameObject* gameplayUI = nullptr;
    Engine::UIText* levelTxt = nullptr;
    Engine::GameObject* pauseBtn = nullptr;
    Engine::GameObject* unPauseBtn = nullptr;
    Engine::UIText* coinsTxt = nullptr;
    Engine::GameObject* reviveUI = nullptr;
    Engine::UIImage* reviveCoverImg = nullptr;
    Engine::GameObject* endGameUI = nullptr;
    Engine::UIText* gameNameTxt = nullptr;
    Engine::UIRawImage* shareImage = nullptr;
    Engine::GameObject* freeCoinsBtn = nullptr;
    Engine::UIButton* dailyRewardBtn = nullptr;
    Engine::UIText* dailyRewardText = nullptr;
    Engine::GameObject* playBtn = nullptr;
    Engine::GameObject* restartBtn = nullptr;
    Engine::GameObject* shareBtn = nullptr;
    Engine::GameObject* soundOnBtn = nullptr;
    Engine::GameObject* soundOffBtn = nullptr;
    Engine::GameObject* musicOnBtn = nullptr;
    Engine::GameObject* musicOffBtn = nullptr;
    RewardedCoinsController* rewardedCoinsControl = nullptr;
    Engine::UIImage* panelImage = nullptr;
    Engine::UIText* unPauseCountDownTxt = nullptr;
    std::string servicesBtns_Show;
    std::string servicesBtns_Hide;
    std::string settingBtns_Hide;
    std::string settingBtns_Show;
    Engine::AnimationPlayer* settingAnim = nullptr;
    Engine::AnimationPlayer* servicesAnim = nullptr;

    // The run's progress: a bar filled as far as the ball is towards the finish wall.
    Engine::UIImage* levelProgressImg = nullptr;
    // The start screen's "Level N": where the next run starts.
    Engine::UIText* startLevelTxt = nullptr;
    // What the start and the game-over panel lay over the scene.
    Engine::UIImage* endGameVeil = nullptr;
    Engine::Rgba startVeilColor;
    Engine::Rgba dimColor;
    // The game-over panel's account of the run: the level reached, the best level ever, the
    // coins of the run, the new best's moment and where the next run starts.
    Engine::GameObject* runSummaryUI = nullptr;
    Engine::UIText* reachedLevelTxt = nullptr;
    Engine::UIText* bestLevelTxt = nullptr;
    Engine::UIText* bestLevelCaptionTxt = nullptr;
    Engine::Rgba captionColor;
    Engine::Rgba newBestColor;
    Engine::UIText* runCoinsTxt = nullptr;
    Engine::GameObject* newBestBurst = nullptr;
    Engine::UIText* nextRunTxt = nullptr;
    // Over the fade of a passed level, "Level N complete" with the level's coins counted in; as
    // the next level starts, a short "Level N+1".
    Engine::GameObject* levelCardUI = nullptr;
    Engine::UIText* levelCardTitleTxt = nullptr;
    Engine::UIText* levelCardCoinsTxt = nullptr;
    // Where the title moves when no coins line goes under it, to stand in the band's middle.
    Engine::Vec3 levelCardTitleAlone;
    // Shown while paused: the dimmed scene and its title, under the resume button.
    Engine::GameObject* pausedUI = nullptr;

    void PlayButtonSound();
    void PlayBtn();
    void PauseBtn();
    void UnPauseBtn();
    void RestartBtn(float delay);
    void NativeShareBtn();
    void RateAppBtn();
    void CharacterBtn();
    void SettingBtn();
    void ToggleSound();
    void ToggleMusic();
    void FacebookShareBtn();
    void BackBtn();
    void DailyRewardBtn();
    void FreeCoinsBtn();
    void ReviveBtn();
    void SkipBtn();

    void StartReward(float delay, int coins);
    void FadeInPanel(float time);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    // Kept through a reload: published again, with a run not begun.
    void RestoreBuiltState(const Engine::BuiltState& state) override;

private:
    void GameManager_GameStateChanged(GameState obj);
    void PlayerController_PlayerStateChanged(PlayerState state);
    void UpdateMusicButtons();
    void UpdateMuteButtons();
    void UpdateCoins();
    void UpdateDailyReward();
    void UpdateStartLevel();
    void UpdateLevelProgress();
    void StartRun();
    void ShowRunSummary();

    Engine::Sequence ShowGameOverUI(float delay);
    Engine::Sequence ShowReviveUI(float delay);
    Engine::Sequence ReviveCountDown();
    Engine::Sequence FadingInPanel(float time);
    Engine::Sequence CountingDownUnPauseGame();
    Engine::Sequence RewardingCoins(float delay, int coins);
    Engine::Sequence TurningNewBestBurst();
    Engine::Sequence ShowingLevelComplete(int level, int coins, float time);
    Engine::Sequence ShowingLevelStart(int level);

    static void ResetStatics();
    static inline SceneSingleton<UIManager> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);
    // A run goes on over the scene loads of passed levels: its coins count from the balance
    // at its start.
    static inline int runStartCoins = 0;
    static inline bool levelJustPassed = false;

    // What a scene load's play changes; a reload starts it afresh.
    struct Run {
        bool started = false;
        int levelInRun = 0;
        int shownStartLevel = -1;
        float startZ = 0.0f;
        float levelProgress = 0.0f;
        int levelStartCoins = 0;
    };
    Run run;

    Engine::Subscription gameStateSubscription;
    Engine::Subscription playerStateSubscription;
};
