#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/AdManager.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "player/CameraController.h"
#include "screens/CharacterManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

namespace {

// Game time stands still while one lives; the scale comes back even when the scene goes first.
class FrozenGameTime {
public:
    FrozenGameTime() : scale(Engine::Time::TimeScale()) { Engine::Time::SetTimeScale(0.0f); }
    ~FrozenGameTime() {
        if (Engine::Runtime::TryCurrent() != nullptr) {
            Engine::Time::SetTimeScale(scale);
        }
    }
    FrozenGameTime(const FrozenGameTime&) = delete;
    FrozenGameTime& operator=(const FrozenGameTime&) = delete;

private:
    float scale;
};

}  // namespace

void PlayerController::OnCreate() { instance.Take(*this); }

void PlayerController::OnDestroyed() { instance.Release(*this); }

void PlayerController::ResetStatics() {
    instance.Reset();
    playerStateChanged.Reset();
}

void PlayerController::OnActivate() {
    gameStateSubscription = GameManager::GameStateChanged().Subscribe<&PlayerController::GameManager_GameStateChanged>(this);
}

void PlayerController::OnDeactivate() { gameStateSubscription.Reset(); }

void PlayerController::OnFirstFrame() {
    SetPlayerState(PlayerState::Prepare);
    WearSelectedCharacter();
    playerExplode->Owner().SetActive(false);
    magnet->SetActive(false);
    currentJumpVelocity = 0.0f;
}

void PlayerController::WearSelectedCharacter() {
    CharacterManager* roster = CharacterManager::Instance();
    // With no roster to choose from the ball keeps the model it was built with.
    if (roster == nullptr || roster->characters.empty()) {
        return;
    }
    // Clamped as the carousel clamps it: any integer may be stored under the key.
    int last = static_cast<int>(roster->characters.size()) - 1;
    int index = std::clamp(roster->SelectedIndex(), 0, last);
    const Engine::GameObject& look = roster->characters[static_cast<size_t>(index)]->Prototype();
    meshFilter->mesh = look.GetComponentInChildren<Engine::MeshHolder>()->mesh;
    meshRender->SetSharedMaterial(look.GetComponentInChildren<Engine::MeshRenderer>()->SharedMaterial());
}

void PlayerController::SetPlayerState(PlayerState state) {
    if (state == playerState) {
        return;
    }
    playerState = state;
    playerStateChanged.Raise(state);
}

void PlayerController::GameManager_GameStateChanged(GameState state) {
    if (state == GameState::Playing) {
        PlayerLiving();
    }
}

void PlayerController::PlayerLiving() {
    SetPlayerState(PlayerState::Living);
    // Every entry into Playing of a revived run protects the ball again, a resume included.
    if (GameManager::Instance()->IsRevived()) {
        StartSequence(EnablePlayer());
    }
}

// ----- Per-frame step -----

