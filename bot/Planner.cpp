#include "bot/Planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Bot {

bool TrackModel::HasGroundAt(float z) const {
    if (hasEndWall && z >= finishGroundZ) {
        return true;
    }
    for (const Ground& piece : ground) {
        if (z >= piece.zMin && z <= piece.zMax) {
            return true;
        }
    }
    return false;
}

namespace {

constexpr float LaneEdge = 2.0f;
constexpr float StepWidth = 2.0f;
// Jumps tried, lowest first for a gap (it lands soonest) and highest first over obstacles.
constexpr float GapJumps[] = {14.0f, 22.0f, 35.0f};
constexpr float ObstacleJumps[] = {35.0f, 22.0f, 14.0f};

// How far back from a death moves are tried: every frame close to it, sparser further back.
constexpr int BackOffsets[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 19, 22,  25,  28,
                               32, 36, 40, 45, 50, 56, 63, 70, 78, 86, 95, 105, 115, 125, 140};

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t StateKey(const BallModel& b, int frame, int nextEarliest) {
    uint64_t h = Mix(static_cast<uint64_t>(frame), static_cast<uint64_t>(nextEarliest));
    h = Mix(h, Bits(b.position.x));
    h = Mix(h, Bits(b.position.y));
    h = Mix(h, Bits(b.verticalSpeed));
    h = Mix(h, b.stepping ? (Bits(b.stepElapsed) | (Bits(b.stepToX) << 32)) : 7u);
    return h == 0 ? 1 : h;
}

float SlideX(const TrackModel::Slide& slide) {
    float f = EasyType::MatchedLerpType(slide.curve, slide.elapsed / slide.legSeconds);
    return slide.fromX + (slide.toX - slide.fromX) * Engine::Math::Clamp01(f);
}

// The step's x for its time so far, as the ball computes it.
float StepX(const BallModel& b) {
    return b.stepFromX + (b.stepToX - b.stepFromX) * std::min(1.0f, b.stepElapsed / b.turnTime);
}

// Clamped while still a float: a tiny frame time makes the count infinite, which no int holds.
int FramesWithin(float frames, int horizonFrames) {
    if (!(frames > 0.0f)) {
        return 0;
    }
    if (frames >= static_cast<float>(horizonFrames)) {
        return horizonFrames;
    }
    return static_cast<int>(frames);
}

}  // namespace

int Planner::HorizonFor(const TrackModel& model, const BallModel& ball, const PlannerSettings& planSettings) const {
    float perFrame = ball.forwardSpeed * planSettings.frameTime;
    if (!(perFrame > 0.0f)) {
        return 0;
    }
    if (model.hasEndWall) {
        // A little past the wall's face: the forward probe meets it before the ball gets there.
        float frames = (model.endWallZ - ball.position.z) / perFrame + 2.0f;
        return FramesWithin(std::ceil(frames), planSettings.horizonFrames);
    }
    // Short of the end of what is laid, where the model knows no ground.
    float frames = (model.knownEndZ - ball.position.z) / perFrame - 1.0f;
    return FramesWithin(std::floor(frames), planSettings.horizonFrames);
}

void Planner::Prepare(const TrackModel& model, const BallModel& ball, const PlannerSettings& planSettings) {
    track = &model;
    settings = planSettings;
    horizon = HorizonFor(model, ball, planSettings);
    float reachZ = ball.position.z + ball.forwardSpeed * planSettings.frameTime * static_cast<float>(horizon + 2) +
                   ball.LongestProbe() + planSettings.margin;
    boxes.clear();
    offsets.clear();
    size_t row = static_cast<size_t>(horizon) + 1;
    Engine::Vec3 grow{planSettings.margin, planSettings.margin, planSettings.margin};
    for (const TrackModel::Obstacle& obstacle : model.obstacles) {
        Engine::Vec3 min = obstacle.box.Min();
        Engine::Vec3 max = obstacle.box.Max();
        if (max.z < ball.position.z - 1.5f || min.z > reachZ) {
            continue;
        }
        size_t first = offsets.size();
        offsets.resize(first + row, 0.0f);
        if (obstacle.undecided) {
            // Either neighbouring lane may come next frame: cover the whole reach of a slide.
            float x = obstacle.box.center.x;
            min.x += std::max(-LaneEdge, x - StepWidth) - x;
            max.x += std::min(LaneEdge, x + StepWidth) - x;
        } else if (obstacle.sliding && obstacle.slide.legSeconds > 0.0f) {
            // The obstacle's sequence: one update a frame, a new leg once a leg's time is used.
            TrackModel::Slide slide = obstacle.slide;
            if (planSettings.slidesLookLinear) {
                slide.curve = LerpType::Liner;
            }
            float startX = SlideX(slide);
            for (size_t k = 1; k < row; ++k) {
                if (slide.elapsed >= slide.legSeconds) {
                    std::swap(slide.fromX, slide.toX);
                    slide.elapsed = 0.0f;
                }
                slide.elapsed += planSettings.frameTime;
                offsets[first + k] = SlideX(slide) - startX;
            }
        }
        boxes.push_back(Engine::Bounds::FromMinMax(min - grow, max + grow));
    }
    size_t depthRows = static_cast<size_t>(std::max(0, planSettings.maxMoves)) + 1;
    if (trajectories.size() < depthRows) {
        trajectories.resize(depthRows);
    }
    for (auto& trajectory : trajectories) {
        trajectory.resize(row + 1);
    }
    seen.assign(size_t{1} << 14, 0);
    framesSimulated = 0;
}

