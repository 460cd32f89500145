#pragma once

#include <cstdint>
#include <vector>

#include "bot/BallModel.h"
#include "bot/TrackModel.h"

namespace Bot {

enum class MoveKind { StepLeft, StepRight, Jump };

// One swipe, named by the frame of its release (the press comes the frame before); the ball
// reads it in that frame. Frames count as in TrackModel: 1 is the next game frame.
struct Move {
    int frame = 0;
    MoveKind kind = MoveKind::Jump;
    float jumpVelocity = 0.0f;  // jumps only: the upward speed the swipe asks for
};

enum class Fate { Survives, Passes, Falls, HitsObstacle };

struct PlannerSettings {
    float frameTime = 1.0f / 60.0f;
    // How far ahead a plan has to hold; cut where the known track ends.
    int horizonFrames = 150;
    // Added around every obstacle, for what the model does not copy exactly.
    float margin = 0.1f;
    // The earliest frame a move may be released in.
    int firstMoveFrame = 1;
    int maxMoves = 4;
    // Frames simulated in one search at most; a search that uses them up has found nothing.
    int budgetFrames = 200000;
    // Sliding obstacles thought of as moving evenly, as an eye judges them.
    bool slidesLookLinear = false;
};

struct Outcome {
    Fate fate = Fate::Survives;
    int frame = 0;  // the frame of a death, or the last frame simulated
    Engine::Vec3 position;

    // The ball lives on, or gets through the finish.
    bool Holds() const { return fate == Fate::Survives || fate == Fate::Passes; }
};

struct Plan {
    bool found = false;
    std::vector<Move> moves;
    // With nothing found: what doing nothing leads to.
    Outcome idle;
};

// Finds swipes that keep the ball alive over the known track: it lets the ball roll until the
// model sees it die, then tries moves before that moment, latest first, and searches on from
// each. Steps and jumps are simulated frame by frame as the ball makes them.
class Planner {
public:
    Plan Find(const TrackModel& track, const BallModel& ball, const PlannerSettings& settings);
    // What the given moves (sorted by frame) lead to.
    Outcome Simulate(const TrackModel& track, const BallModel& ball, const std::vector<Move>& moves,
                     const PlannerSettings& settings);
    int HorizonFor(const TrackModel& track, const BallModel& ball, const PlannerSettings& settings) const;
    int FramesSimulated() const { return framesSimulated; }

private:
    void Prepare(const TrackModel& track, const BallModel& ball, const PlannerSettings& settings);
    Fate StepFrame(BallModel& ball, int frame, const Move* move);
    bool ObstacleOnRay(Engine::Vec3 origin, Engine::Vec3 direction, float length, int frame) const;
    bool SideProbeHits(const BallModel& ball, int frame) const;
    bool Search(const BallModel& state, int frame, int earliest, int depth);
    bool SeenBefore(uint64_t key);

    const TrackModel* track = nullptr;
    PlannerSettings settings;
    int horizon = 0;
    // Per obstacle near the path, its box at frame 0 and its x offset at every frame.
    std::vector<Engine::Bounds> boxes;
    std::vector<float> offsets;  // boxes.size() rows of horizon + 1
    std::vector<std::vector<BallModel>> trajectories;
    std::vector<Move> moves;
    std::vector<uint64_t> seen;
    Outcome lastDeath;
    bool acceptAirborne = true;
    int framesSimulated = 0;
};

}  // namespace Bot
