#include "flow/GameManager.h"

#include <algorithm>
#include <climits>

#include "engine/DataFolder.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PlatformServices.h"
#include "engine/Runtime.h"
#include "player/PlayerController.h"
#include "screens/UIManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"
#include "track/EndPlatformController.h"
#include "track/ItemController.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"

void GameManager::OnCreate() { instance.Take(*this); }

void GameManager::OnDestroyed() { instance.Release(*this); }

void GameManager::ResetStatics() {
    instance.Reset();
    gameStateChanged.Reset();
    currentLevel = 0;
    isRestart = false;
}

void GameManager::OnFirstFrame() {
    Engine::Time::SetTargetFrameRate(60);
    SetGameState(GameState::Prepare);
    endPlatformControl->Owner().SetActive(false);
    isRevived = false;
    reviveWaitTimeInRun = reviveWaitTime;
    platformZSize = platformTemplate->Prototype().Children().front()->GetComponent<Engine::MeshRenderer>()->WorldBounds().size.z;
    ChooseLevel();
    ApplyLevelBand();
    FillPools();
    LayStartPlatforms();
    if (isRestart) {
        PlayingGame();
    }
}

void GameManager::SetGameState(GameState state) {
    if (state == gameState) {
        return;
    }
    gameState = state;
    gameStateChanged.Raise(state);
}

// ----- Level choice -----

void GameManager::ChooseLevel() {
    if (!isRestart) {
        if (!Engine::Store::HasKey(MaxPassedLevel_PPK)) {
            Engine::Store::SetInt(MaxPassedLevel_PPK, 1);
        }
        currentLevel = StoredCheckpoint();
    }
    if (testingLevel != 0) {
        currentLevel = testingLevel;
    }
}

// Levels start at 1; a stored level below that (a damaged or edited store) would match no band
// and leave the ball standing, so it is played as level 1.
int GameManager::StoredCheckpoint() {
    int stored = Engine::Store::GetInt(MaxPassedLevel_PPK, 1);
    if (stored >= 1) {
        return stored;
    }
    Engine::Log::Warn("the stored level %d is below 1; playing level 1", stored);
    return 1;
}

namespace {
// The level after the last representable one is that one again, not an overflow.
int NextLevel(int level) { return level < INT_MAX ? level + 1 : level; }

// An empty colour list leaves the material as it is: there is nothing to draw from.
void PaintFrom(Engine::Material* material, const std::shared_ptr<const std::vector<Engine::Rgba>>& colors) {
    if (!colors || colors->empty()) {
        return;
    }
    Engine::Rgba color = (*colors)[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(colors->size())))];
    if (material != nullptr) {
        material->color = color;
    }
}
}  // namespace

void GameManager::ApplyLevelBand() {
    auto band = std::find_if(levelsData.begin(), levelsData.end(),
                             [](const LevelData& data) { return data.Covers(currentLevel); });
    if (band == levelsData.end()) {
        return;
    }
    currentLevelData = *band;
    platformCount = Engine::Random::Range(band->MinPlatformNumber, band->MaxPlatformNumber);
    PaintFrom(groundMaterial, band->GroundColors);
    PaintFrom(obstacleMaterial, band->ObstacleColors);
    PlayerController* ball = PlayerController::Instance();
    ball->SetMovingSpeed(Engine::Random::Range(band->MinBallSpeed, band->MaxBallSpeed));
    ball->SetTurnTime(band->BallTurnTime);
}

// ----- State operations -----

void GameManager::PlayingGame() {
    SetGameState(GameState::Playing);
    StartBackgroundMusic(0.5f);
}

// Only a run that is on pauses. For a frame after a death the state is still Playing with the
// ball dead; a pause then, resumed later, would bring the dead ball back to life.
void GameManager::PauseGame() {
    if (gameState != GameState::Playing || PlayerController::Instance()->GetPlayerState() != PlayerState::Living) {
        return;
    }
    SetGameState(GameState::Pause);
    StopBackgroundMusic(0.0f);
}