bool Planner::ObstacleOnRay(Engine::Vec3 origin, Engine::Vec3 direction, float length, int frame) const {
    size_t row = static_cast<size_t>(horizon) + 1;
    size_t column = static_cast<size_t>(std::clamp(frame, 0, horizon));
    for (size_t i = 0; i < boxes.size(); ++i) {
        Engine::Bounds box = boxes[i];
        if (box.Max().z < origin.z - length || box.Min().z > origin.z + length) {
            continue;
        }
        box.center.x += offsets[i * row + column];
        float distance = box.RayEntryDistance(origin, direction);
        if (distance >= 0.0f && distance <= length) {
            return true;
        }
    }
    return false;
}

bool Planner::SideProbeHits(const BallModel& ball, int frame) const {
    float length = ball.ProbeLength();
    bool toRight = ball.stepToX > ball.stepFromX;
    Engine::Vec3 side = toRight ? Engine::Vec3::Right() : Engine::Vec3::Left();
    Engine::Vec3 diagonal = toRight ? Engine::Vec3{0.7071f, 0.0f, 0.7071f} : Engine::Vec3{-0.7071f, 0.0f, 0.7071f};
    return ObstacleOnRay(ball.position, side, length, frame) || ObstacleOnRay(ball.position, diagonal, length, frame);
}

// One game frame of the ball: the release (if any) and the per-frame step in its update, then
// the side step's resumption. Obstacles stand where the previous frame left them during the
// update; the resumption is checked against both that and this frame's places.
Fate Planner::StepFrame(BallModel& b, int frame, const Move* move) {
    ++framesSimulated;
    bool stepStartedNow = false;
    if (move != nullptr && move->kind != MoveKind::Jump) {
        if (!b.stepping) {
            b.stepping = true;
            b.stepElapsed = 0.0f;
            b.stepFromX = b.stepToX = b.position.x;
            if (move->kind == MoveKind::StepLeft && b.position.x > -LaneEdge) {
                b.stepToX = b.position.x - StepWidth;
            } else if (move->kind == MoveKind::StepRight && b.position.x < LaneEdge) {
                b.stepToX = b.position.x + StepWidth;
            }
            stepStartedNow = true;
            if (b.stepElapsed >= b.turnTime) {
                b.stepping = false;
            } else {
                b.stepElapsed += settings.frameTime;
                b.position.x = StepX(b);
                if (SideProbeHits(b, frame - 1)) {
                    return Fate::HitsObstacle;
                }
            }
        }
    } else if (move != nullptr && b.Grounded()) {
        b.verticalSpeed = std::min(move->jumpVelocity, b.maxJumpVelocity);
    }

    float dt = settings.frameTime;
    if (b.verticalSpeed > b.fallingSpeed) {
        b.verticalSpeed += b.fallingSpeed * dt;
    } else {
        b.verticalSpeed = b.fallingSpeed;
    }
    float y = b.position.y + b.verticalSpeed * dt + 0.5f * b.fallingSpeed * dt * dt;
    b.position.y = y <= 0.0f ? 0.0f : y;
    b.position.z += b.forwardSpeed * dt;
    b.rollDegrees += b.forwardSpeed * 20.0f * dt;
    float length = b.ProbeLength();

    bool obstacleBelow = ObstacleOnRay(b.position, Engine::Vec3::Down(), length, frame - 1);
    if (b.Grounded() && !obstacleBelow && !track->HasGroundAt(b.position.z)) {
        return Fate::Falls;
    }
    if (obstacleBelow || ObstacleOnRay(b.position, Engine::Vec3::Forward(), length, frame - 1)) {
        return Fate::HitsObstacle;
    }
    if (track->hasEndWall && b.position.z + length >= track->endWallZ) {
        return Fate::Passes;
    }

    if (b.stepping && !stepStartedNow) {
        if (b.stepElapsed >= b.turnTime) {
            b.stepping = false;
        } else {
            b.stepElapsed += dt;
            b.position.x = StepX(b);
            if (SideProbeHits(b, frame - 1) || SideProbeHits(b, frame)) {
                return Fate::HitsObstacle;
            }
        }
    }
    return Fate::Survives;
}

