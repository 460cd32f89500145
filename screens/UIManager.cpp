/*
 * Switches the game scene's panels when the game or player state changes, and polls the managers
 * every frame for the counters, switches and progress bar. Whatever takes time, such as fades,
 * countdowns and delayed panels, runs as a sequence. What belongs to one scene load sits in run.
 * The balance at the run's start and the mark of a passed level are static instead, so that they
 * reach the next scene load, where StartRun reads them.
 */
#include "screens/UIManager.h"

#include <algorithm>

#include "engine/PlatformServices.h"
#include "ads/AdManager.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "player/PlayerController.h"
#include "screens/NumberText.h"
#include "screens/OwedCoins.h"
#include "screens/RewardedCoinsController.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

void UIManager::OnCreate() { instance.Take(*this); }

void UIManager::OnDestroyed() { instance.Release(*this); }

void UIManager::RestoreBuiltState(const Engine::BuiltState& /*state*/) {
    instance.Take(*this);
    run = {};
}

// Each static that play changes has to be put back here; the fields of run are renewed with the
// component and need no entry.
void UIManager::ResetStatics() {
    instance.Reset();
    runStartCoins = 0;
    levelJustPassed = false;
}

// State changes are heard from activation until OnDeactivate drops both subscriptions.
void UIManager::OnActivate() {
    gameStateSubscription = GameManager::GameStateChanged().Subscribe<&UIManager::GameManager_GameStateChanged>(this);
    playerStateSubscription = PlayerController::PlayerStateChanged().Subscribe<&UIManager::PlayerController_PlayerStateChanged>(this);
}

void UIManager::OnDeactivate() {
    gameStateSubscription.Reset();
    playerStateSubscription.Reset();
}

// Starts from a layout with every passing panel hidden. A restart shows no start screen, so the
// method leaves early. Otherwise the end-game panel doubles as the start screen: its play button
// is shown and the buttons that belong to a finished run are hidden until ShowGameOverUI.
void UIManager::OnFirstFrame() {
    panelImage->Owner().SetActive(false);
    unPauseCountDownTxt->Owner().SetActive(false);
    bool isRestart = GameManager::IsRestart();
    gameplayUI->SetActive(false);
    reviveUI->SetActive(false);
    rewardedCoinsControl->Owner().SetActive(false);
    pausedUI->SetActive(false);
    runSummaryUI->SetActive(false);
    levelCardUI->SetActive(false);
    if (isRestart) {
        endGameUI->SetActive(false);
        return;
    }
    endGameUI->SetActive(true);
    shareImage->Owner().SetActive(false);
    freeCoinsBtn->SetActive(false);
    dailyRewardBtn->Owner().SetActive(false);
    restartBtn->SetActive(false);
    shareBtn->SetActive(false);
    playBtn->SetActive(true);
    // The same veil takes dimColor when the panel comes back as the game-over screen.
    endGameVeil->color = startVeilColor;
}

// ----- Every frame -----

void UIManager::OnFrame() {
    UpdateMusicButtons();
    UpdateMuteButtons();
    UpdateCoins();
    UpdateDailyReward();
    UpdateStartLevel();
    UpdateLevelProgress();
}

// The run controller chooses the level after the screens' first frame, so it is read here.
void UIManager::UpdateStartLevel() {
    int level = GameManager::CurrentLevel();
    // The shown level starts at -1, so the first visible frame writes the label. While the label
    // is hidden the level is not marked as shown, and the text is written once the label appears.
    if (level == run.shownStartLevel || !startLevelTxt->Owner().ActiveInHierarchy()) {
        return;
    }
    run.shownStartLevel = level;
    startLevelTxt->text.assign("Level ");
    AppendDecimalText(startLevelTxt->text, level);
}

// The bar never runs back: the estimate of the finish grows as gaps are laid.
void UIManager::UpdateLevelProgress() {
    GameManager* manager = GameManager::Instance();
    // Before StartRun there is no startZ to measure from. Once the level is passed the state
    // handler has filled the bar, and a later update here would pull it back to the last measured
    // share.
    if (!run.started || manager == nullptr || manager->GetGameState() == GameState::PassLevel) {
        return;
    }
    float length = manager->FinishWallZ() - run.startZ;
    float travelled = PlayerController::Instance()->Owner().Position().z - run.startZ;
    // A finish not yet beyond the start gives no usable share and would divide by zero or turn the
    // sign, so the bar keeps its last value.
    if (length > 0.0f) {
        // With the start at 0 and the finish at 100, a ball at 50 gives 0.5. If the finish then
        // moves to 125, a ball at 55 gives 0.44 and the bar stays at 0.5.
        run.levelProgress = std::max(run.levelProgress, std::clamp(travelled / length, 0.0f, 1.0f));
    }
    levelProgressImg->fillAmount = run.levelProgress;
}