// Resuming is the way back from a pause and only that: from any other state it would revive
// a dead ball or restart an ended run.
void GameManager::UnPauseGame() {
    if (gameState != GameState::Pause) {
        return;
    }
    SetGameState(GameState::Playing);
    StartBackgroundMusic(0.5f);
}

void GameManager::Revive() {
    SetGameState(GameState::Revive);
    StopBackgroundMusic(0.5f);
}

void GameManager::SetContinueGame() {
    isRevived = true;
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->revived, true, 1.0f);
    PlayingGame();
}

void GameManager::GameOver() {
    SetGameState(GameState::GameOver);
    StopBackgroundMusic(0.5f);
    isRestart = true;
    StoreBestLevel();
    currentLevel = StoredCheckpoint();
}

int GameManager::BestLevel() {
    return std::max(Engine::Store::GetInt(BestLevel_PPK, 1), Engine::Store::GetInt(MaxPassedLevel_PPK, 1));
}

// The level played when the run ended is the one reached; a testing level is no record.
void GameManager::StoreBestLevel() {
    if (testingLevel != 0 || currentLevel <= BestLevel()) {
        return;
    }
    Engine::Store::SetInt(BestLevel_PPK, currentLevel);
    isNewBest = true;
}

float GameManager::FinishWallZ() const {
    float half = platformZSize * 0.5f;
    if (endPlatformControl->Owner().ActiveSelf()) {
        return endPlatformControl->Owner().Position().z + half;
    }
    return nextPlatformPos.z + static_cast<float>(platformCount) * platformZSize + half;
}

void GameManager::PassLevel() {
    SetGameState(GameState::PassLevel);
    StopBackgroundMusic(0.5f);
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->passLevel, true, 1.0f);
    isRestart = true;
    endPlatformControl->StartSequence(endPlatformControl->Handling());
    UIManager::Instance()->FadeInPanel(uIFadingTime);
    StartSequence(WaitAndReloadScene(uIFadingTime));
    StorePassedLevel();
    currentLevel = NextLevel(currentLevel);
}

void GameManager::StorePassedLevel() {
    if (testingLevel != 0) {
        return;
    }
    for (int level : savedLevels) {
        if (level == currentLevel && Engine::Store::GetInt(MaxPassedLevel_PPK, 1) < level) {
            Engine::Store::SetInt(MaxPassedLevel_PPK, currentLevel);
            return;
        }
    }
}

void GameManager::LoadScene(std::string sceneName, float delay) { StartSequence(LoadingScene(std::move(sceneName), delay)); }

std::shared_ptr<const Engine::Texture> GameManager::LoadedScrenshot() {
    Engine::ScreenCapture& capture = *Engine::Runtime::Current().Platform().screenCapture;
    const std::string& path = ZarvoGames::ShareManager::Instance()->ScreenshotPath();
    // The pixels of the death's shot are shown as the backend holds them: decoding the file
    // would cost the frame that shows the panel tens of milliseconds in a browser.
    if (std::shared_ptr<const Engine::Texture> held = capture.HeldPixels(path)) {
        return held;
    }
    // The death's shot may still be on its way to the file; it is finished now, whole.
    capture.FinishWrites();
    auto texture = std::make_shared<Engine::Texture>();
    std::optional<Engine::Texture> decoded = Engine::ReadImageFile(path);
    if (decoded) {
        *texture = std::move(*decoded);
        return texture;
    }
    // A missing or unreadable shot still gives the panel a texture of the screen's size.
    texture->width = Engine::Screen::Width();
    texture->height = Engine::Screen::Height();
    texture->rgba.assign(static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4, 0);
    return texture;
}

// ----- Sequences -----

void GameManager::StartBackgroundMusic(float delay) { StartSequence(PlayBackgroundMusic(delay)); }

void GameManager::StopBackgroundMusic(float delay) { StartSequence(PauseBackgroundMusic(delay)); }

Engine::Sequence GameManager::PlayBackgroundMusic(float delay) {
    co_await Engine::WaitSeconds{delay};
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    if (sound->background.clip != nullptr) {
        sound->PlayMusic(sound->background, true);
    }
}

