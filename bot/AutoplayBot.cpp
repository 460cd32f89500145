#include "bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "app/SwipePlane.h"
#include "bot/SceneReader.h"
#include "engine/Camera.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"

namespace Bot {

namespace {

// Where on the virtual screen the swipes start; the ball reads only their travel on its plane,
// and a step's is three times the side threshold.
constexpr Engine::Vec2 AnchorScreen{540.0f, 760.0f};
// A jump meant to reach the cap swipes a little further, so the rounding of the screen's
// pixels can never leave it just under.
constexpr float CappedJumpReach = 1.02f;
// A swipe that goes wrong: too short to be read as anything.
constexpr float BotchedMeasure = 0.05f;
// Room left around obstacles for what the model does not copy exactly.
constexpr float PerfectMargin = 0.08f;
constexpr float TightMargin = 0.02f;
constexpr float HumanMargin = 0.2f;
// A late swipe comes up to this share of a reaction time late; a weak jump has this share of
// the speed meant.
constexpr float LateShare = 0.75f;
constexpr float WeakJumpShare = 0.6f;
constexpr int SearchAgainAfter = 8;

}  // namespace

AutoplayBot::AutoplayBot(const BotSettings& botSettings) : settings(botSettings), dice(botSettings.seed) {}

void AutoplayBot::StartDecision() {
    decisionFrame = frame;
    if (settings.strength != Strength::Human) {
        return;
    }
    // The moves on offer: a jump, and a step to each side that has a lane.
    float x = ball.position.x;
    int choices = correcting ? 1 : 1 + (x > -1.0f ? 1 : 0) + (x < 1.0f ? 1 : 0);
    correcting = false;
    float seconds = settings.human.DrawReaction(choices, dice);
    // Clamped before the cast: a frame time far below a millisecond would count past any int.
    float frames = std::round(seconds / settings.frameTime);
    reactionFrames = frames > 0.0f ? static_cast<int>(std::min(frames, 1.0e6f)) : 0;
    actFrom = decisionFrame + reactionFrames;
}

bool AutoplayBot::Playing() const {
    const GameManager* manager = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    return manager != nullptr && player != nullptr && manager->GetGameState() == GameState::Playing &&
           player->GetPlayerState() == PlayerState::Living && Engine::Camera::Main() != nullptr;
}

Engine::PointerState AutoplayBot::NextPointer() {
    ++frame;
    if (pending.active) {
        return Release();
    }
    if (!Playing()) {
        plan.clear();
        return {};
    }
    if (!SceneReader::Read(track, ball)) {
        return {};
    }
    UpdatePlan();
    // A release at frame + 1 needs its press now.
    if (!plan.empty() && plan.front().frame == frame + 1 && frame >= holdUntil) {
        return Press(plan.front());
    }
    return {};
}

std::vector<Move> AutoplayBot::RelativePlan() const {
    std::vector<Move> relative;
    for (Move move : plan) {
        move.frame = static_cast<int>(move.frame - frame + 1);
        relative.push_back(move);
    }
    return relative;
}

PlannerSettings AutoplayBot::SettingsFor(int firstMoveFrame, bool trueSlides, float margin) const {
    PlannerSettings planSettings;
    planSettings.frameTime = settings.frameTime;
    planSettings.firstMoveFrame = firstMoveFrame;
    planSettings.margin = margin;
    planSettings.slidesLookLinear = !trueSlides;
    planSettings.budgetFrames = settings.budgetFrames;
    return planSettings;
}

bool AutoplayBot::PlanHolds(Outcome& outcome) {
    // A move whose press moment has passed is stale.
    if (!plan.empty() && plan.front().frame <= frame) {
        return false;
    }
    // Checked as it was found: a plan made with a guess or with less room would fail a stricter
    // check every frame and, for a human, be put off by a reaction time every frame.
    PlannerSettings check = SettingsFor(2, planTrueSlides, planMargin);
    outcome = planner.Simulate(track, ball, RelativePlan(), check);
    return outcome.Holds();
}

// A person judges the time until the ball meets what is ahead and turns to it only when that
// time is short; the track laid further on does not call for a decision yet.
bool AutoplayBot::HazardInSight(const Outcome& idle) const {
    return static_cast<float>(idle.frame) * settings.frameTime <= settings.human.previewSeconds;
}

// The finger moves once the reaction is over, not at the last moment that would still do: it
// comes the profile's share of the way through the moments that work, from the first at or after
// `earliest` to the latest, so a longer reaction leaves less in hand.
void AutoplayBot::TimeTheSwipe(std::vector<Move>& moves, int earliest) {
    int latest = moves.front().frame;
    deadlineFrame = frame - 1 + latest;
    // A swipe takes two frames: the press of the next comes after this release.
    int bound = moves.size() > 1 ? std::min(latest, moves[1].frame - 2) : latest;
    PlannerSettings check = SettingsFor(2, planTrueSlides, planMargin);
    std::vector<Move> tried = moves;
    auto works = [&](int at) {
        tried.front().frame = at;
        return planner.Simulate(track, ball, tried, check).Holds();
    };
    int first = earliest;
    while (first < bound && !works(first)) {
        ++first;
    }
    if (first >= bound) {
        return;
    }
    int aim = first + static_cast<int>(static_cast<float>(bound - first) * settings.human.timingShare);
    moves.front().frame = works(aim) ? aim : first;
}

void AutoplayBot::UpdatePlan() {
    Outcome checked;
    if (PlanHolds(checked)) {
        if (plan.empty()) {
            decisionFrame = -1;
            correcting = false;
        }
        return;
    }
    bool human = settings.strength == Strength::Human;
    // With no plan, what was checked is the ball left to roll: a human lets it roll on until
    // the hazard is close.
    if (human && decisionFrame < 0 && plan.empty() && !HazardInSight(checked)) {
        return;
    }
    // The reaction time runs from the moment the bot first saw it had to act; plans remade
    // after that are the same decision, refined, and do not wait for it again.
    if (decisionFrame < 0) {
        StartDecision();
    }
    // With no way found a moment ago, searching again every frame only repeats the same
    // exhausted search; a few frames on, more track may be known.
    if (!seesAWay && frame < nextSearch) {
        return;
    }
    // A human's new decision needs the reaction time first; the eye takes slides for even
    // motion and only when that shows no way does it guess their real pace.
    struct Attempt {
        bool trueSlides;
        float margin;
    };
    const Attempt attempts[] = {human ? Attempt{false, HumanMargin} : Attempt{true, PerfectMargin},
                                human ? Attempt{true, PerfectMargin} : Attempt{true, TightMargin}};
    int first = std::max(2, static_cast<int>(decisionFrame + reactionFrames + 2 - frame));
    Plan found;
    for (const Attempt& attempt : attempts) {
        found = planner.Find(track, ball, SettingsFor(first, attempt.trueSlides, attempt.margin));
        planTrueSlides = attempt.trueSlides;
        planMargin = attempt.margin;
        if (found.found) {
            break;
        }
    }
    seesAWay = found.found;
    if (found.found && found.moves.empty()) {
        decisionFrame = -1;
    }
    if (human && found.found && !found.moves.empty()) {
        TimeTheSwipe(found.moves, first);
    }
    if (!seesAWay) {
        nextSearch = frame + SearchAgainAfter;
    }
    plan.clear();
    for (Move move : found.moves) {
        move.frame = static_cast<int>(move.frame + frame - 1);
        plan.push_back(move);
    }
}

Engine::Vec2 AutoplayBot::HumanSwipe(Move move, Engine::Vec2 meant) {
    const PlayerController* player = PlayerController::Instance();
    const HumanModel& human = settings.human;
    // The time left to act runs from the end of the reaction to the latest moment that would do;
    // a later swipe of the same plan has the time since the one before.
    float seconds = static_cast<float>(std::max(deadlineFrame, frame + 1) - actFrom) * settings.frameTime;
    actFrom = frame + 1;
    deadlineFrame = 0;
    if (move.kind == MoveKind::Jump && move.jumpVelocity >= player->maxJumpVelocity) {
        // A player after the highest jump swipes long, so most swipes reach the cap.
        meant.y *= 1.0f + 2.0f * human.lengthScatter;
    }
    Engine::Vec2 swiped = human.Scatter(meant, seconds, dice);
    bool readAsStep = std::fabs(swiped.x) >= player->thresholdX;
    bool misread = move.kind == MoveKind::Jump ? readAsStep || swiped.y < player->thresholdY
                                               : !readAsStep || (swiped.x < 0.0f) != (meant.x < 0.0f);
    mistakes += misread ? 1 : 0;
    return swiped;
}

Engine::PointerState AutoplayBot::Press(Move move) {
    plan.erase(plan.begin());
    const PlayerController* player = PlayerController::Instance();
    float stepMeasure = 3.0f * player->thresholdX;
    float jumpMeasure = player->jumpVelocity > 0.0f ? move.jumpVelocity / player->jumpVelocity : 0.0f;
    bool human = settings.strength == Strength::Human;
    bool slip = human && settings.human.slipRate > 0.0f && Chance(dice) < settings.human.slipRate;
    if (slip) {
        ++mistakes;
        if (Between(dice, 0, 1) == 0) {
            // Late: the finger comes only after a while, by when the plan has to be made again.
            int late = std::max(2, static_cast<int>(LateShare * static_cast<float>(reactionFrames)));
            holdUntil = frame + Between(dice, 2, late);
            return {};
        }
        stepMeasure = BotchedMeasure;
        jumpMeasure *= WeakJumpShare;
    } else if (!human && move.jumpVelocity >= player->maxJumpVelocity) {
        jumpMeasure *= CappedJumpReach;
    }
    Engine::Vec2 world;
    switch (move.kind) {
        case MoveKind::StepRight:
            world = {stepMeasure, 0.0f};
            break;
        case MoveKind::StepLeft:
            world = {-stepMeasure, 0.0f};
            break;
        case MoveKind::Jump:
            world = {0.0f, jumpMeasure};
            break;
    }
    if (human && !slip) {
        world = HumanSwipe(move, world);
        // The rest of the plan goes on as meant; should it fail, putting it right is a new decision
        // with a reaction of its own.
        decisionFrame = -1;
        correcting = true;
    }
    std::optional<Engine::Vec2> travel = SwipePlane::FromCamera(*Engine::Camera::Main()).ScreenTravelFor(world);
    if (!travel) {
        return {};
    }
    ++swipes;
    pending = {true, move, {AnchorScreen.x + travel->x, AnchorScreen.y + travel->y}};
    Engine::PointerState pointer;
    pointer.wentDown = true;
    pointer.held = true;
    pointer.position = AnchorScreen;
    return pointer;
}

Engine::PointerState AutoplayBot::Release() {
    pending.active = false;
    Engine::PointerState pointer;
    pointer.wentUp = true;
    pointer.position = pending.upScreen;
    return pointer;
}

}  // namespace Bot
