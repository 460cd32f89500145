/*
 * Plays one game on the headless backend and gathers what happened into a SimReport. RunSimulation
 * resets the game's static state, scripts the ad networks and the pointer, subscribes to state
 * changes and then loads the scene, so that the load already runs under those settings. Each frame
 * goes through button presses, one step of the app, and then the recording of sounds, scene loads
 * and an optional trace line. Two kinds of data meet in the report: events collected as they
 * happen, through subscriptions or after a step, and snapshots of the live objects taken once the
 * loop ends. With a bot, BotPlayer supplies the pointer and shares the same report by reference.
 */
#include "app/SimRunner.h"

#include "app/ScreenButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "bot/AutoplayBot.h"
#include "engine/AdmobStandIn.h"
#include "engine/KeyValueStore.h"
#include "engine/VidoraStandIn.h"
#include "engine/Log.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "player/PlayerController.h"
#include "scenes/CharacterScene.h"
#include "scenes/GameScenes.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"
#include "screens/CharacterScroller.h"
#include "screens/RewardedCoinsController.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"
#include "track/EndPlatformController.h"

namespace {

// Only pointer events can be laid out ahead of the run. A button press depends on what the screen
// shows at its frame, so PressScriptedButtons goes over the same input again during the loop.
Headless::PointerScript PointerScriptFrom(const InputScript& input) {
    using Kind = InputScript::Event::Kind;
    using Phase = Headless::PointerScript::Phase;
    Headless::PointerScript script;
    for (const InputScript::Event& event : input.Events()) {
        switch (event.kind) {
            case Kind::PointerDown: script.Add(event.frame, Phase::Down, event.position); break;
            case Kind::PointerHeld: script.Add(event.frame, Phase::Held, event.position); break;
            case Kind::PointerUp: script.Add(event.frame, Phase::Up, event.position); break;
            case Kind::Key: break;  // refused while the options are read
            case Kind::Press: break;  // pressed by the runner as the frame begins
        }
    }
    return script;
}

// Formats into a fixed buffer: a traced run of millions of frames allocates nothing per frame.
class TraceLine {
public:
    // The returned view points into this object's buffer, and the next ForFrame or ForSceneLoad
    // overwrites it. A sink that keeps lines must copy them. The game and ball parts are left out
    // while their instance is null, so lines vary in length.
    std::string_view ForFrame(uint64_t frame) {
        length = 0;
        Append("frame %llu", static_cast<unsigned long long>(frame));
        if (GameManager* manager = GameManager::Instance()) {
            Append(" game %s", GameStateName(manager->GetGameState()));
        }
        if (PlayerController* ball = PlayerController::Instance()) {
            Engine::Vec3 p = ball->Owner().Position();
            Append(" ball %s %.4f %.4f %.4f", PlayerStateName(ball->GetPlayerState()), static_cast<double>(p.x),
                   static_cast<double>(p.y), static_cast<double>(p.z));
        }
        return {buffer, length};
    }

    // The new scene's objects have not run yet, so their states would be defaults, not news.
    std::string_view ForSceneLoad(uint64_t frame, const std::string& scene) {
        length = 0;
        Append("frame %llu load %s", static_cast<unsigned long long>(frame), scene.c_str());
        return {buffer, length};
    }

private:
    template <typename... Args>
    void Append(const char* format, Args... args) {
        int written = std::snprintf(buffer + length, sizeof buffer - length, format, args...);
        if (written > 0) {
            // snprintf returns the length it wanted, not what fitted, so the sum is clamped to the
            // last index. With length 250 and 20 characters wanted, 5 fit before the terminator
            // and length becomes 255, not 270. Later appends then have room for the terminator
            // alone, and the line is cut short without overrunning the buffer.
            length = std::min(sizeof buffer - 1, length + static_cast<size_t>(written));
        }
    }

