#include "screens/FirstRunHints.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"

namespace {
// A side step moves the ball 2 units; a jump lifts it well above its resting height of 0.
constexpr float LaneChangeX = 1.0f;
constexpr float JumpHeight = 0.6f;
// A gap is ground missing for longer than this before a platform's front edge.
constexpr float GapProbe = 0.5f;
constexpr const char LaneCaption[] = "Swipe sideways to change lane";
constexpr const char LaneCaptionWithKeys[] = "Swipe sideways, or Left / Right";
constexpr const char JumpCaption[] = "Swipe up to jump";
constexpr const char JumpCaptionWithKeys[] = "Swipe up, or Up / Space, to jump";
}  // namespace

void FirstRunHints::OnFirstFrame() {
    run.laneLearned = Engine::Store::GetInt(LaneHint_PPK, 0) != 0;
    run.jumpLearned = Engine::Store::GetInt(JumpHint_PPK, 0) != 0;
    hintUI->SetActive(false);
    // Room for the longest caption now, so showing one in play does not touch the heap.
    captionTxt->text.reserve(std::max(sizeof(LaneCaptionWithKeys), sizeof(JumpCaptionWithKeys)));
}

void FirstRunHints::OnFrame() {
    if (run.laneLearned && run.jumpLearned) {
        Show(Hint::None);
        return;
    }
    GameManager* manager = GameManager::Instance();
    PlayerController* ball = PlayerController::Instance();
    bool playing = manager != nullptr && ball != nullptr && manager->GetGameState() == GameState::Playing &&
                   ball->GetPlayerState() == PlayerState::Living;
    if (!playing) {
        Show(Hint::None);
        return;
    }
    Engine::Vec3 position = ball->Owner().Position();
    LearnFrom(position);
    Show(HintDue(position.z));
    MoveHand();
}

void FirstRunHints::LearnFrom(Engine::Vec3 ball) {
    if (!run.laneLearned && std::fabs(ball.x) > LaneChangeX) {
        run.laneLearned = true;
        Engine::Store::SetInt(LaneHint_PPK, 1);
    }
    if (!run.jumpLearned && ball.y > JumpHeight) {
        run.jumpLearned = true;
        Engine::Store::SetInt(JumpHint_PPK, 1);
    }
}

FirstRunHints::Hint FirstRunHints::HintDue(float ballZ) const {
    if (!run.laneLearned && ObstacleAhead(ballZ)) {
        return Hint::Lane;
    }
    if (!run.jumpLearned && GapAhead(ballZ)) {
        return Hint::Jump;
    }
    return Hint::None;
}

bool FirstRunHints::ObstacleAhead(float ballZ) const {
    for (const ObstacleController* obstacle : GameManager::Instance()->ObstaclePool()) {
        float ahead = obstacle->Owner().Position().z - ballZ;
        if (obstacle->Owner().ActiveInHierarchy() && ahead > 0.0f && ahead <= leadDistance) {
            return true;
        }
    }
    return false;
}

// A platform ahead whose front edge no other platform reaches is the far side of a gap.
bool FirstRunHints::GapAhead(float ballZ) const {
    const GameManager& manager = *GameManager::Instance();
    float half = manager.PlatformZSize() * 0.5f;
    for (const PlatformController* platform : manager.PlatformPool()) {
        if (!platform->Owner().ActiveInHierarchy()) {
            continue;
        }
        float front = platform->Owner().Position().z - half;
        float ahead = front - ballZ;
        if (ahead <= 0.0f || ahead > leadDistance) {
            continue;
        }
        bool ground = false;
        for (const PlatformController* other : manager.PlatformPool()) {
            float z = other->Owner().Position().z;
            if (other != platform && other->Owner().ActiveInHierarchy() && std::fabs(front - GapProbe - z) <= half) {
                ground = true;
                break;
            }
        }
        if (!ground) {
            return true;
        }
    }
    return false;
}

void FirstRunHints::Show(Hint hint) {
    if (hint == run.shown) {
        return;
    }
    run.shown = hint;
    hintUI->SetActive(hint != Hint::None);
    run.handTime = 0.0f;
    if (hint == Hint::Lane) {
        captionTxt->text.assign(namesKeys ? LaneCaptionWithKeys : LaneCaption);
    } else if (hint == Hint::Jump) {
        captionTxt->text.assign(namesKeys ? JumpCaptionWithKeys : JumpCaption);
    }
}

// The hand sweeps left and right for a lane change, and rises again and again for a jump.
void FirstRunHints::MoveHand() {
    if (run.shown == Hint::None) {
        return;
    }
    run.handTime += Engine::Time::DeltaTime();
    Engine::Vec3 offset;
    if (run.shown == Hint::Lane) {
        offset.x = std::sin(run.handTime * 5.0f) * 180.0f;
    } else {
        offset.y = std::fmod(run.handTime, 0.8f) / 0.8f * 240.0f;
    }
    hand->SetLocalPosition(offset);
}