Engine::Sequence GameManager::PauseBackgroundMusic(float delay) {
    co_await Engine::WaitSeconds{delay};
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    if (sound->background.clip != nullptr) {
        sound->StopMusic();
    }
}

Engine::Sequence GameManager::LoadingScene(std::string sceneName, float delay) {
    co_await Engine::WaitSeconds{delay};
    Engine::Scenes::Load(sceneName);
}

Engine::Sequence GameManager::WaitAndReloadScene(float delay) {
    co_await Engine::WaitSeconds{delay};
    StartSequence(LoadingScene(Engine::Scenes::ActiveName(), 0.0f));
}

Engine::Sequence GameManager::PlayParticle(Engine::ParticleEffect* par) {
    par->Play();
    co_await Engine::WaitSeconds{par->startLifetimeMultiplier};
    par->Owner().SetActive(false);
}

// ----- Track assembly -----

void GameManager::LayStartPlatforms() {
    PlayerController* ball = PlayerController::Instance();
    nextPlatformPos = ball->Owner().Position() + Engine::Vec3::Down() * (ball->GetSize().y * 0.5f);
    for (int i = 0; i < emptyPlatformNumber; ++i) {
        PlatformController* platform = GetPlatformControl();
        platform->Owner().SetActive(true);
        platform->Owner().SetPosition(nextPlatformPos);
        platform->HandlePlatform(0.0f, 0.0f, 0.0f, 1.0f);
        nextPlatformPos = platform->Owner().Position() + Engine::Vec3::Forward() * platformZSize;
        --platformCount;
        ++spaceCount;
    }
    for (int i = 0; i < firstPlatformNumber; ++i) {
        CreateNextPlatform();
    }
}

void GameManager::CreateNextPlatform() {
    if (platformCount < 1) {
        return;
    }
    --platformCount;
    PlatformController* platform = GetPlatformControl();
    Engine::GameObject& object = platform->Owner();
    object.SetActive(true);
    object.SetPosition(nextPlatformPos);
    const PlatformSpaceData& spacing = currentLevelData.PlatformSpaceData;
    if (Engine::Random::Value() <= spacing.SpacingPlatformFrequency && spaceCount >= 2) {
        float gap = Engine::Random::Range(spacing.MinPlatformSpace, spacing.MaxPlatformSpace);
        object.SetPosition(object.Position() + Engine::Vec3::Forward() * gap);
        spaceCount = 0;
        if (lastPlatform != nullptr && TrackIsTight()) {
            lastPlatform->KeepEndClear(GapEdgeClearance());
        }
    } else {
        const ObstacleData& obstacles = currentLevelData.ObstacleData;
        float scale = Engine::Random::Range(obstacles.MinObstacleZScale, obstacles.MaxObstacleZScale);
        platform->HandlePlatform(obstacles.ObstacleFrequency, currentLevelData.CoinFrequency,
                                 currentLevelData.MagnetFrequency, scale);
        ++spaceCount;
    }
    nextPlatformPos = object.Position() + Engine::Vec3::Forward() * platformZSize;
    lastPlatform = platform;
    if (platformCount == 0) {
        endPlatformControl->Owner().SetPosition(nextPlatformPos);
        endPlatformControl->Owner().SetActive(true);
        endPlatformControl->SetNextLevelText(NextLevel(currentLevel));
    }
}

bool GameManager::TrackIsTight() const {
    float speed = currentLevelData.MaxBallSpeed;
    return speed > 0.0f && platformZSize / speed < TightRowSeconds;
}

float GameManager::GapEdgeClearance() const {
    const PlayerController* ball = PlayerController::Instance();
    float ballLength = ball != nullptr ? ball->GetSize().z : 1.0f;
    return currentLevelData.MaxBallSpeed * currentLevelData.BallTurnTime + ballLength;
}