void PlayerController::OnFrame() {
    StepSquash();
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

Engine::Vec3 PlayerController::TouchWorldPoint(Engine::Vec3 screen) {
    screen.z = TouchDepth;
    return Engine::Camera::Main()->ScreenToWorldPoint(screen);
}

void PlayerController::HandlePress() {
    isTouchDown = true;
    mouseDownScreenPos = Engine::Input::PointerPosition();
}

void PlayerController::HandleRelease() {
    isTouchDown = false;
    // Signed differences on one plane: the measure is the finger's travel, wherever on the
    // screen the swipe was made.
    Engine::Vec3 down = TouchWorldPoint(mouseDownScreenPos);
    Engine::Vec3 up = TouchWorldPoint(Engine::Input::PointerPosition());
    float dx = up.x - down.x;
    if (std::fabs(dx) >= thresholdX) {
        StepSideways(dx);
        return;
    }
    if (Owner().Position().y == 0.0f) {
        TryJump(up.y - down.y);
    }
}

void PlayerController::StepSideways(float dx) {
    int direction = dx < 0.0f ? -1 : 1;
    if (!isMovingOnXAxis) {
        StartSequence(MovingOnXAxis(direction < 0 ? Engine::Vec3::Left() : Engine::Vec3::Right()));
        return;
    }
    // A swipe just before a step ends means the next lane, not a lost input; the latest wins.
    if (turnTime - sideStep.elapsed <= stepBufferTime) {
        bufferedStep = direction;
    }
}

void PlayerController::TryJump(float dy) {
    // Only a swipe up jumps, even with a threshold tuned down to zero or below.
    if (dy <= 0.0f || dy < thresholdY) {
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
    if (p.y > 0.0f && y == 0.0f) {
        Land();
    }
}

void PlayerController::Land() {
    if (squashElapsed < 0.0f) {
        modelRestScale = meshRender->Owner().LocalScale();
    }
    squashElapsed = 0.0f;
    ShowSquash();
}

// Stepped per frame rather than as a sequence: a new sequence would change the order in which
// the track's sequences, and their random draws, run. Only the model is squashed: the ball's
// probes, collider and bounds stay as they were.
void PlayerController::StepSquash() {
    if (squashElapsed < 0.0f) {
        return;
    }
    squashElapsed += Engine::Time::DeltaTime();
    if (squashElapsed >= landingSquashTime) {
        meshRender->Owner().SetLocalScale(modelRestScale);
        squashElapsed = -1.0f;
        return;
    }
    ShowSquash();
}

void PlayerController::ShowSquash() {
    float left = 1.0f - squashElapsed / landingSquashTime;
    float ease = left * left;
    Engine::Vec3 squash = Engine::Vec3::One() + (landingSquash - Engine::Vec3::One()) * ease;
    meshRender->Owner().SetLocalScale(Engine::Vec3::Scale(modelRestScale, squash));
}

void PlayerController::Roll() {
    modelAngles.x += movingSpeed * 20.0f * Engine::Time::DeltaTime();
    meshRender->Owner().SetEulerAngles(modelAngles);
}

float PlayerController::ProbeLength() const { return ModelBounds().size.y * 0.5f + 0.1f; }

// Multiplied as the engine multiplies it, from the resting scale.
Engine::Vec3 PlayerController::ModelWorldScale() const {
    const Engine::GameObject& model = meshRender->Owner();
    if (squashElapsed < 0.0f) {
        return model.WorldScale();
    }
    Engine::Vec3 scale = modelRestScale;
    for (const Engine::GameObject* ancestor = model.Parent(); ancestor != nullptr; ancestor = ancestor->Parent()) {
        scale = Engine::Vec3::Scale(scale, ancestor->LocalScale());
    }
    return scale;
}

// Built as the engine builds the model's world matrix, with its resting scale, so the measure is
// the same to the bit as without a squash.
Engine::Bounds PlayerController::ModelBounds() const {
    const Engine::GameObject& model = meshRender->Owner();
    if (squashElapsed < 0.0f) {
        return meshRender->WorldBounds();
    }
    Engine::Mat4 local = Engine::Mat4::Trs(model.LocalPosition(), model.EulerAngles(), modelRestScale);
    Engine::Mat4 world = model.Parent() != nullptr ? model.Parent()->WorldMatrix() * local : local;
    return Engine::MeshRenderer::MeshBounds(meshRender->DrawMesh(), world);
}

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
    if (found && hit.Tag() != Tags::Finish) {
        found = false;
    }
    if (!found) {
        found = Engine::Physics::Raycast(position, Engine::Vec3::Forward(), length, hit);
    }
    if (!found) {
        return;
    }
    if (hit.Tag() == Tags::Finish) {
        if (!isFlashing) {
            DieByObstacle();
        }
    } else if (hit.Tag() == Tags::EndWall && GameManager::Instance()->GetGameState() == GameState::Playing) {
        GameManager::Instance()->PassLevel();
    }
}

// ----- Death -----

void PlayerController::DieByObstacle() {
    SetPlayerState(PlayerState::Die);
    deathCause = "obstacle";
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->obstacle, true, 1.0f);
    StartSequence(HandleHitObstacle());
}

void PlayerController::DieByFall() {
    SetPlayerState(PlayerState::Die);
    deathCause = "fall";
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->fall, true, 1.0f);
    StartSequence(HandleFallDown());
}

void PlayerController::FeelTheDeath() {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        if (auto* follow = camera->Owner().GetComponent<CameraController>()) {
            follow->Shake(deathShakeTime, deathShakeAmplitude);
        }
    }
}

bool PlayerController::RewardedVideoReady() const { return ZarvoGames::AdManager::Instance()->IsRewardedVideoAdReady(); }

// A run is revived at most once: the ad is asked about only before that.
void PlayerController::ReviveDecision() {
    GameManager* manager = GameManager::Instance();
    if (!manager->IsRevived() && RewardedVideoReady()) {
        manager->Revive();
    } else {
        manager->GameOver();
    }
}

void PlayerController::HideAfterDeath() {
    meshRender->enabled = false;
    magnet->SetActive(false);
    trail->SetActive(false);
}

