#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/SceneSingleton.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

// Calls into classes that later work adds are marked "CALL SITE".

void PlayerController::OnCreate() { TakeSceneSingleton(instance, *this); }

void PlayerController::OnDestroyed() { ReleaseSceneSingleton(instance, *this); }

void PlayerController::OnActivate() {
    GameManager::GameStateChanged.Subscribe<PlayerController, &PlayerController::GameManager_GameStateChanged>(this);
}

void PlayerController::OnDeactivate() {
    GameManager::GameStateChanged.Unsubscribe<PlayerController, &PlayerController::GameManager_GameStateChanged>(this);
}

void PlayerController::OnFirstFrame() {
    SetPlayerState(PlayerState::Prepare);
    // CALL SITE (character roster): the model takes the shared mesh and material of
    // CharacterManager::Instance()->characters[SelectedIndex], the index clamped to the roster.
    playerExplode->Owner().SetActive(false);
    magnet->SetActive(false);
    currentJumpVelocity = 0.0f;
}

void PlayerController::SetPlayerState(PlayerState state) {
    if (state == playerState) {
        return;
    }
    playerState = state;
    PlayerStateChanged.Raise(state);
}

void PlayerController::GameManager_GameStateChanged(GameState state) {
    if (state == GameState::Playing) {
        PlayerLiving();
    }
}

void PlayerController::PlayerLiving() {
    SetPlayerState(PlayerState::Living);
    if (GameManager::Instance()->IsRevived()) {
        // CALL SITE (hazards): start the protection sequence EnablePlayer on the ball.
    }
}

// ----- Per-frame step -----

void PlayerController::OnFrame() {
    if (playerState != PlayerState::Living || GameManager::Instance()->GetGameState() == GameState::Pause) {
        return;
    }
    if (Engine::Input::PointerWentDown()) {
        HandlePress();
    }
    if (Engine::Input::PointerWentUp() && isTouchDown) {
        HandleRelease();
    }
    MoveVertically();
    Roll();
    Probe();
}

Engine::Vec3 PlayerController::PointerWorldPoint() const {
    Engine::Vec3 screen = Engine::Input::PointerPosition();
    screen.z = 10.0f;
    return Engine::Camera::Main()->ScreenToWorldPoint(screen);
}

void PlayerController::HandlePress() {
    isTouchDown = true;
    mouseDownPos = PointerWorldPoint();
}

void PlayerController::HandleRelease() {
    isTouchDown = false;
    Engine::Vec3 up = PointerWorldPoint();
    // The difference of the absolute values: a swipe mirrored across x = 0 measures 0.
    float dx = std::fabs(std::fabs(up.x) - std::fabs(mouseDownPos.x));
    if (dx >= thresholdX) {
        if (!isMovingOnXAxis) {
            StartSequence(MovingOnXAxis(up.x < mouseDownPos.x ? Engine::Vec3::Left() : Engine::Vec3::Right()));
        }
        return;
    }
    if (Owner().Position().y == 0.0f) {
        TryJump(up);
    }
}

void PlayerController::TryJump(Engine::Vec3 up) {
    float dy = std::fabs(std::fabs(up.y) - std::fabs(mouseDownPos.y));
    if (dy < thresholdY) {
        return;
    }
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->jump, true, 1.0f);
    currentJumpVelocity = dy * jumpVelocity;
    if (currentJumpVelocity >= maxJumpVelocity) {
        currentJumpVelocity = maxJumpVelocity;
    }
}

void PlayerController::MoveVertically() {
    float dt = Engine::Time::DeltaTime();
    Engine::Vec3 p = Owner().Position();
    if (currentJumpVelocity > fallingSpeed) {
        currentJumpVelocity += fallingSpeed * dt;
    } else {
        currentJumpVelocity = fallingSpeed;
    }
    float y = p.y + currentJumpVelocity * dt + 0.5f * fallingSpeed * dt * dt;
    if (y <= 0.0f) {
        y = 0.0f;
    }
    Owner().SetPosition({p.x, y, p.z + movingSpeed * dt});
}

