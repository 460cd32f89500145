#pragma once

#include "engine/Engine.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameState.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

// The ball: rolls forward, turns swipes into side steps and jumps, falls under gravity and
// probes the track around it with short rays.
class PlayerController final : public Engine::Component {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::PlayerController;

    static PlayerController* Instance() { return instance.Get(); }
    // How far in front of the camera a touch is placed to measure a swipe in world units.
    // Both ends of a swipe are placed with the camera of its release, so the camera's own
    // follow between press and release is not read as finger travel.
    static constexpr float TouchDepth = 10.0f;
    static Engine::EventSink<PlayerState> PlayerStateChanged() { return playerStateChanged.Sink(); }

    // Tuning values, set on the scene.
    float thresholdX = 0.2f;
    float thresholdY = 0.1f;
    float jumpVelocity = 10.0f;
    float maxJumpVelocity = 35.0f;
    float fallingSpeed = -50.0f;
    float magnetModeTime = 5.0f;
    float flashingTime = 1.0f;
    // A side swipe made this close to the end of a side step is kept and starts the next step
    // as that one ends; an earlier one is dropped.
    float stepBufferTime = 0.25f;
    // At a death the camera shakes a little.
    float deathShakeTime = 0.3f;
    float deathShakeAmplitude = 0.15f;
    // Real seconds the game time stands still when the ball dies.
    float hitStopTime = 0.08f;
    // A landing squashes the model a little (wide, low), and it eases back over this time.
    Engine::Vec3 landingSquash{1.15f, 0.8f, 1.15f};
    float landingSquashTime = 0.15f;
    Engine::GameObject* magnet = nullptr;
    Engine::GameObject* trail = nullptr;
    Engine::ParticleEffect* playerExplode = nullptr;
    Engine::MeshRenderer* meshRender = nullptr;
    Engine::MeshHolder* meshFilter = nullptr;

    PlayerState GetPlayerState() const { return playerState; }
    bool IsOnMagnetMode() const { return isOnMagnetMode; }
    void SetMovingSpeed(float speed) { movingSpeed = speed; }
    void SetTurnTime(float time) { turnTime = time; }
    Engine::Vec3 GetSize() const { return ModelBounds().size; }
    // The model's world scale without a landing's squash: what the ball measures itself by.
    Engine::Vec3 ModelWorldScale() const;
    // Switches magnet mode on for magnetModeTime; a magnet collected while it is on changes nothing.
    void EnableMagnetMode();

    // Read-outs for tools and tests.
    float MovingSpeed() const { return movingSpeed; }
    float TurnTime() const { return turnTime; }
    float CurrentJumpVelocity() const { return currentJumpVelocity; }
    bool IsMovingOnXAxis() const { return isMovingOnXAxis; }
    // The side step kept for the end of the one under way: -1 left, +1 right, 0 none.
    int BufferedStep() const { return bufferedStep; }
    // The side step under way (or the last one): from x, to x, and the time it has run.
    struct SideStep {
        float fromX = 0.0f;
        float toX = 0.0f;
        float elapsed = 0.0f;
    };
    const SideStep& CurrentSideStep() const { return sideStep; }
    bool IsTouchDown() const { return isTouchDown; }
    bool IsFlashing() const { return isFlashing; }
    // How the ball died in this scene load: "obstacle", "fall", or none.
    const char* DeathCause() const { return deathCause; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    // The model takes the shared mesh and material of the selected character's template.
    void WearSelectedCharacter();
    void SetPlayerState(PlayerState state);
    void GameManager_GameStateChanged(GameState state);
    void PlayerLiving();
    static Engine::Vec3 TouchWorldPoint(Engine::Vec3 screen);
    void HandlePress();
    void HandleRelease();
    void StepSideways(float dx);
    void TryJump(float dy);
    void MoveVertically();
    void Roll();
    void Probe();
    float ProbeLength() const;
    // The model's world box as if unsquashed: what the ball measures itself by.
    Engine::Bounds ModelBounds() const;
    void Land();
    void StepSquash();
    void ShowSquash();
    void DieByObstacle();
    void DieByFall();
    void ReviveDecision();
    bool RewardedVideoReady() const;
    void HideAfterDeath();
    void FeelTheDeath();
    void ShowMagnetTimeLeft(float share);

    Engine::Sequence MovingOnXAxis(Engine::Vec3 dir);
    Engine::Sequence HandleHitObstacle();
    Engine::Sequence HandleFallDown();
    Engine::Sequence EnablePlayer();
    Engine::Sequence CountDownMagnetMode();

    static void ResetStatics();
    static inline SceneSingleton<PlayerController> instance;
    static inline Engine::Event<PlayerState> playerStateChanged{Engine::Event<PlayerState>::WithEmptyHandler};
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    Engine::Subscription gameStateSubscription;

    PlayerState playerState = PlayerState::Die;
    bool isOnMagnetMode = false;
    // Where on the screen the last registered press was, in pixels.
    Engine::Vec3 mouseDownScreenPos;
    Engine::Vec3 modelAngles;
    // The model's own scale, kept while a landing squashes it; elapsed below 0: no squash.
    Engine::Vec3 modelRestScale{1.0f, 1.0f, 1.0f};
    float squashElapsed = -1.0f;
    float movingSpeed = 0.0f;
    float turnTime = 0.0f;
    float currentJumpVelocity = 0.0f;
    bool isTouchDown = false;
    bool isMovingOnXAxis = false;
    bool isFlashing = false;
    SideStep sideStep;
    int bufferedStep = 0;
    const char* deathCause = nullptr;
};
