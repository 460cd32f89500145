/*
 * Spins track items and handles their pickup by the ball, which ends in a coin or magnet mode and
 * deactivates the item. Each activation of a coin also starts a sequence that waits for the
 * magnet's reach and then steers the coin at the ball. Flight only moves the coin; the collider
 * contact is what collects it.
 */
#include "track/ItemController.h"

#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "player/PlayerController.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"

Engine::Vec3 ItemController::GetSize() {
    if (meshRender == nullptr) {
        meshRender = Owner().GetComponentInChildren<Engine::MeshRenderer>();
    }
    return meshRender != nullptr ? meshRender->WorldBounds().size : Engine::Vec3::Zero();
}

void ItemController::OnActivate() {
    if (itemType == ItemType::COIN) {
        StartSequence(MovingToPlayer());
    }
}

// Once per pooled object: the spin is kept across reuses.
void ItemController::OnFirstFrame() { rotatingSpeed = Engine::Random::Range(minRotatingSpeed, maxRotatingSpeed); }

void ItemController::OnFrame() {
    Engine::Vec3 angles = Owner().EulerAngles();
    angles.y += rotatingSpeed * Engine::Time::DeltaTime();
    Owner().SetEulerAngles(angles);
}

void ItemController::OnColliderEntered(Engine::BoxCollider& other) {
    if (!other.CompareTag(Tags::Player)) {
        return;
    }
    if (itemType == ItemType::MAGNET) {
        PlayerController::Instance()->EnableMagnetMode();
    } else {
        CollectCoin();
    }
    Owner().SetActive(false);
}

void ItemController::CollectCoin() {
    GameManager::Instance()->CreateCoinExplode(Owner().Position() + Engine::Vec3::Up() * (GetSize().y * 0.5f));
    ZarvoGames::CoinManager::Instance()->AddCoins(1);
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->coin, true, 1.0f);
}

namespace {
bool InMagnetReach(Engine::Vec3 coin) {
    PlayerController* ball = PlayerController::Instance();
    float ahead = coin.z - ball->Owner().Position().z;
    // Reach is measured along z alone, so the lane does not matter. With the ball at z = 10, coins
    // beyond 10 and up to 17 qualify; one already passed does not.
    return ball->IsOnMagnetMode() && ahead > 0.0f && ahead <= ItemController::MagnetReach;
}
}  // namespace

Engine::Sequence ItemController::MovingToPlayer() {
    // The platform shifts a coin along z just after creating it, so the first reach test waits a
    // frame.
    co_await Engine::WaitFrame{};
    while (!InMagnetReach(Owner().Position())) {
        co_await Engine::WaitFrame{};
    }
    // Once flying, a coin keeps flying, even after magnet mode ends.
    isFlying = true;
    while (true) {
        // Any state but Playing, a pause included, retires a flying coin without counting it.
        if (GameManager::Instance()->GetGameState() != GameState::Playing) {
            Owner().SetActive(false);
            co_return;
        }
        Engine::Vec3 position = Owner().Position();
        // Aimed afresh each frame, since the ball keeps moving.
        Engine::Vec3 toBall = (PlayerController::Instance()->Owner().Position() - position).Normalized();
        Owner().SetPosition(position + toBall * (FlyingSpeed * Engine::Time::DeltaTime()));
        co_await Engine::WaitFrame{};
    }
}