    char buffer[256];
    size_t length = 0;
};

ScreenButtons::Cover CoverOf(const Headless::HeadlessApp& app) {
    return app.AdCardUp() ? ScreenButtons::Cover::AdCard : ScreenButtons::Cover::Nothing;
}

// A button line presses as a finger would: a button that is hidden, not interactable or under
// an ad's card is reported and skipped.
void PressScriptedButtons(const InputScript& input, uint64_t frame, ScreenButtons::Cover cover) {
    // The cover is taken once for the whole frame: if one press brings up an ad card, the later
    // presses of the same frame are still judged by the earlier cover.
    for (const InputScript::Event& event : input.At(frame)) {
        if (event.kind != InputScript::Event::Kind::Press) {
            continue;
        }
        ScreenButtons::PressResult result = ScreenButtons::Press(event.buttonName, cover);
        if (result != ScreenButtons::PressResult::Pressed) {
            Engine::Log::Warn("input script: frame %llu: %s is %s; the press is skipped",
                              static_cast<unsigned long long>(frame), event.buttonName.c_str(),
                              ScreenButtons::Describe(result));
        }
    }
}

// The one-shot plays the frame asked for, by the sound's clip name.
void RecordSounds(const Headless::RecordingAudioOutput& audio, uint64_t& seen, uint64_t frame, SimReport& report) {
    // The total keeps growing while Count() may cover only the latest events, so the new ones are
    // found from the end. With 1000 events in total, 995 seen and 256 held, 5 are fresh and the
    // loop starts at index 251. If more came than are held, it starts at 0 and the overwritten
    // ones go unreported.
    uint64_t fresh = audio.TotalEvents() - seen;
    seen = audio.TotalEvents();
    size_t count = audio.Count();
    size_t first = fresh < count ? count - static_cast<size_t>(fresh) : 0;
    for (size_t i = first; i < count; ++i) {
        const Engine::AudioEvent& event = audio.At(i);
        // Other kinds of audio event still advance the seen total but are not listed. The clip is
        // checked because its name is read next.
        if (event.kind == Engine::AudioEvent::Kind::OneShot && event.clip != nullptr) {
            SimReport::AppendRecent(report.sounds, {frame, event.clip->name, event.volume}, report.earlier.sounds);
        }
    }
}

// Without a UI manager hasScreens keeps its default, which tells a reader of the report that the
// flags and texts below were never filled in.
void SnapshotScreens(SimReport& report) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        return;
    }
    report.hasScreens = true;
    report.screens.endGameUI = ui->endGameUI->ActiveSelf();
    report.screens.gameplayUI = ui->gameplayUI->ActiveSelf();
    report.screens.reviveUI = ui->reviveUI->ActiveSelf();
    report.screens.rewardedCoins = ui->rewardedCoinsControl->Owner().ActiveSelf();
    report.screens.levelTxt = ui->levelTxt->text;
    report.screens.coinsTxt = ui->coinsTxt->text;
    report.screens.dailyRewardText = ui->dailyRewardText->text;
}

// Gives null both when the active scene has no such object and when the object lacks the scroller
// component, so callers need a single check.
CharacterScroller* FindCarousel(Engine::Runtime& runtime) {
    Engine::GameObject* object = runtime.ActiveScene().Find(CarouselObjectName);
    return object != nullptr ? object->GetComponent<CharacterScroller>() : nullptr;
}

// A carousel whose scene loaded on the last frame has not laid out its row yet: it is left out.
void SnapshotCarousel(Engine::Runtime& runtime, bool sceneJustLoaded, SimReport& report) {
    // Read ahead of the carousel check, so the selection is reported even from a scene that has no
    // carousel.
    if (const CharacterManager* roster = CharacterManager::Instance()) {
        report.hasSelectedCharacter = true;
        report.selectedCharacter = roster->SelectedIndex();
    }
    CharacterScroller* carousel = sceneJustLoaded ? nullptr : FindCarousel(runtime);
    if (carousel == nullptr) {
        return;
    }
    report.hasCarousel = true;
    // There may be no centred character; the separate flag keeps that apart from a character whose
    // sequence number is 0.
    if (const Engine::GameObject* centred = carousel->CurrentCharacter()) {
        report.hasCentredCharacter = true;
        report.centredCharacter = centred->GetComponent<CharacterInfo>()->characterSequenceNumber;
    }
    for (const Engine::Ref<Engine::GameObject>& character : carousel->Characters()) {
        // A reference whose object is gone yields null and is passed over, so the row can be
        // shorter than the carousel's own list.
        if (const Engine::GameObject* live = character.Get()) {
            const CharacterInfo& info = *live->GetComponent<CharacterInfo>();
            report.row.push_back({info.characterName, live->Position(), live->LocalScale().x, info.IsUnlocked()});
        }
    }
    report.priceShown = carousel->characterPriceUI->ActiveInHierarchy();
    bool owned = carousel->characterOwnedTxt->Owner().ActiveSelf();
    // The price field holds whichever label is in use: the owned text once that label is switched
    // on, the price text otherwise.
    report.price = owned ? carousel->characterOwnedTxt->text : carousel->characterPriceTxt->text;
    const Engine::GameObject* back = runtime.ActiveScene().Find("BackButton");
    const std::pair<const char*, const Engine::GameObject*> buttons[] = {
        {"UnlockButton", carousel->unlockButtonObject}, {"SelectButton", carousel->selectButonObject}, {"BackButton", back}};
    for (const auto& [name, object] : buttons) {
        // The back button is looked up by name and may be null. Names are added in the fixed order
        // of the table, so two reports with the same buttons showing list them alike.
        if (object != nullptr && object->ActiveInHierarchy()) {
            report.carouselButtons.emplace_back(name);
        }
    }
}