Engine::Sequence PlayerController::HandleHitObstacle() {
    {
        // The world holds still a moment, so the hit is felt; the death goes on after it.
        FrozenGameTime frozen;
        co_await Engine::WaitRealSeconds{hitStopTime};
    }
    FeelTheDeath();
    co_await Engine::WaitFrame{};
    ReviveDecision();
    HideAfterDeath();
    playerExplode->Owner().SetActive(true);
    playerExplode->Play();
    co_await Engine::WaitSeconds{playerExplode->startLifetimeMultiplier};
    playerExplode->Owner().SetActive(false);
    Engine::Vec3 p = Owner().Position();
    Owner().SetPosition({p.x, 0.0f, p.z});
}

Engine::Sequence PlayerController::HandleFallDown() {
    {
        // The world holds still a moment, so the hit is felt; the death goes on after it.
        FrozenGameTime frozen;
        co_await Engine::WaitRealSeconds{hitStopTime};
    }
    FeelTheDeath();
    co_await Engine::WaitFrame{};
    ReviveDecision();
    Engine::Vec3 startPos = Owner().Position();
    Engine::Vec3 endPos{startPos.x, -10.0f, startPos.z};
    // The ball sinks at its forward speed.
    float moveTime = Engine::Vec3::Distance(startPos, endPos) / movingSpeed;
    float t = 0.0f;
    while (t < moveTime) {
        t += Engine::Time::DeltaTime();
        Owner().SetPosition(Engine::Vec3::Lerp(startPos, endPos, std::min(1.0f, t / moveTime)));
        co_await Engine::WaitFrame{};
    }
    HideAfterDeath();
    Owner().SetPosition({startPos.x, 0.0f, startPos.z});
}

// ----- Protection after a revive -----

Engine::Sequence PlayerController::EnablePlayer() {
    trail->SetActive(true);
    isFlashing = true;
    float time = flashingTime;
    const float decreaseAmount = 0.03f;
    while (time > 0.0f) {
        time -= decreaseAmount;
        meshRender->enabled = false;
        co_await Engine::WaitSeconds{decreaseAmount};
        meshRender->enabled = true;
        co_await Engine::WaitSeconds{decreaseAmount};
        time -= decreaseAmount;
    }
    isFlashing = false;
}

// ----- Magnet mode -----

void PlayerController::EnableMagnetMode() {
    // Not prolonged: a second magnet while it is on changes nothing.
    if (isOnMagnetMode) {
        return;
    }
    isOnMagnetMode = true;
    magnet->SetActive(true);
    StartSequence(CountDownMagnetMode());
}

// The ring's blocks go one by one as magnet mode runs out: the ring is its clock.
void PlayerController::ShowMagnetTimeLeft(float share) {
    const auto& blocks = magnet->Children();
    auto shown = static_cast<size_t>(std::ceil(std::clamp(share, 0.0f, 1.0f) * static_cast<float>(blocks.size())));
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i]->ActiveSelf() != (i < shown)) {
            blocks[i]->SetActive(i < shown);
        }
    }
}

// Runs on through pauses and deaths: only the visible ring is hidden at a death.
Engine::Sequence PlayerController::CountDownMagnetMode() {
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->magnet, true, 1.0f);
    float t = 0.0f;
    ShowMagnetTimeLeft(1.0f);
    while (t < magnetModeTime) {
        float dt = Engine::Time::DeltaTime();
        t += dt;
        Engine::Vec3 angles = magnet->EulerAngles();
        angles.y += 250.0f * dt;
        magnet->SetEulerAngles(angles);
        ShowMagnetTimeLeft(1.0f - t / magnetModeTime);
        co_await Engine::WaitFrame{};
    }
    isOnMagnetMode = false;
    magnet->SetActive(false);
}

// ----- Side step -----

namespace {
bool IsGamePaused() { return GameManager::Instance()->GetGameState() == GameState::Pause; }
}  // namespace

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
    sideStep = {startX, endX, t};
    while (true) {
        if (t >= turnTime) {
            isMovingOnXAxis = false;
            int next = std::exchange(bufferedStep, 0);
            if (next != 0 && playerState == PlayerState::Living) {
                StartSequence(MovingOnXAxis(next < 0 ? Engine::Vec3::Left() : Engine::Vec3::Right()));
            }
            co_return;
        }
        co_await Engine::WaitWhile{IsGamePaused};
        t += Engine::Time::DeltaTime();
        sideStep.elapsed = t;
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
        if (found && hit.Tag() == Tags::Finish && !isFlashing) {
            DieByObstacle();
            isMovingOnXAxis = false;
            bufferedStep = 0;
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}