// The buttons follow the sound manager's state every frame, so the toggle handlers need not swap
// them.
void UIManager::UpdateMusicButtons() {
    bool off = ZarvoGames::SoundManager::Instance()->IsMusicOff();
    musicOffBtn->SetActive(off);
    musicOnBtn->SetActive(!off);
}

void UIManager::UpdateMuteButtons() {
    bool muted = ZarvoGames::SoundManager::Instance()->IsMuted();
    soundOnBtn->SetActive(!muted);
    soundOffBtn->SetActive(muted);
}

// Read from the wallet itself, so coins paid in from anywhere show up without a call to this
// class.
void UIManager::UpdateCoins() { SetDecimalText(coinsTxt->text, ZarvoGames::CoinManager::Instance()->Coins()); }

void UIManager::UpdateDailyReward() {
    // One reading serves both the test and the caption: each reading asks the device clock and
    // its time zone, every frame.
    int64_t left = ZarvoGames::DailyRewardManager::Instance()->TimeUntilNextReward();
    // Zero or less means the reward is due. DailyRewardBtn relies on the interactable flag set
    // here and pays without asking for the time again.
    if (left <= 0) {
        dailyRewardText->text.assign("Grap");
        dailyRewardBtn->interactable = true;
    } else {
        SetCountdownText(dailyRewardText->text, left);
        dailyRewardBtn->interactable = false;
    }
}

// ----- Game states -----

void UIManager::GameManager_GameStateChanged(GameState obj) {
    switch (obj) {
        case GameState::Playing:
            // This state is entered again after a revive, so each step here must bear repeating;
            // StartRun ignores the later entries.
            gameplayUI->SetActive(true);
            endGameUI->SetActive(false);
            reviveUI->SetActive(false);
            // Back after a revive the pause button returns: it went with the ball's death.
            pauseBtn->SetActive(true);
            unPauseBtn->SetActive(false);
            pausedUI->SetActive(false);
            levelTxt->text.assign("Level: ");
            AppendDecimalText(levelTxt->text, GameManager::CurrentLevel());
            StartRun();
            break;
        case GameState::Revive:
            StartSequence(ShowReviveUI(1.0f));
            break;
        case GameState::GameOver:
            StartSequence(ShowGameOverUI(1.0f));
            break;
        case GameState::PassLevel:
            // Kept for StartRun after the next scene load, which then goes on with the run's coin
            // count and shows the new level's card.
            levelJustPassed = true;
            levelProgressImg->fillAmount = 1.0f;
            // Announced before the level advances: the one just passed.
            StartSequence(ShowingLevelComplete(GameManager::CurrentLevel(),
                                               ZarvoGames::CoinManager::Instance()->Coins() - run.levelStartCoins,
                                               GameManager::Instance()->uIFadingTime));
            break;
        case GameState::Prepare:
        case GameState::Pause:
            break;
    }
}

// The first entry into Playing of a scene load; a run that goes on after a passed level keeps
// counting its coins from where it started.
void UIManager::StartRun() {
    if (run.started) {
        return;
    }
    run.started = true;
    // Remembered because the current level may already be set back by the time the game-over panel
    // names the level reached.
    run.levelInRun = GameManager::CurrentLevel();
    run.startZ = PlayerController::Instance()->Owner().Position().z;
    run.levelProgress = 0.0f;
    levelProgressImg->fillAmount = 0.0f;
    run.levelStartCoins = ZarvoGames::CoinManager::Instance()->Coins();
    // A run begun with 100 coins that enters its second level with 120 keeps 100 as its base,
    // while the level's own count starts at 120. Without a passed level, both start from the
    // present balance.
    if (levelJustPassed) {
        StartSequence(ShowingLevelStart(run.levelInRun));
    } else {
        runStartCoins = run.levelStartCoins;
    }
    // Cleared after use, so a later load that does not follow a passed level begins a new run.
    levelJustPassed = false;
}