Outcome Planner::Simulate(const TrackModel& model, const BallModel& ball, const std::vector<Move>& planned,
                          const PlannerSettings& planSettings) {
    Prepare(model, ball, planSettings);
    BallModel b = ball;
    size_t next = 0;
    for (int frame = 1; frame <= horizon; ++frame) {
        const Move* move = nullptr;
        while (next < planned.size() && planned[next].frame < frame) {
            ++next;
        }
        if (next < planned.size() && planned[next].frame == frame) {
            move = &planned[next];
        }
        Fate fate = StepFrame(b, frame, move);
        if (fate != Fate::Survives) {
            return {fate, frame, b.position};
        }
    }
    return {Fate::Survives, horizon, b.position};
}

bool Planner::SeenBefore(uint64_t key) {
    size_t mask = seen.size() - 1;
    for (size_t i = key & mask, probes = 0; probes < 8; i = (i + 1) & mask, ++probes) {
        if (seen[i] == key) {
            return true;
        }
        if (seen[i] == 0) {
            seen[i] = key;
            return false;
        }
    }
    return false;
}

// From `state` after `frame`, with moves allowed from frame `earliest` on.
bool Planner::Search(const BallModel& state, int frame, int earliest, int depth) {
    std::vector<BallModel>& trajectory = trajectories[static_cast<size_t>(depth)];
    BallModel b = state;
    int death = 0;
    Fate fate = Fate::Survives;
    for (int k = frame + 1; k <= horizon; ++k) {
        trajectory[static_cast<size_t>(k - frame - 1)] = b;
        fate = StepFrame(b, k, nullptr);
        if (fate == Fate::Passes) {
            return true;
        }
        if (fate != Fate::Survives) {
            death = k;
            break;
        }
    }
    // Still in the air where the known track ends, the landing is not known to be safe: such a
    // plan is taken only when no plan that comes down in sight exists.
    if (death == 0) {
        return b.Grounded() || acceptAirborne;
    }
    if (depth == 0) {
        lastDeath = {fate, death, b.position};
    }
    if (depth >= settings.maxMoves) {
        return false;
    }
    // Before a gap, jumps at every moment first; before an obstacle, steps first: a jump
    // there is the answer only when no step will do.
    bool fell = fate == Fate::Falls;
    for (int pass = 0; pass < 2; ++pass) {
        bool jumps = (pass == 0) == fell;
        for (int back : BackOffsets) {
            int at = death - back;
            if (at < earliest || at <= frame) {
                break;
            }
            const BallModel& before = trajectory[static_cast<size_t>(at - frame - 1)];
            Move candidates[3];
            int count = 0;
            if (jumps && before.Grounded()) {
                for (float speed : fell ? GapJumps : ObstacleJumps) {
                    candidates[count++] = {at, MoveKind::Jump, speed};
                }
            }
            if (!jumps && !before.stepping) {
                if (before.position.x > -LaneEdge + 0.01f) {
                    candidates[count++] = {at, MoveKind::StepLeft, 0.0f};
                }
                if (before.position.x < LaneEdge - 0.01f) {
                    candidates[count++] = {at, MoveKind::StepRight, 0.0f};
                }
            }
            for (int i = 0; i < count; ++i) {
                if (framesSimulated >= settings.budgetFrames) {
                    return false;
                }
                BallModel next = before;
                Fate after = StepFrame(next, at, &candidates[i]);
                if (after == Fate::Passes) {
                    moves.push_back(candidates[i]);
                    return true;
                }
                if (after != Fate::Survives || SeenBefore(StateKey(next, at, at + 2))) {
                    continue;
                }
                moves.push_back(candidates[i]);
                // A swipe takes two frames: the next press comes after this release.
                if (Search(next, at, at + 2, depth + 1)) {
                    return true;
                }
                moves.pop_back();
            }
        }
    }
    return false;
}

Plan Planner::Find(const TrackModel& model, const BallModel& ball, const PlannerSettings& planSettings) {
    Prepare(model, ball, planSettings);
    moves.clear();
    lastDeath = {Fate::Survives, horizon, ball.position};
    Plan plan;
    // Fewest moves first: one swipe that does it beats a late one that needs rescuing.
    // The first pass, on a quarter of the budget, looks only for plans that come down in sight.
    for (int pass = 0; pass < 2 && !plan.found && framesSimulated < planSettings.budgetFrames; ++pass) {
        acceptAirborne = pass == 1;
        settings.budgetFrames = pass == 0 ? planSettings.budgetFrames / 4 : planSettings.budgetFrames;
        for (int most = 0; most <= planSettings.maxMoves && !plan.found; ++most) {
            settings.maxMoves = most;
            moves.clear();
            std::fill(seen.begin(), seen.end(), 0);
            plan.found = Search(ball, 0, std::max(1, planSettings.firstMoveFrame), 0);
            if (framesSimulated >= planSettings.budgetFrames) {
                break;
            }
        }
    }
    plan.moves = moves;
    plan.idle = lastDeath;
    return plan;
}

}  // namespace Bot