void SnapshotDevices(Headless::HeadlessApp& app, SimReport& report) {
    if (ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance()) {
        report.music = ZarvoGames::PlayingStateName(sound->MusicState());
    }
    report.urlsOpened = app.Urls().openedUrls;
    for (const Headless::RecordingShareSheet::SharedItem& item : app.Sharing().shared) {
        report.shares.push_back({item.subject, item.text, item.filePaths});
    }
}

// Takes the game's final values. When the scene loaded on the last frame, the manager and ball
// flags go false because their states would still be defaults, though the fields are filled in
// anyway. The ball's position keeps a flag of its own and is reported even then.
void Snapshot(Engine::Runtime& runtime, bool sceneJustLoaded, SimReport& report) {
    report.currentLevel = GameManager::CurrentLevel();
    if (GameManager* manager = GameManager::Instance()) {
        report.hasGameManager = !sceneJustLoaded;
        report.gameState = manager->GetGameState();
        report.activePlatforms = manager->ActivePlatformCount();
        // The finish counts as placed only when its controller exists and is active along with its
        // parents.
        report.finishPlaced = manager->endPlatformControl != nullptr &&
                              manager->endPlatformControl->Owner().ActiveInHierarchy();
        report.activeObstacles = manager->ActiveObstacleCount();
        report.activeCoins = manager->ActiveCoinCount();
        report.activeMagnets = manager->ActiveMagnetCount();
    }
    if (ZarvoGames::CoinManager* wallet = ZarvoGames::CoinManager::Instance()) {
        report.hasCoins = true;
        report.coins = wallet->Coins();
    }
    if (PlayerController* ball = PlayerController::Instance()) {
        report.hasBall = !sceneJustLoaded;
        report.ballState = ball->GetPlayerState();
        report.hasBallPosition = true;
        report.ballPosition = ball->Owner().Position();
        report.magnetMode = ball->IsOnMagnetMode();
        report.deathCause = ball->DeathCause();
    }
    for (const auto& entry : runtime.Store().Entries()) {
        report.store.push_back({entry.key, entry.isInt, entry.intValue, entry.stringValue});
    }
}

Bot::BotSettings BotSettingsFrom(const SimOptions& options) {
    Bot::BotSettings settings;
    // Anything but Human becomes Perfect, None included, so callers must rule out None first, as
    // RunSimulation does before it builds a BotPlayer.
    settings.strength = options.bot == SimOptions::Bot::Human ? Bot::Strength::Human : Bot::Strength::Perfect;
    settings.human = HumanModelFor(options);
    settings.seed = options.seed;
    // The same frame time and seed go into the app's settings, so the bot's timing matches the
    // steps it is played in and a run can be repeated from its options.
    settings.frameTime = options.frameTime;
    return settings;
}

// Plays through the pointer, and presses the game-over panel's restart button.
class BotPlayer {
public:
    BotPlayer(const SimOptions& options, SimReport& report) : bot(BotSettingsFrom(options)), report(report) {
        report.hasBot = true;
        report.bot.strength = options.bot == SimOptions::Bot::Human ? "human" : "perfect";
        Bot::HumanModel human = HumanModelFor(options);
        report.bot.profile = Bot::ProfileName(options.profile);
        // Seconds become whole milliseconds, rounded to the nearest: a mean reaction of 0.2346 s
        // is reported as 235.
        report.bot.reactionMs = static_cast<uint64_t>(std::lround(human.MeanReaction() * 1000.0f));
        report.bot.errorRate = human.slipRate;
    }

    Engine::PointerState NextPointer(ScreenButtons::Cover cover) {
        // A run controller that has not had its first frame reads GameOver too: only an announced
        // game over is one. The restart button is pressed once the game-over panel shows it.
        if (gameOverAnnounced && ScreenButtons::CanPress("restartBtn", cover)) {
            // The flag is cleared with the press, so each announced game over gets one restart.
            // While the panel is not ready or an ad covers it, the flag stays set and the next
            // frame tries again.
            ScreenButtons::Press("restartBtn");
            gameOverAnnounced = false;
        }
        return bot.NextPointer();
    }