// The gameplay panel stays up for a second after a death, until the revive or game-over panel:
// nothing on it may pause a run that is over.
void UIManager::PlayerController_PlayerStateChanged(PlayerState state) {
    if (state == PlayerState::Die) {
        pauseBtn->SetActive(false);
    }
}

// ----- Buttons -----

void UIManager::PlayButtonSound() {
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->button, true, 1.0f);
}

void UIManager::PlayBtn() { GameManager::Instance()->PlayingGame(); }

// The buttons swap only when the run controller took the pause.
void UIManager::PauseBtn() {
    GameManager* manager = GameManager::Instance();
    manager->PauseGame();
    if (manager->GetGameState() != GameState::Pause) {
        return;
    }
    pauseBtn->SetActive(false);
    unPauseBtn->SetActive(true);
    pausedUI->SetActive(true);
}

void UIManager::UnPauseBtn() {
    if (GameManager::Instance()->GetGameState() != GameState::Pause) {
        return;
    }
    // The game stays paused while the numbers run; the sequence calls UnPauseGame at its end.
    StartSequence(CountingDownUnPauseGame());
    pauseBtn->SetActive(true);
    unPauseBtn->SetActive(false);
    pausedUI->SetActive(false);
}

void UIManager::RestartBtn(float delay) { GameManager::Instance()->LoadScene(Engine::Scenes::ActiveName(), delay); }

void UIManager::NativeShareBtn() { ZarvoGames::ShareManager::Instance()->NativeShare(); }

void UIManager::FacebookShareBtn() { ZarvoGames::ShareManager::Instance()->FacebookShare(); }

void UIManager::RateAppBtn() { Engine::Runtime::Current().Platform().urlOpener->OpenUrl(ZarvoGames::ShareManager::Instance()->AppUrl()); }

void UIManager::CharacterBtn() { GameManager::Instance()->LoadScene(SceneNames::Character, 0.5f); }

// The two button groups trade places, and BackBtn plays the opposite pair of animations.
void UIManager::SettingBtn() {
    servicesAnim->Play(servicesBtns_Hide);
    settingAnim->Play(settingBtns_Show);
}

void UIManager::BackBtn() {
    settingAnim->Play(settingBtns_Hide);
    servicesAnim->Play(servicesBtns_Show);
}

void UIManager::ToggleSound() { ZarvoGames::SoundManager::Instance()->ToggleMute(); }

void UIManager::ToggleMusic() { ZarvoGames::SoundManager::Instance()->ToggleMusic(); }

void UIManager::DailyRewardBtn() {
    ZarvoGames::DailyRewardManager* reward = ZarvoGames::DailyRewardManager::Instance();
    // The next reward's time is set before the coins are paid, so the following frame's
    // UpdateDailyReward already works from the new time.
    reward->ResetNextRewardTime();
    int amount = reward->GetRandomReward();
    StartSequence(RewardingCoins(0.5f, amount));
}

void UIManager::FreeCoinsBtn() {
    // Hidden at the first tap; ShowGameOverUI decides afresh whether to offer it.
    freeCoinsBtn->SetActive(false);
    ZarvoGames::AdManager::Instance()->ShowRewardedVideoAd();
}

void UIManager::ReviveBtn() {
    // Hiding the panel is also what tells ReviveCountDown to stop, so it must not be left up while
    // the video plays.
    reviveUI->SetActive(false);
    // The ad policy continues the run or ends it when the video closes.
    ZarvoGames::AdManager::Instance()->ShowRewardedVideoAd();
}

void UIManager::SkipBtn() {
    // Hidden before the game over, so the countdown finds the panel gone and does not end the run
    // a second time.
    reviveUI->SetActive(false);
    GameManager::Instance()->GameOver();
}

void UIManager::StartReward(float delay, int coins) { StartSequence(RewardingCoins(delay, coins)); }

void UIManager::FadeInPanel(float time) { StartSequence(FadingInPanel(time)); }

// ----- Sequences -----

