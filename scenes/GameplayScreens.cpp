#include "scenes/GameplayScreens.h"

#include <string>

#include "engine/Engine.h"
#include "scenes/ScreenWidgets.h"
#include "screens/ButtonBinding.h"
#include "screens/FirstRunHints.h"
#include "screens/RewardedCoinsController.h"
#include "screens/UIManager.h"

namespace {

using namespace ScreenWidgets;

// The restart waits this long, so its click is heard before the scene goes.
constexpr float RestartDelay = 0.25f;
// How far the two button groups slide to leave the screen.
constexpr float SlideDistance = Engine::UIRect::ReferenceWidth;
constexpr float SlideSeconds = 0.3f;

using Engine::GameObject;
using Engine::Vec2;

// A full-screen panel takes the taps that land on it, as its picture covers what is beneath:
// a button under it cannot be pressed through it.
void BlockPointer(GameObject& panel) { panel.AddComponent<Engine::UIButton>(); }

// Every button clicks, then does its job; the binding holds a handle, so a button outliving
// its screen manager does nothing.
void Bind(Engine::UIButton& button, UIManager& manager, void (UIManager::*handler)()) {
    button.Owner().AddComponent<ButtonBinding>().Bind(button, [target = Engine::Ref<UIManager>(&manager), handler] {
        if (UIManager* live = target.Get()) {
            live->PlayButtonSound();
            (live->*handler)();
        }
    });
}

void BindRestart(Engine::UIButton& button, UIManager& manager) {
    button.Owner().AddComponent<ButtonBinding>().Bind(button, [target = Engine::Ref<UIManager>(&manager)] {
        if (UIManager* live = target.Get()) {
            live->PlayButtonSound();
            live->RestartBtn(RestartDelay);
        }
    });
}

void BuildGameplayPanel(Engine::Scene& scene, UIManager& manager) {
    GameObject& panel = Root(scene, "GameplayUI");
    manager.gameplayUI = &panel;
    // Labels over the scene sit on a backing: white on the pale sky alone is hard to read.
    GameObject& badge = Widget(panel, "LevelBadge", {{0.5f, 1.0f}, {380.0f, 110.0f}, {0.0f, -100.0f}});
    Fill(badge, Panel);
    manager.levelTxt = &Label(badge, "LevelText", {{0.5f, 0.5f}, {380.0f, 110.0f}}, "Level: ", 64.0f, White);
    // Under the level label, as wide as it: how far the ball is towards the finish wall.
    GameObject& progress = Widget(panel, "LevelProgress", {{0.5f, 1.0f}, {380.0f, 22.0f}, {0.0f, -172.0f}});
    Fill(progress, {Panel.r, Panel.g, Panel.b, 0.6f});
    manager.levelProgressImg = &Fill(Widget(progress, "Done", {{0.5f, 0.5f}, {380.0f, 22.0f}}), Primary);
    manager.levelProgressImg->fillAmount = 0.0f;

    GameObject& paused = Widget(panel, "PausedUI", FullScreen);
    Fill(paused, Dim);
    BlockPointer(paused);
    Label(paused, "Title", {{0.5f, 0.62f}, {1000.0f, 220.0f}}, "Paused", 170.0f, White);
    manager.pausedUI = &paused;

    const Place corner{{1.0f, 1.0f}, {150.0f, 150.0f}, {-40.0f, -40.0f}, {1.0f, 1.0f}};
    Engine::UIButton& pause = Button(panel, "PauseButton", corner, "II", 72.0f, Secondary, White);
    Bind(pause, manager, &UIManager::PauseBtn);
    manager.pauseBtn = &pause.Owner();
    // In the middle of the paused screen, big enough to find at once.
    Engine::UIButton& resume =
        Button(panel, "ResumeButton", {{0.5f, 0.45f}, {620.0f, 200.0f}}, "\xe2\x96\xb6  RESUME", 90.0f, Primary, PrimaryText);
    Bind(resume, manager, &UIManager::UnPauseBtn);
    manager.unPauseBtn = &resume.Owner();
}

// Over the track, the hand below the ball and the words above it: a hand (a fingertip and its trail) that swipes as the player
// should, and what it means in words.
void BuildFirstRunHint(Engine::Scene& scene) {
    auto& hints = scene.CreateObject("FirstRunHints").AddComponent<FirstRunHints>();
    GameObject& hint = Root(scene, "FirstRunHint");
    hints.hintUI = &hint;
    GameObject& track = Widget(hint, "HandTrack", {{0.5f, 0.2f}, {1.0f, 1.0f}});
    GameObject& hand = Widget(track, "Hand", {{0.5f, 0.5f}, {110.0f, 110.0f}});
    // Round, as a fingertip pressed on the glass.
    Disc(Widget(hand, "Glow", {{0.5f, 0.5f}, {170.0f, 170.0f}}), {1.0f, 1.0f, 1.0f, 0.35f});
    Disc(hand, White);
    Disc(Widget(hand, "Nail", {{0.5f, 0.7f}, {54.0f, 40.0f}}), {0.85f, 0.88f, 0.95f, 1.0f});
    hints.hand = &hand;
    // High over the sky, above the far end of the track, so the words never hide what they are about.
    GameObject& band = Widget(hint, "CaptionBand", {{0.5f, 0.82f}, {1080.0f, 110.0f}});
    Fill(band, {Panel.r, Panel.g, Panel.b, 0.7f});
    hints.captionTxt = &Label(band, "Caption", {{0.5f, 0.5f}, {1060.0f, 100.0f}}, "", 52.0f, White);
}

void BuildServiceButtons(GameObject& endGame, UIManager& manager) {
    GameObject& group = Widget(endGame, "ServicesButtons", {{0.5f, 0.12f}, {1080.0f, 200.0f}});
    auto& slide = group.AddComponent<Engine::AnimationPlayer>();
    manager.servicesBtns_Show = "ServicesButtons_Show";
    manager.servicesBtns_Hide = "ServicesButtons_Hide";
    slide.AddState(manager.servicesBtns_Show, {-SlideDistance, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SlideSeconds);
    slide.AddState(manager.servicesBtns_Hide, {0.0f, 0.0f, 0.0f}, {-SlideDistance, 0.0f, 0.0f}, SlideSeconds);
    manager.servicesAnim = &slide;

    const Vec2 size{310.0f, 180.0f};
    Bind(Button(group, "CharacterButton", {{0.5f, 0.5f}, size, {-350.0f, 0.0f}}, "Balls", 56.0f, Secondary, White), manager,
         &UIManager::CharacterBtn);
    Engine::UIButton& daily = Button(group, "DailyRewardButton", {{0.5f, 0.5f}, size}, "", 56.0f, Gold, PrimaryText);
    Label(daily.Owner(), "Title", {{0.5f, 0.72f}, {300.0f, 60.0f}}, "Daily gift", 40.0f, PrimaryText);
    manager.dailyRewardText = &Label(daily.Owner(), "Caption", {{0.5f, 0.32f}, {300.0f, 80.0f}}, "Grap", 56.0f, PrimaryText);
    Bind(daily, manager, &UIManager::DailyRewardBtn);
    manager.dailyRewardBtn = &daily;
    Bind(Button(group, "SettingsButton", {{0.5f, 0.5f}, size, {350.0f, 0.0f}}, "Settings", 52.0f, Secondary, White), manager,
         &UIManager::SettingBtn);
}

// A switch is two buttons in one place: the "on" one bright, the "off" one grey and struck.
GameObject& SwitchButton(GameObject& group, const char* name, Vec2 offset, const char* title, bool on) {
    const Place place{{0.5f, 0.5f}, {220.0f, 180.0f}, offset};
    Engine::UIButton& button = Button(group, name, place, "", 40.0f, on ? Secondary : Off, on ? White : OffText);
    Label(button.Owner(), "Title", {{0.5f, 0.68f}, {220.0f, 60.0f}}, title, 44.0f, on ? White : OffText);
    Label(button.Owner(), "State", {{0.5f, 0.3f}, {220.0f, 60.0f}}, on ? "ON" : "OFF", 48.0f, on ? White : OffText);
    return button.Owner();
}

void BuildSettingButtons(GameObject& endGame, UIManager& manager) {
    GameObject& group = Widget(endGame, "SettingButtons", {{0.5f, 0.12f}, {1080.0f, 200.0f}});
    group.SetLocalPosition({SlideDistance, 0.0f, 0.0f});
    auto& slide = group.AddComponent<Engine::AnimationPlayer>();
    manager.settingBtns_Show = "SettingButtons_Show";
    manager.settingBtns_Hide = "SettingButtons_Hide";
    slide.AddState(manager.settingBtns_Show, {SlideDistance, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SlideSeconds);
    slide.AddState(manager.settingBtns_Hide, {0.0f, 0.0f, 0.0f}, {SlideDistance, 0.0f, 0.0f}, SlideSeconds);
    manager.settingAnim = &slide;

    struct Switch {
        GameObject** field;
        const char* name;
        const char* title;
        float x;
        bool on;
        void (UIManager::*handler)();
    };
    const Switch switches[] = {
        {&manager.soundOnBtn, "SoundOnButton", "Sound", -375.0f, true, &UIManager::ToggleSound},
        {&manager.soundOffBtn, "SoundOffButton", "Sound", -375.0f, false, &UIManager::ToggleSound},
        {&manager.musicOnBtn, "MusicOnButton", "Music", -125.0f, true, &UIManager::ToggleMusic},
        {&manager.musicOffBtn, "MusicOffButton", "Music", -125.0f, false, &UIManager::ToggleMusic},
    };
    for (const Switch& s : switches) {
        GameObject& button = SwitchButton(group, s.name, {s.x, 0.0f}, s.title, s.on);
        Bind(*button.GetComponent<Engine::UIButton>(), manager, s.handler);
        *s.field = &button;
    }
    const Vec2 size{220.0f, 180.0f};
    Bind(Button(group, "RateButton", {{0.5f, 0.5f}, size, {125.0f, 0.0f}}, "Rate", 48.0f, Secondary, White), manager,
         &UIManager::RateAppBtn);
    Bind(Button(group, "BackButton", {{0.5f, 0.5f}, size, {375.0f, 0.0f}}, "Back", 52.0f, Primary, PrimaryText), manager,
         &UIManager::BackBtn);
}

// A card of the run summary: a caption over a number.
Engine::UIText& SummaryCard(GameObject& row, const char* name, float x, const char* caption, Engine::UIText** captionLabel) {
    GameObject& card = Widget(row, name, {{0.5f, 0.5f}, {320.0f, 160.0f}, {x, 0.0f}});
    Fill(card, Panel);
    Engine::UIText& title = Label(card, "Caption", {{0.5f, 0.78f}, {320.0f, 50.0f}}, caption, 40.0f, OffText);
    if (captionLabel != nullptr) {
        *captionLabel = &title;
    }
    return Label(card, "Value", {{0.5f, 0.36f}, {320.0f, 100.0f}}, "0", 84.0f, White);
}

void BuildRunSummary(GameObject& endGame, UIManager& manager) {
    GameObject& row = Widget(endGame, "RunSummary", {{0.5f, 0.5f}, {1080.0f, 160.0f}, {0.0f, 50.0f}});
    manager.runSummaryUI = &row;
    // Behind the best card, turning while a new best is celebrated: thin rays that reach out
    // past the card above and below, so they read as a sunburst and not as a stain, and end in
    // the gaps beside it, short of the other cards.
    constexpr float RayLength = 370.0f;
    GameObject& burst = Widget(row, "NewBestBurst", {{0.5f, 0.5f}, {RayLength, RayLength}});
    for (float turn = 0.0f; turn < 180.0f; turn += 22.5f) {
        GameObject& ray = Widget(burst, "Ray", {{0.5f, 0.5f}, {RayLength, 26.0f}});
        ray.SetEulerAngles({0.0f, 0.0f, turn});
        Fill(ray, {1.0f, 0.86f, 0.35f, 0.55f});
    }
    manager.newBestBurst = &burst;
    manager.reachedLevelTxt = &SummaryCard(row, "Reached", -345.0f, "LEVEL", nullptr);
    manager.bestLevelTxt = &SummaryCard(row, "Best", 0.0f, "BEST", &manager.bestLevelCaptionTxt);
    // Solid, so the rays turn around the card and not through its number.
    manager.bestLevelTxt->Owner().Parent()->GetComponent<Engine::UIImage>()->color.a = 1.0f;
    manager.captionColor = OffText;
    manager.newBestColor = Gold;
    manager.runCoinsTxt = &SummaryCard(row, "Coins", 345.0f, "COINS", nullptr);
    manager.runCoinsTxt->color = Gold;
    manager.nextRunTxt = &Label(row, "NextRun", {{0.5f, 0.0f}, {1000.0f, 60.0f}, {0.0f, -50.0f}}, "Next run: level 1", 48.0f, White);
}

void BuildEndGamePanel(Engine::Scene& scene, UIManager& manager) {
    GameObject& panel = Root(scene, "EndGameUI");
    manager.endGameVeil = &Fill(panel, StartVeil);
    manager.startVeilColor = StartVeil;
    manager.dimColor = Dim;
    manager.endGameUI = &panel;
    manager.gameNameTxt = &Label(panel, "Title", {{0.5f, 0.78f}, {1000.0f, 260.0f}}, "Rollway", 190.0f, White);
    // Goes with the title: only the start screen says where the next run starts. Gold on the
    // veiled sky alone reads too faintly, so it sits on a badge as the level label does.
    GameObject& startBadge =
        Widget(manager.gameNameTxt->Owner(), "StartLevelBadge", {{0.5f, 0.0f}, {440.0f, 120.0f}, {0.0f, -40.0f}});
    Fill(startBadge, Panel);
    manager.startLevelTxt = &Label(startBadge, "StartLevel", {{0.5f, 0.5f}, {440.0f, 120.0f}}, "Level 1", 90.0f, Gold);

    BuildRunSummary(panel, manager);
    // A white frame behind the shot, so it reads as a picture and not as the live game; the raw
    // image's object carries the frame, so hiding the one hides both.
    GameObject& shot = Widget(panel, "Screenshot", {{0.5f, 0.73f}, {324.0f, 576.0f}});
    Fill(Widget(shot, "Frame", {{0.5f, 0.5f}, {348.0f, 600.0f}}), White);
    manager.shareImage = &shot.AddComponent<Engine::UIRawImage>();

    // Below the ball waiting on the track, so the start screen shows it.
    Engine::UIButton& play = Button(panel, "PlayButton", {{0.5f, 0.255f}, {660.0f, 180.0f}}, "PLAY", 100.0f, Primary, PrimaryText);
    Bind(play, manager, &UIManager::PlayBtn);
    // Goes with the play button, so only the start screen teaches the swipes.
    Label(play.Owner(), "Hint", {{0.5f, 0.0f}, {1000.0f, 50.0f}, {0.0f, -32.0f}}, "Swipe sideways to change lane, up to jump",
          38.0f, White);
    const Place main{{0.5f, 0.32f}, {660.0f, 200.0f}};
    manager.playBtn = &play.Owner();
    Engine::UIButton& restart = Button(panel, "RestartButton", main, "RESTART", 92.0f, Primary, PrimaryText);
    BindRestart(restart, manager);
    manager.restartBtn = &restart.Owner();

    const Vec2 size{320.0f, 150.0f};
    Engine::UIButton& share = Button(panel, "ShareButton", {{0.5f, 0.215f}, size, {-170.0f, 0.0f}}, "Share", 60.0f, Secondary, White);
    Bind(share, manager, &UIManager::NativeShareBtn);
    manager.shareBtn = &share.Owner();
    // The feed post goes with the share button, beside it.
    Bind(Button(share.Owner(), "PostButton", {{1.0f, 0.5f}, size, {20.0f, 0.0f}, {0.0f, 0.5f}}, "Post", 60.0f, Secondary, White),
         manager, &UIManager::FacebookShareBtn);
    // Between the restart button and the run summary: it shows only when a rewarded video is ready.
    Engine::UIButton& freeCoins =
        Button(panel, "FreeCoinsButton", {{0.5f, 0.405f}, {440.0f, 100.0f}}, "Free coins", 52.0f, Gold, PrimaryText);
    Bind(freeCoins, manager, &UIManager::FreeCoinsBtn);
    manager.freeCoinsBtn = &freeCoins.Owner();

    BuildServiceButtons(panel, manager);
    BuildSettingButtons(panel, manager);
}

void BuildCoinCounter(Engine::Scene& scene, UIManager& manager) {
    GameObject& bar = Root(scene, "CoinCounter");
    GameObject& badge = Widget(bar, "Badge", {{0.0f, 1.0f}, {300.0f, 110.0f}, {40.0f, -60.0f}, {0.0f, 1.0f}});
    Fill(badge, Panel);
    Disc(Widget(badge, "Coin", {{0.0f, 0.5f}, {70.0f, 70.0f}, {20.0f, 0.0f}, {0.0f, 0.5f}}), Gold);
    auto& count = Label(badge, "Count", {{0.0f, 0.5f}, {190.0f, 100.0f}, {105.0f, 0.0f}, {0.0f, 0.5f}}, "0", 64.0f, White);
    count.alignment = Engine::UIText::Alignment::Left;
    manager.coinsTxt = &count;
}

void BuildRevivePanel(Engine::Scene& scene, UIManager& manager) {
    GameObject& panel = Root(scene, "ReviveUI");
    Fill(panel, Dim);
    BlockPointer(panel);
    manager.reviveUI = &panel;
    Label(panel, "Question", {{0.5f, 0.7f}, {1000.0f, 160.0f}}, "Continue?", 120.0f, White);
    GameObject& bar = Widget(panel, "TimeBar", {{0.5f, 0.6f}, {720.0f, 48.0f}});
    Fill(bar, Off);
    auto& cover = Fill(Widget(bar, "TimeLeft", {{0.5f, 0.5f}, {720.0f, 48.0f}}), Primary);
    manager.reviveCoverImg = &cover;
    Bind(Button(panel, "ReviveButton", {{0.5f, 0.42f}, {660.0f, 200.0f}}, "REVIVE", 96.0f, Primary, PrimaryText), manager,
         &UIManager::ReviveBtn);
    Bind(Button(panel, "SkipButton", {{0.5f, 0.28f}, {420.0f, 140.0f}}, "No thanks", 60.0f, Warning, White), manager,
         &UIManager::SkipBtn);
}

void BuildRewardPanel(Engine::Scene& scene, UIManager& manager) {
    GameObject& panel = Root(scene, "RewardedCoins");
    Fill(panel, Dim);
    auto& controller = panel.AddComponent<RewardedCoinsController>();
    // The whole panel is the button that counts the rest in at once.
    auto& skip = panel.AddComponent<Engine::UIButton>();
    skip.Owner().AddComponent<ButtonBinding>().Bind(skip, [target = Engine::Ref<RewardedCoinsController>(&controller)] {
        if (RewardedCoinsController* live = target.Get()) {
            live->SkipCountingBtn();
        }
    });
    Label(panel, "Title", {{0.5f, 0.75f}, {1000.0f, 150.0f}}, "YOU GOT", 110.0f, White);
    GameObject& burst = Widget(panel, "Sunburst", {{0.5f, 0.52f}, {560.0f, 560.0f}});
    // Four squares turned against each other read as a star of rays as the whole turns.
    for (float turn : {0.0f, 22.5f, 45.0f, 67.5f}) {
        GameObject& ray = Widget(burst, "Rays", {{0.5f, 0.5f}, {560.0f, 560.0f}});
        ray.SetEulerAngles({0.0f, 0.0f, turn});
        Fill(ray, {1.0f, 0.86f, 0.35f, 0.3f});
    }
    controller.sunbrust = &burst;
    Disc(Widget(panel, "Coin", {{0.5f, 0.52f}, {300.0f, 300.0f}}), Gold);
    controller.coinTxt = &Label(panel, "Count", {{0.5f, 0.52f}, {300.0f, 220.0f}}, "0", 150.0f, PrimaryText);
    Label(panel, "Caption", {{0.5f, 0.3f}, {1000.0f, 130.0f}}, "COINS", 100.0f, Gold);
    manager.rewardedCoinsControl = &controller;
}

void BuildFadePanel(Engine::Scene& scene, UIManager& manager) {
    GameObject& panel = Root(scene, "FadePanel");
    manager.panelImage = &Fill(panel, {0.06f, 0.09f, 0.22f, 1.0f});
    BlockPointer(panel);
    GameObject& countdown = Root(scene, "UnPauseCountDown");
    // The digits carry their own round backing, so it shows and hides with them.
    GameObject& digits = Widget(countdown, "Digits", {{0.5f, 0.55f}, {420.0f, 420.0f}});
    Disc(digits, Panel);
    auto& label = digits.AddComponent<Engine::UIText>();
    label.text = "3";
    label.fontSize = 320.0f;
    label.color = White;
    manager.unPauseCountDownTxt = &label;
}

// Over the fade, so it reads on the darkened screen: a band with the level and its coins.
void BuildLevelCard(Engine::Scene& scene, UIManager& manager) {
    GameObject& card = Root(scene, "LevelCard");
    constexpr float BandHeight = 300.0f;
    constexpr float TitleHeightShare = 0.66f;
    GameObject& band = Widget(card, "Band", {{0.5f, 0.6f}, {1080.0f, BandHeight}});
    Fill(band, Panel);
    manager.levelCardUI = &card;
    manager.levelCardTitleTxt =
        &Label(band, "Title", {{0.5f, TitleHeightShare}, {1040.0f, 140.0f}}, "Level 1", 92.0f, White);
    manager.levelCardTitleAlone = {0.0f, (0.5f - TitleHeightShare) * BandHeight, 0.0f};
    manager.levelCardCoinsTxt = &Label(band, "Coins", {{0.5f, 0.22f}, {600.0f, 100.0f}}, "+0", 80.0f, Gold);
}

constexpr const char* KeptScreens = "GameplayScreens";

UIManager& BuildScreens(Engine::Scene& scene) {
    auto& manager = scene.CreateObject("UIManager").AddComponent<UIManager>();
    // Later widgets draw over earlier ones and take the pointer first.
    BuildGameplayPanel(scene, manager);
    BuildFirstRunHint(scene);
    BuildEndGamePanel(scene, manager);
    BuildCoinCounter(scene, manager);
    BuildRevivePanel(scene, manager);
    BuildRewardPanel(scene, manager);
    BuildFadePanel(scene, manager);
    BuildLevelCard(scene, manager);
    return manager;
}

}  // namespace

// The screens are kept through the scene's reloads, as built; only a first load, or a set that
// changed shape, builds them.
UIManager& BuildGameplayScreens(Engine::Scene& scene) {
    if (scene.TakeKept(KeptScreens)) {
        return *UIManager::Instance();
    }
    scene.BeginKept(KeptScreens);
    UIManager& manager = BuildScreens(scene);
    scene.EndKept();
    return manager;
}