    void OnStateChanged(GameState state, uint64_t frame) {
        // Never set back to false, so coins keep counting across restarts and later levels.
        if (state == GameState::Playing) {
            playStarted = true;
        }
        if (state == GameState::PassLevel) {
            SimReport::AppendRecent(report.bot.passedLevels, GameManager::CurrentLevel(), report.earlier.passedLevels);
        } else if (state == GameState::GameOver) {
            const PlayerController* ball = PlayerController::Instance();
            // The cause can be null, and building a std::string from a null pointer is undefined
            // behaviour, hence the fallback text.
            const char* cause = ball != nullptr && ball->DeathCause() != nullptr ? ball->DeathCause() : "unknown";
            SimReport::AppendRecent(report.bot.deaths, {frame, GameManager::CurrentLevel(), std::string(cause)},
                                     report.earlier.deaths);
            gameOverAnnounced = true;
        }
    }

    // The totals live in the bot and in this object until this copies them over, so it has to run
    // after the last frame and before the report is returned.
    void Finish() {
        report.bot.coinsCollected = coinsCollected;
        report.bot.swipes = bot.Swipes();
        report.bot.mistakes = bot.Mistakes();
    }

private:
    Bot::AutoplayBot bot;
    SimReport& report;
    bool gameOverAnnounced = false;
    bool playStarted = false;
    // Each coin the ball collects is one change of the wallet; a balance the wallet takes from a
    // store read late is none.
    int coinsCollected = 0;
    // The handler captures this, so a BotPlayer must stay at the address where it was built;
    // RunSimulation constructs it in place inside the optional. Being declared last, the
    // subscription is also destroyed first, before the counters its handler touches.
    Engine::Subscription countingCoins = ZarvoGames::CoinManager::CoinsUpdated().Subscribe([this](int) {
        coinsCollected += playStarted ? 1 : 0;
    });
};

Engine::AdShowScript ShowScript(const SimAdNetwork& network, Engine::AdShowEnd end) {
    return Engine::AdShowScript{true, network.showFrames, end};
}

// One load setting per network serves all of its ad formats. Only the rewarded ending comes from
// the options; interstitials have a fixed one, closed early on Admob and watched to the end on
// Vidora.
void ScriptAdNetworks(const SimAds& ads, Headless::HeadlessApp& app) {
    Engine::Admob::StandInSdk::Script admob;
    admob.banner = admob.interstitial = admob.rewarded = ads.admob.load;
    admob.interstitialShow = ShowScript(ads.admob, Engine::AdShowEnd::ClosedEarly);
    admob.rewardedShow = ShowScript(ads.admob, ads.admob.rewardedEnd);
    app.Admob().Settings() = admob;
    // The placements of the Vidora adapter's own settings.
    Engine::Vidora::StandInSdk::Script vidora;
    vidora.banner = ads.vidora.load;
    vidora.placements = {
        {"video", Engine::AdKind::Interstitial, ads.vidora.load, ShowScript(ads.vidora, Engine::AdShowEnd::Watched)},
        {"rewardedVideo", Engine::AdKind::Rewarded, ads.vidora.load, ShowScript(ads.vidora, ads.vidora.rewardedEnd)},
    };
    app.Vidora().Settings() = vidora;
}

template <class Sdk>
void CollectAds(const Sdk& sdk, const char* network, SimReport& report) {
    for (const Engine::AdShow& show : sdk.Shows()) {
        report.adsShown.push_back({show.frame, Engine::AdKindName(show.kind), network});
    }
    for (const auto& ending : sdk.Endings()) {
        // Interstitials end as well, but only a rewarded ad's ending is an outcome to report.
        if (ending.kind == Engine::AdKind::Rewarded) {
            report.rewardedOutcomes.push_back({ending.frame, network, Engine::AdShowEndName(ending.end)});
        }
    }
}

void SnapshotAds(Headless::HeadlessApp& app, SimReport& report) {
    CollectAds(app.Admob(), "admob", report);
    CollectAds(app.Vidora(), "vidora", report);
    auto byFrame = [](const auto& a, const auto& b) { return a.frame < b.frame; };
    // The lists hold all Admob entries and then all Vidora ones, so they are merged by frame: 10,
    // 50 and 30 become 10, 30, 50. The stable sort keeps Admob first when both fall on one frame.
    std::stable_sort(report.adsShown.begin(), report.adsShown.end(), byFrame);
    std::stable_sort(report.rewardedOutcomes.begin(), report.rewardedOutcomes.end(), byFrame);
}

}  // namespace