Engine::Sequence UIManager::ShowGameOverUI(float delay) {
    co_await Engine::WaitSeconds{delay};
    gameplayUI->SetActive(false);
    endGameUI->SetActive(true);
    // The title and the play button belong to the start screen, which shares this panel.
    gameNameTxt->Owner().SetActive(false);
    playBtn->SetActive(false);
    restartBtn->SetActive(true);
    // Asked once as the panel opens: a video that becomes ready later does not bring the button
    // up.
    freeCoinsBtn->SetActive(ZarvoGames::AdManager::Instance()->IsRewardedVideoAdReady());
    dailyRewardBtn->Owner().SetActive(true);
    shareBtn->SetActive(true);
    shareImage->Owner().SetActive(true);
    shareImage->SetTexture(GameManager::Instance()->LoadedScrenshot());
    endGameVeil->color = dimColor;
    ShowRunSummary();
}

void UIManager::ShowRunSummary() {
    runSummaryUI->SetActive(true);
    SetDecimalText(reachedLevelTxt->text, run.levelInRun);
    SetDecimalText(bestLevelTxt->text, GameManager::BestLevel());
    // Coins of the whole run over all its levels; a balance below the starting one shows as 0.
    SetDecimalText(runCoinsTxt->text, std::max(0, ZarvoGames::CoinManager::Instance()->Coins() - runStartCoins));
    bool newBest = GameManager::Instance()->IsNewBest();
    bestLevelCaptionTxt->text.assign(newBest ? "NEW BEST!" : "BEST");
    bestLevelCaptionTxt->color = newBest ? newBestColor : captionColor;
    // Must come before TurningNewBestBurst starts, since that sequence ends as soon as it finds
    // the burst inactive.
    newBestBurst->SetActive(newBest);
    if (newBest) {
        ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
        sound->PlaySound(sound->newBest, true, 1.0f);
        StartSequence(TurningNewBestBurst());
    }
    // The game over sent the next run back to the last checkpoint.
    int next = GameManager::CurrentLevel();
    // After reaching level 7 with the next run at 5, the line reads "Next run: level 5"; with no
    // levels lost it stays hidden.
    nextRunTxt->Owner().SetActive(next < run.levelInRun);
    nextRunTxt->text.assign("Next run: level ");
    AppendDecimalText(nextRunTxt->text, next);
}

// The coins were collected along the level; the card counts them up as the screen fades.
Engine::Sequence UIManager::ShowingLevelComplete(int level, int coins, float time) {
    levelCardUI->SetActive(true);
    levelCardTitleTxt->text.assign("Level ");
    AppendDecimalText(levelCardTitleTxt->text, level);
    levelCardTitleTxt->text.append(" complete");
    // Back to the origin, because ShowingLevelStart moves the title to stand alone.
    levelCardTitleTxt->Owner().SetLocalPosition({});
    levelCardCoinsTxt->Owner().SetActive(true);
    coins = std::max(0, coins);
    // The count takes 70 percent of the fade, leaving the full sum readable for the rest. With a
    // time of 1 second and 20 coins, the card shows "+10 coins" at 0.35 seconds.
    float countTime = time * 0.7f;
    float t = 0.0f;
    while (true) {
        // A time of zero goes straight to the full sum instead of dividing by it.
        float k = countTime > 0.0f ? std::min(1.0f, t / countTime) : 1.0f;
        levelCardCoinsTxt->text.assign("+");
        int shown = static_cast<int>(static_cast<float>(coins) * k);
        AppendDecimalText(levelCardCoinsTxt->text, shown);
        levelCardCoinsTxt->text.append(shown == 1 ? " coin" : " coins");
        // Tested after the text is written, so the exact total is on the card before the sequence
        // ends. The card is left up; OnFirstFrame hides it after the next load.
        if (k >= 1.0f) {
            co_return;
        }
        co_await Engine::WaitFrame{};
        t += Engine::Time::DeltaTime();
    }
}

Engine::Sequence UIManager::ShowingLevelStart(int level) {
    levelCardUI->SetActive(true);
    levelCardTitleTxt->text.assign("Level ");
    AppendDecimalText(levelCardTitleTxt->text, level);
    levelCardTitleTxt->Owner().SetLocalPosition(levelCardTitleAlone);
    levelCardCoinsTxt->Owner().SetActive(false);
    co_await Engine::WaitSeconds{1.2f};
    levelCardUI->SetActive(false);
}

