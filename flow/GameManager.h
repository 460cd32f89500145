#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ObjectPool.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameState.h"
#include "flow/GameStatics.h"
#include "flow/LevelData.h"
#include "flow/Singletons.h"

class PlatformController;
class EndPlatformController;
class ObstacleController;
class ItemController;

// The run controller of the game scene: the game state and its announcements, the level and
// its band, the track ahead of the ball and the pools of track objects.
class GameManager final : public Engine::Component {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::GameManager;

    static GameManager* Instance() { return instance.Get(); }
    static Engine::EventSink<GameState> GameStateChanged() { return gameStateChanged.Sink(); }
    static int CurrentLevel() { return currentLevel; }
    static bool IsRestart() { return isRestart; }

    // Tuning values, set on the scene.
    int testingLevel = 0;
    float reviveWaitTime = 4.0f;
    int emptyPlatformNumber = 3;
    int firstPlatformNumber = 6;
    float uIFadingTime = 1.0f;
    std::vector<int> savedLevels;
    std::vector<LevelData> levelsData;
    EndPlatformController* endPlatformControl = nullptr;
    const Engine::ObjectTemplate* platformTemplate = nullptr;
    const Engine::ObjectTemplate* obstacleTemplate = nullptr;
    const Engine::ObjectTemplate* coinTemplate = nullptr;
    const Engine::ObjectTemplate* magnetTemplate = nullptr;
    const Engine::ObjectTemplate* coinExplodeTemplate = nullptr;
    Engine::Material* groundMaterial = nullptr;
    Engine::Material* obstacleMaterial = nullptr;

    GameState GetGameState() const { return gameState; }
    const LevelData& CurrentLevelData() const { return currentLevelData; }
    float ReviveWaitTime() const { return reviveWaitTimeInRun; }
    bool IsRevived() const { return isRevived; }

    void PlayingGame();
    void PauseGame();
    void UnPauseGame();
    void Revive();
    void SetContinueGame();
    void GameOver();
    void PassLevel();
    void LoadScene(std::string sceneName, float delay);
    std::shared_ptr<const Engine::Texture> LoadedScrenshot();

    void CreateNextPlatform();
    ObstacleController* CreateObstacle(Engine::Vec3 pos);
    ItemController* CreateCoin(Engine::Vec3 pos);
    ItemController* CreateMagnet(Engine::Vec3 pos);
    void CreateCoinExplode(Engine::Vec3 pos);

    // Read-outs for tools and tests.
    int PlatformCount() const { return platformCount; }
    int SpaceCount() const { return spaceCount; }
    // At the band's top speed a platform goes by in less than TightRowSeconds: then a platform
    // keeps one lane free of obstacles and the one before a gap keeps its end clear.
    bool TrackIsTight() const;
    // How much of a platform's end stays clear before a gap on a tight track: room to step into
    // any lane and take off.
    float GapEdgeClearance() const;
    static constexpr float TightRowSeconds = 0.35f;
    float PlatformZSize() const { return platformZSize; }
    Engine::Vec3 NextPlatformPos() const { return nextPlatformPos; }
    const std::vector<PlatformController*>& PlatformPool() const { return listPlatformControl.Elements(); }
    const std::vector<ObstacleController*>& ObstaclePool() const { return listObstacleControl.Elements(); }
    const std::vector<ItemController*>& CoinPool() const { return listCoinControl.Elements(); }
    const std::vector<ItemController*>& MagnetPool() const { return listMagnetControl.Elements(); }
    const std::vector<Engine::ParticleEffect*>& CoinExplodePool() const { return listCoinExplode.Elements(); }
    int ActivePlatformCount() const;
    int ActiveObstacleCount() const;
    int ActiveCoinCount() const;
    int ActiveMagnetCount() const;
    // Elements in all five pools: it changes only when a pool grows.
    size_t PooledObjectCount() const;

    static constexpr const char* MaxPassedLevel_PPK = "MaxPassedLevel";
    // The highest level any run has reached, for the game-over panel.
    static constexpr const char* BestLevel_PPK = "BestLevel";

    // The stored best level; a store from before it was kept has its checkpoint as the best.
    static int BestLevel();
    // The last game over of this scene load reached a level above the best before it.
    bool IsNewBest() const { return isNewBest; }
    // Where the finish wall stands, as far as the track is laid: exact once the finish platform
    // is placed, before that the platforms still to come counted without their gaps.
    float FinishWallZ() const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void SetGameState(GameState state);
    void ChooseLevel();
    static int StoredCheckpoint();
    void ApplyLevelBand();
    void LayStartPlatforms();
    void FillPools();
    void ReadySequenceFrames();
    void StorePassedLevel();
    void StoreBestLevel();

    void StartBackgroundMusic(float delay);
    void StopBackgroundMusic(float delay);
    Engine::Sequence PlayBackgroundMusic(float delay);
    Engine::Sequence PauseBackgroundMusic(float delay);
    Engine::Sequence LoadingScene(std::string sceneName, float delay);
    Engine::Sequence WaitAndReloadScene(float delay);
    Engine::Sequence PlayParticle(Engine::ParticleEffect* par);

    PlatformController* GetPlatformControl();
    ObstacleController* GetObstacleControl();
    ItemController* GetCoinControl();
    ItemController* GetMagnetControl();
    Engine::ParticleEffect* GetCoinExplode();

    static void ResetStatics();
    static inline SceneSingleton<GameManager> instance;
    static inline Engine::Event<GameState> gameStateChanged{Engine::Event<GameState>::WithEmptyHandler};
    static inline int currentLevel = 0;
    static inline bool isRestart = false;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    LevelData currentLevelData;
    float reviveWaitTimeInRun = 0.0f;
    bool isRevived = false;
    bool isNewBest = false;
    GameState gameState = GameState::GameOver;
    Engine::ObjectPool<PlatformController> listPlatformControl;
    Engine::ObjectPool<ObstacleController> listObstacleControl;
    Engine::ObjectPool<ItemController> listCoinControl;
    Engine::ObjectPool<ItemController> listMagnetControl;
    Engine::ObjectPool<Engine::ParticleEffect> listCoinExplode;
    Engine::Vec3 nextPlatformPos;
    float platformZSize = 0.0f;
    int platformCount = 0;
    int spaceCount = 0;
    // The platform laid last, which a gap opened next would follow.
    PlatformController* lastPlatform = nullptr;
};