// Order matters here: the static state is cleared before the app exists, and the subscription is
// made before the scene loads, so changes during loading are seen. The handler refers to locals
// declared above it, which therefore outlive it.
SimReport RunSimulation(const SimOptions& options, const SimTraceSink& trace, const SimStopCheck& stop) {
    // Each simulation is a fresh run, as a new process would be.
    GameStatics::ResetAll();
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = options.dataFolder;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    Headless::HeadlessApp app(settings);
    app.SetPointerScript(PointerScriptFrom(options.input));
    ScriptAdNetworks(options.ads, app);
    SimReport report;
    std::optional<BotPlayer> botPlayer;
    if (options.bot != SimOptions::Bot::None) {
        botPlayer.emplace(options, report);
    }
    GameState lastState = GameState::Prepare;
    Engine::Subscription recordingStates = GameManager::GameStateChanged().Subscribe([&report, &app, &botPlayer,
                                                                                       &lastState](GameState state) {
        // FramesRun() counts finished frames, so one is added to name the current one. A press
        // made after 41 steps is filed under frame 42, the number the loop below uses for it.
        SimReport::AppendRecent(report.stateChanges, {app.FramesRun() + 1, state}, report.earlier.stateChanges);
        // Counted as they come: the list keeps only the latest changes.
        report.reviveOffers += state == GameState::Revive;
        // Only a direct step from Revive to Playing counts as a revival. Revive, Prepare, Playing
        // adds an offer but no revival, which is why lastState must be updated after this line.
        report.revives += lastState == GameState::Revive && state == GameState::Playing;
        lastState = state;
        if (botPlayer) {
            botPlayer->OnStateChanged(state, app.FramesRun() + 1);
        }
        if (state == GameState::Playing) {
            report.hasLevelPlayed = true;
            // Overwritten each time play begins, so the report ends with the level played last.
            report.levelPlayed = GameManager::CurrentLevel();
        }
    });
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(options.scene);
    report.sceneLoads.push_back({0, options.scene});
    // Read after the first load, which is already entered by hand as frame 0; otherwise frame 1
    // would report it again.
    uint64_t loadsSeen = app.Runtime().SceneLoadCount();
    // Holds for the whole run: a scene reloaded later that waits in Prepare is not started by this
    // option again.
    bool playPressed = false;
    bool sceneJustLoaded = false;
    // Sounds asked for while the first scene loaded fall before this mark and stay out of the
    // report.
    uint64_t audioSeen = app.Audio().TotalEvents();
    TraceLine line;
    for (uint64_t frame = 1; frame <= options.frames; ++frame) {
        // An empty stop function tests false and lets the run go on. Breaking here skips only the
        // remaining frames; the snapshots below are still taken, from the last finished frame.
        if (stop && stop()) {
            break;
        }
        // Presses come as the frame begins, so the frame that shows Playing is the one that
        // records it. The play button is pressed once the start screen is up.
        GameManager* manager = GameManager::Instance();
        if (options.pressPlay && !playPressed && manager != nullptr && manager->GetGameState() == GameState::Prepare &&
            ScreenButtons::CanPress("playBtn", CoverOf(app))) {
            ScreenButtons::Press("playBtn");
            playPressed = true;
        }
        // The cover is asked for afresh, so an ad card raised by the play button's press already
        // blocks these.
        PressScriptedButtons(options.input, frame, CoverOf(app));
        if (botPlayer) {
            app.Step(botPlayer->NextPointer(CoverOf(app)));
        } else {
            app.Step();
        }
        RecordSounds(app.Audio(), audioSeen, frame, report);
        // Compares load counts rather than scene names, because a restart reloads the same scene
        // and its name would not change.
        sceneJustLoaded = app.Runtime().SceneLoadCount() != loadsSeen;
        if (sceneJustLoaded) {
            loadsSeen = app.Runtime().SceneLoadCount();
            SimReport::AppendRecent(report.sceneLoads, {frame, app.Runtime().ActiveScene().Name()}, report.earlier.sceneLoads);
        }
        if (trace) {
            trace(sceneJustLoaded ? line.ForSceneLoad(frame, report.sceneLoads.back().scene) : line.ForFrame(frame));
        }
    }
    // Smaller than options.frames when the stop check ended the run early.
    report.framesRun = app.FramesRun();
    if (botPlayer) {
        botPlayer->Finish();
    }
    Snapshot(app.Runtime(), sceneJustLoaded, report);
    SnapshotScreens(report);
    SnapshotCarousel(app.Runtime(), sceneJustLoaded, report);
    SnapshotDevices(app, report);
    SnapshotAds(app, report);
    // Comes after the snapshots, once the lists they fill are complete.
    report.KeepRecent();
    return report;
}