int GameManager::ActivePlatformCount() const { return static_cast<int>(listPlatformControl.ActiveCount()); }
int GameManager::ActiveObstacleCount() const { return static_cast<int>(listObstacleControl.ActiveCount()); }
int GameManager::ActiveCoinCount() const { return static_cast<int>(listCoinControl.ActiveCount()); }
int GameManager::ActiveMagnetCount() const { return static_cast<int>(listMagnetControl.ActiveCount()); }

size_t GameManager::PooledObjectCount() const {
    return listPlatformControl.Size() + listObstacleControl.Size() + listCoinControl.Size() +
           listMagnetControl.Size() + listCoinExplode.Size();
}

// ----- Pools -----

// Each pool is made, here at the load, as large as the level's band can need at once, so that
// no frame of the run grows one. The recycling trigger retires one platform and lays the next,
// so the platforms in use stay the start ones; each carries at most one object a lane, and
// the content of the platform just retired may still stand until the trigger meets it. A coin
// burst lives shorter than a coin takes from being laid to being reached, so there are never
// more bursts than coins.
void GameManager::FillPools() {
    int laid = std::max(emptyPlatformNumber, platformCount);
    size_t platforms = static_cast<size_t>(std::max(0, std::min(emptyPlatformNumber + firstPlatformNumber, laid)));
    const PlatformController* prototype = platformTemplate->Prototype().GetComponent<PlatformController>();
    size_t lanes = prototype != nullptr ? prototype->grounds.size() : 0;
    size_t content = lanes * (platforms + 1);
    auto contentFor = [content](float frequency) { return frequency > 0.0f ? content : 0; };
    size_t coins = contentFor(currentLevelData.CoinFrequency);
    listPlatformControl.Fill(*platformTemplate, platforms);
    listObstacleControl.Fill(*obstacleTemplate, contentFor(currentLevelData.ObstacleData.ObstacleFrequency));
    listCoinControl.Fill(*coinTemplate, coins);
    listMagnetControl.Fill(*magnetTemplate, contentFor(currentLevelData.MagnetFrequency));
    listCoinExplode.Fill(*coinExplodeTemplate, coins);
    ReadySequenceFrames();
}

// The sequences the pooled objects run, as many as can run at once.
void GameManager::ReadySequenceFrames() {
    if (!listPlatformControl.Elements().empty()) {
        listPlatformControl.Elements().front()->ReadyFillingFrames(listPlatformControl.Size());
    }
    if (!listObstacleControl.Elements().empty()) {
        listObstacleControl.Elements().front()->ReadySlideFrames(listObstacleControl.Size());
    }
    if (!listCoinControl.Elements().empty()) {
        listCoinControl.Elements().front()->ReadyFlightFrames(listCoinControl.Size());
    }
    if (!listCoinExplode.Elements().empty()) {
        Engine::ParticleEffect* burst = listCoinExplode.Elements().front();
        Engine::ReadySequenceFrames(listCoinExplode.Size(), [this, burst] { return PlayParticle(burst); });
    }
}

PlatformController* GameManager::GetPlatformControl() { return listPlatformControl.Take(*platformTemplate); }
ObstacleController* GameManager::GetObstacleControl() { return listObstacleControl.Take(*obstacleTemplate); }
ItemController* GameManager::GetCoinControl() { return listCoinControl.Take(*coinTemplate); }
ItemController* GameManager::GetMagnetControl() { return listMagnetControl.Take(*magnetTemplate); }
Engine::ParticleEffect* GameManager::GetCoinExplode() { return listCoinExplode.Take(*coinExplodeTemplate); }

ObstacleController* GameManager::CreateObstacle(Engine::Vec3 pos) { return listObstacleControl.Place(GetObstacleControl(), pos); }

ItemController* GameManager::CreateCoin(Engine::Vec3 pos) { return listCoinControl.Place(GetCoinControl(), pos); }

ItemController* GameManager::CreateMagnet(Engine::Vec3 pos) { return listMagnetControl.Place(GetMagnetControl(), pos); }

void GameManager::CreateCoinExplode(Engine::Vec3 pos) {
    Engine::ParticleEffect* par = listCoinExplode.Place(GetCoinExplode(), pos);
    StartSequence(PlayParticle(par));
}
