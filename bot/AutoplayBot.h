#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "bot/BallModel.h"
#include "bot/HumanModel.h"
#include "bot/Planner.h"
#include "bot/TrackModel.h"
#include "engine/Input.h"

namespace Bot {

enum class Strength { Perfect, Human };

struct BotSettings {
    Strength strength = Strength::Perfect;
    // Human only: how long a new decision takes to reach the finger and how the swipe
    // scatters around what was meant.
    HumanModel human;
    // The bot's own dice, apart from the game's, so its mistakes do not change the level.
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;
    // Frames one plan may simulate; a fairness check can afford more.
    int budgetFrames = 200000;
};

// Plays the game scene through the pointer alone: before each frame it reads the scene, keeps
// or remakes its plan, and hands back the pointer a finger would give for that frame (a
// swipe is a press on one frame and a release on the next, on the virtual screen).
class AutoplayBot {
public:
    explicit AutoplayBot(const BotSettings& settings);

    Engine::PointerState NextPointer();
    // Whether the last plan it made found a way through what is known of the track.
    bool SeesAWay() const { return seesAWay; }
    int Swipes() const { return swipes; }
    // Swipes that went wrong: slips, and swipes the scatter made read as another move or none.
    int Mistakes() const { return mistakes; }
    // The track and ball as last read, before the frame just run.
    const TrackModel& LastTrack() const { return track; }
    const BallModel& LastBall() const { return ball; }

private:
    struct PendingRelease {
        bool active = false;
        Move move;
        Engine::Vec2 upScreen;
    };

    bool Playing() const;
    void UpdatePlan();
    bool PlanHolds(Outcome& outcome);
    bool HazardInSight(const Outcome& idle) const;
    void TimeTheSwipe(std::vector<Move>& moves, int earliest);
    std::vector<Move> RelativePlan() const;
    PlannerSettings SettingsFor(int firstMoveFrame, bool trueSlides, float margin) const;
    void StartDecision();
    Engine::Vec2 HumanSwipe(Move move, Engine::Vec2 meant);
    Engine::PointerState Press(Move move);
    Engine::PointerState Release();

    BotSettings settings;
    // Drawn afresh for each decision.
    int reactionFrames = 0;
    std::mt19937_64 dice;
    Planner planner;
    TrackModel track;
    BallModel ball;
    // Moves by absolute bot frame (the frame of the release).
    std::vector<Move> plan;
    PendingRelease pending;
    int64_t frame = 0;
    int64_t holdUntil = 0;
    int64_t nextSearch = 0;
    int64_t decisionFrame = -1;
    // The end of the reaction, and the latest moment the swipe could have come and still worked:
    // the time between them is the time left to act.
    int64_t actFrom = 0;
    int64_t deadlineFrame = 0;
    // A swipe was made and the rest of its plan goes on: should the plan fail, the player sees
    // the miss and puts it right, a reaction with no new choice to make.
    bool correcting = false;
    // What the plan was made with, so it is checked the same way.
    bool planTrueSlides = true;
    float planMargin = 0.0f;
    bool seesAWay = true;
    int swipes = 0;
    int mistakes = 0;
};

}  // namespace Bot