Engine::Sequence UIManager::TurningNewBestBurst() {
    // Ends by itself once the burst or anything above it is hidden; until then it makes a full
    // turn every six seconds.
    while (newBestBurst->ActiveInHierarchy()) {
        Engine::Vec3 angles = newBestBurst->EulerAngles();
        angles.z += 60.0f * Engine::Time::DeltaTime();
        newBestBurst->SetEulerAngles(angles);
        co_await Engine::WaitFrame{};
    }
}

Engine::Sequence UIManager::ShowReviveUI(float delay) {
    co_await Engine::WaitSeconds{delay};
    // The panel has to be up before the countdown starts, which takes a hidden panel as an answer
    // already given.
    reviveUI->SetActive(true);
    StartSequence(ReviveCountDown());
}

Engine::Sequence UIManager::ReviveCountDown() {
    float t = 0.0f;
    while (true) {
        float waitTime = GameManager::Instance()->ReviveWaitTime();
        // No answer in time counts as a refusal: the panel closes and the run ends.
        if (t >= waitTime) {
            reviveUI->SetActive(false);
            GameManager::Instance()->GameOver();
            co_return;
        }
        // ReviveBtn or SkipBtn has closed the panel, and what follows is theirs to decide.
        if (!reviveUI->ActiveInHierarchy()) {
            co_return;
        }
        t += Engine::Time::DeltaTime();
        // The cover drains from full to empty: 2 seconds into a wait of 5 it stands at 0.6. The
        // test above has returned for a wait of zero, so this never divides by it.
        reviveCoverImg->fillAmount = 1.0f - std::min(1.0f, t / waitTime);
        co_await Engine::WaitFrame{};
    }
}

Engine::Sequence UIManager::FadingInPanel(float time) {
    panelImage->Owner().SetActive(true);
    Engine::Rgba startColor = panelImage->color;
    // Both ends share the panel's own colour and differ in alpha alone, so the image goes from
    // clear to opaque.
    startColor.a = 0.0f;
    panelImage->color = startColor;
    Engine::Rgba endColor = startColor;
    endColor.a = 1.0f;
    float t = 0.0f;
    while (t < time) {
        t += Engine::Time::DeltaTime();
        // Capped at 1, so a long last frame still ends exactly opaque. The panel then stays up,
        // covering the scene until something hides it.
        float k = std::min(1.0f, t / time);
        using Engine::Math::Lerp;
        panelImage->color = {Lerp(startColor.r, endColor.r, k), Lerp(startColor.g, endColor.g, k),
                             Lerp(startColor.b, endColor.b, k), Lerp(startColor.a, endColor.a, k)};
        co_await Engine::WaitFrame{};
    }
}

Engine::Sequence UIManager::CountingDownUnPauseGame() {
    panelImage->Owner().SetActive(true);
    panelImage->color.a = 0.65f;
    unPauseCountDownTxt->Owner().SetActive(true);
    int number = 3;
    SetDecimalText(unPauseCountDownTxt->text, number);
    co_await Engine::WaitSeconds{1.0f};
    while (true) {
        // The label shows 3, 2, 1 and 0 for a second each, so play resumes about four seconds
        // after the press. The overlay goes first, and then the game runs on.
        if (number <= 0) {
            unPauseCountDownTxt->Owner().SetActive(false);
            panelImage->Owner().SetActive(false);
            GameManager::Instance()->UnPauseGame();
            co_return;
        }
        --number;
        SetDecimalText(unPauseCountDownTxt->text, number);
        co_await Engine::WaitSeconds{1.0f};
    }
}

// The coins are owed from the claim on: a restart pressed during the delay still pays them.
Engine::Sequence UIManager::RewardingCoins(float delay, int coins) {
    OwedCoins owed(coins);
    co_await Engine::WaitSeconds{delay};
    rewardedCoinsControl->Owner().SetActive(true);
    // Run by the reward panel's component, not by this one, so this sequence can end while the
    // counting goes on.
    Engine::SequenceHandle counting = rewardedCoinsControl->StartSequence(rewardedCoinsControl->Rewarding(coins));
    // The counting owes them from its first step; one that could not start leaves them here,
    // credited as this ends.
    if (!counting.IsEmpty()) {
        // Without this, a reward of 50 would be paid twice: once by the counting and once as this
        // object goes.
        owed.HandOver();
    }
}