void PlayerController::Roll() {
    modelAngles.x += movingSpeed * 20.0f * Engine::Time::DeltaTime();
    meshRender->Owner().SetEulerAngles(modelAngles);
}

float PlayerController::ProbeLength() const { return meshRender->WorldBounds().size.y * 0.5f + 0.1f; }

void PlayerController::Probe() {
    float length = ProbeLength();
    Engine::Vec3 position = Owner().Position();
    Engine::RaycastHit hit;
    bool found = Engine::Physics::Raycast(position, Engine::Vec3::Down(), length, hit);
    if (position.y == 0.0f && !found) {
        if (!isFlashing) {
            DieByFall();
        }
        return;
    }
    if (found && hit.Tag() != "Finish") {
        found = false;
    }
    if (!found) {
        found = Engine::Physics::Raycast(position, Engine::Vec3::Forward(), length, hit);
    }
    if (!found) {
        return;
    }
    if (hit.Tag() == "Finish") {
        if (!isFlashing) {
            DieByObstacle();
        }
    } else if (hit.Tag() == "EndWall" && GameManager::Instance()->GetGameState() == GameState::Playing) {
        GameManager::Instance()->PassLevel();
    }
}

// ----- Death -----

void PlayerController::DieByObstacle() {
    SetPlayerState(PlayerState::Die);
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->obstacle, true, 1.0f);
    StartSequence(HandleHitObstacle());
}

void PlayerController::DieByFall() {
    SetPlayerState(PlayerState::Die);
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->fall, true, 1.0f);
    StartSequence(HandleFallDown());
}

void PlayerController::ReviveDecision() {
    // CALL SITE (ad policy): when not revived yet and AdManager::Instance()->IsRewardedVideoAdReady(),
    // GameManager::Instance()->Revive() offers the revive; until the ad policy lands no
    // rewarded video is ever ready, so the game is over.
    GameManager::Instance()->GameOver();
}

Engine::Sequence PlayerController::HandleHitObstacle() {
    co_await Engine::WaitFrame{};
    ReviveDecision();
    // CALL SITE (hazards): the burst, the hidden model and the return to height 0.
}

Engine::Sequence PlayerController::HandleFallDown() {
    co_await Engine::WaitFrame{};
    ReviveDecision();
    // CALL SITE (hazards): the sinking to y = -10 and the hidden model.
}

// ----- Side step -----

Engine::Sequence PlayerController::MovingOnXAxis(Engine::Vec3 dir) {
    isMovingOnXAxis = true;
    float t = 0.0f;
    float startX = Owner().Position().x;
    float endX = startX;
    if (dir.x < 0.0f && startX > -2.0f) {
        endX = startX - 2.0f;
    } else if (dir.x > 0.0f && startX < 2.0f) {
        endX = startX + 2.0f;
    }
    while (true) {
        if (t >= turnTime) {
            isMovingOnXAxis = false;
            co_return;
        }
        while (GameManager::Instance()->GetGameState() == GameState::Pause) {
            co_await Engine::WaitFrame{};
        }
        t += Engine::Time::DeltaTime();
        Engine::Vec3 p = Owner().Position();
        p.x = startX + (endX - startX) * std::min(1.0f, t / turnTime);
        Owner().SetPosition(p);

        float length = ProbeLength();
        bool toRight = endX > startX;
        Engine::Vec3 side = toRight ? Engine::Vec3::Right() : Engine::Vec3::Left();
        Engine::Vec3 diagonal = toRight ? Engine::Vec3{0.7071f, 0.0f, 0.7071f} : Engine::Vec3{-0.7071f, 0.0f, 0.7071f};
        Engine::RaycastHit hit;
        bool found = Engine::Physics::Raycast(p, side, length, hit);
        if (!found) {
            found = Engine::Physics::Raycast(p, diagonal, length, hit);
        }
        if (found && hit.Tag() == "Finish" && !isFlashing) {
            DieByObstacle();
            isMovingOnXAxis = false;
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}
