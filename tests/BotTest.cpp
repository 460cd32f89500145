#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "bot/AutoplayBot.h"
#include "bot/Planner.h"
#include "tests/GameplayTestSupport.h"
#include "tests/TestSupport.h"

namespace {

using Bot::Fate;
using Bot::MoveKind;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr float Speed = 10.0f;

// An obstacle block as the game's template makes it: 1.6 wide, standing on the ground with
// its top 0.76 above the ball's resting centre, `length` long around z.
Bot::TrackModel::Obstacle Block(float x, float z, float length = 1.0f) {
    Bot::TrackModel::Obstacle obstacle;
    obstacle.box = Engine::Bounds::FromMinMax({x - 0.8f, -0.44f, z - length * 0.5f}, {x + 0.8f, 0.76f, z + length * 0.5f});
    return obstacle;
}

Bot::TrackModel Straight(std::vector<Bot::TrackModel::Ground> ground) {
    Bot::TrackModel track;
    track.ground = std::move(ground);
    for (const auto& piece : track.ground) {
        track.knownEndZ = std::max(track.knownEndZ, piece.zMax);
    }
    return track;
}

Bot::BallModel BallAt(float x) {
    Bot::BallModel ball;
    ball.position = {x, 0.0f, 0.0f};
    ball.verticalSpeed = -50.0f;
    ball.forwardSpeed = Speed;
    ball.turnTime = 0.2f;
    return ball;
}

Bot::PlannerSettings Settings() {
    Bot::PlannerSettings settings;
    settings.frameTime = FrameTime;
    settings.horizonFrames = 600;
    settings.firstMoveFrame = 2;
    return settings;
}

// The frame in which the ball, rolling on at Speed, reaches z.
int FrameAt(float z) { return static_cast<int>(z / (Speed * FrameTime)); }

struct PlanCase {
    const char* name;
    Bot::TrackModel track;
    float ballX;
    // The obvious answer: the kinds of the moves, in order.
    std::vector<MoveKind> kinds;
    // The first move comes no later than this frame (0: there is no move).
    int firstMoveBy;
};

// A sliding obstacle in the right lane's path, moving evenly between x = 2 and x = 0 on legs
// of one second, with `phase` seconds of its current leg already done.
Bot::TrackModel SlidingAhead(float fromX, float toX, float phase) {
    Bot::TrackModel track = Straight({{-3.0f, 100.0f}});
    Bot::TrackModel::Slide slide{fromX, toX, LerpType::Liner, 1.0f, phase};
    float x = fromX + (toX - fromX) * phase;
    Bot::TrackModel::Obstacle obstacle = Block(x, 25.0f);
    obstacle.sliding = true;
    obstacle.slide = slide;
    track.obstacles.push_back(obstacle);
    return track;
}

std::vector<PlanCase> PlanCases() {
    std::vector<PlanCase> cases;
    cases.push_back({"a gap: one jump before its edge", Straight({{-3.0f, 30.0f}, {34.0f, 100.0f}}), 0.0f,
                     {MoveKind::Jump}, FrameAt(30.0f) + 1});
    {
        Bot::TrackModel track = Straight({{-3.0f, 100.0f}});
        track.obstacles.push_back(Block(0.0f, 20.0f));
        cases.push_back({"an obstacle in the middle lane: a step aside", track, 0.0f, {MoveKind::StepLeft},
                         FrameAt(19.5f)});
    }
    {
        // From the left lane there is one side to go to.
        Bot::TrackModel track = Straight({{-3.0f, 100.0f}});
        track.obstacles.push_back(Block(-2.0f, 20.0f));
        cases.push_back({"an obstacle in the left lane: a step right", track, -2.0f, {MoveKind::StepRight},
                         FrameAt(19.5f)});
    }
    {
        Bot::TrackModel track = Straight({{-3.0f, 100.0f}});
        track.obstacles.push_back(Block(2.0f, 20.0f));
        cases.push_back({"an obstacle in another lane: nothing to do", track, 0.0f, {}, 0});
    }
    {
        // Every lane blocked, on a long stretch of ground: over the top.
        Bot::TrackModel track = Straight({{-3.0f, 100.0f}});
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            track.obstacles.push_back(Block(x, 20.0f));
        }
        cases.push_back({"every lane blocked: a jump over the row", track, 0.0f, {MoveKind::Jump}, FrameAt(19.5f)});
    }
    // The ball arrives at the slider about 2.4 s from now. Started 35/60 of a leg into its
    // slide towards the middle, it is back in the middle when the ball gets there; a leg later
    // in its cycle, it is out in the right lane by then.
    cases.push_back({"a slider that will be in the middle lane: a step aside", SlidingAhead(2.0f, 0.0f, 35.0f / 60.0f),
                     0.0f, {MoveKind::StepLeft}, FrameAt(24.5f)});
    cases.push_back({"a slider that will be out of the way: nothing to do", SlidingAhead(0.0f, 2.0f, 35.0f / 60.0f), 0.0f,
                     {}, 0});
    return cases;
}

TEST(BotPlanTest, HandMadeSequencesGetTheObviousAnswer) {
    Bot::Planner planner;
    for (const PlanCase& c : PlanCases()) {
        SCOPED_TRACE(c.name);
        Bot::BallModel ball = BallAt(c.ballX);
        Bot::Plan plan = planner.Find(c.track, ball, Settings());
        ASSERT_TRUE(plan.found);
        std::vector<MoveKind> kinds;
        for (const Bot::Move& move : plan.moves) {
            kinds.push_back(move.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
        if (!plan.moves.empty()) {
            EXPECT_GE(plan.moves.front().frame, 2) << "a press needs a frame before its release";
            EXPECT_LE(plan.moves.front().frame, c.firstMoveBy);
        }
        // The plan holds, and doing nothing would not where a move was needed.
        Bot::Outcome outcome = planner.Simulate(c.track, ball, plan.moves, Settings());
        EXPECT_EQ(outcome.fate, Fate::Survives);
        Bot::Outcome idle = planner.Simulate(c.track, ball, {}, Settings());
        EXPECT_EQ(idle.fate == Fate::Survives, c.kinds.empty());
    }
}

// What the model predicts for the plain cases the ball's own numbers decide.
TEST(BotPlanTest, TheModelDiesWhereTheBallWould) {
    Bot::Planner planner;
    struct Case {
        const char* name;
        Bot::TrackModel track;
        std::vector<Bot::Move> moves;
        Fate fate;
        float deathZ;
    };
    Bot::TrackModel gap = Straight({{-3.0f, 30.0f}, {34.0f, 100.0f}});
    Bot::TrackModel wide = Straight({{-3.0f, 30.0f}, {60.0f, 100.0f}});
    Bot::TrackModel block = Straight({{-3.0f, 100.0f}});
    block.obstacles.push_back(Block(0.0f, 20.0f));
    Bot::TrackModel finish = Straight({{-3.0f, 15.0f}});
    finish.hasEndWall = true;
    finish.finishGroundZ = 15.0f;
    finish.endWallZ = 30.0f;
    const Case cases[] = {
        {"rolling into a gap falls at its edge", gap, {}, Fate::Falls, 30.0f},
        {"rolling into an obstacle meets its face", block, {}, Fate::HitsObstacle, 19.5f - 0.6f},
        // The highest jump carries 1.4 s at 10 units/s, less than a gap of 30.
        {"a jump too short for the gap lands in it", wide, {{FrameAt(29.0f), MoveKind::Jump, 35.0f}}, Fate::Falls, 43.0f},
        {"a jump over the obstacle clears it", block, {{FrameAt(17.0f), MoveKind::Jump, 35.0f}}, Fate::Survives, 0.0f},
        {"landing on the obstacle's top kills", block, {{FrameAt(17.5f), MoveKind::Jump, 7.0f}}, Fate::HitsObstacle, 19.0f},
        {"the end wall passes the level", finish, {}, Fate::Passes, 30.0f - 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bot::Outcome outcome = planner.Simulate(c.track, BallAt(0.0f), c.moves, Settings());
        EXPECT_EQ(outcome.fate, c.fate);
        if (c.fate != Fate::Survives) {
            EXPECT_NEAR(outcome.position.z, c.deathZ, 1.5f);
        }
    }
}

// The bot's dice are its own and the game's are seeded: one seed is one run, swipe for swipe.
TEST(BotRunTest, TheSameSeedGivesTheSameBotRunTwice) {
    for (SimOptions::Bot strength : {SimOptions::Bot::Perfect, SimOptions::Bot::Human}) {
        SCOPED_TRACE(strength == SimOptions::Bot::Human ? "human" : "perfect");
        std::string reports[2];
        for (std::string& json : reports) {
            TempFolder folder;
            SimOptions options;
            options.seed = 4;
            options.frames = 1500;
            options.bot = strength;
            options.reactionMs = 250;
            options.errorRate = 0.2f;
            options.pressPlay = true;
            options.dataFolder = folder.Path();
            SimReport report = RunSimulation(options);
            ASSERT_TRUE(report.hasBot);
            EXPECT_GT(report.bot.swipes, 0);
            json = report.ToJson();
        }
        EXPECT_EQ(reports[0], reports[1]);
    }
}

// On the real first levels the perfect bot swipes its way through, and the summary says so.
TEST(BotRunTest, ThePerfectBotPassesTheFirstLevelsThroughThePointerAlone) {
    TempFolder folder;
    SimOptions options;
    options.seed = 11;
    options.frames = 2400;
    options.bot = SimOptions::Bot::Perfect;
    options.pressPlay = true;
    options.dataFolder = folder.Path();
    SimReport report = RunSimulation(options);
    EXPECT_TRUE(report.bot.deaths.empty()) << report.ToJson();
    ASSERT_GE(report.bot.passedLevels.size(), 3u) << report.ToJson();
    EXPECT_EQ(report.bot.passedLevels[0], 1);
    EXPECT_EQ(report.bot.passedLevels[1], 2);
    EXPECT_GT(report.bot.coinsCollected, 0);
    std::string json = report.ToJson();
    EXPECT_NE(json.find("\"bot\": {\"strength\": \"perfect\", \"levelsPassed\": "), std::string::npos) << json;
}

// A human bot that never reacts in time dies, and the summary names each death's level and
// cause; the runner restarts after every game over as the restart button would.
TEST(BotRunTest, DeathsAreCountedWithTheirLevelAndCause) {
    TempFolder folder;
    SimOptions options;
    options.seed = 3;
    options.frames = 3000;
    options.bot = SimOptions::Bot::Human;
    options.reactionMs = 2000;
    options.errorRate = 1.0f;
    options.pressPlay = true;
    options.dataFolder = folder.Path();
    SimReport report = RunSimulation(options);
    ASSERT_GE(report.bot.deaths.size(), 2u) << report.ToJson();
    for (const SimReport::BotDeath& death : report.bot.deaths) {
        // No checkpoint is reached, so every death is on a level at most one past those passed.
        EXPECT_GE(death.level, 1);
        EXPECT_LE(death.level, 1 + static_cast<int>(report.bot.passedLevels.size()));
        EXPECT_TRUE(death.cause == "fall" || death.cause == "obstacle") << death.cause;
    }
    EXPECT_GE(report.sceneLoads.size(), report.bot.deaths.size()) << "each game over was restarted";
}

using BotSwipeTest = GameplayTest;

// The planner models a jump by the speed it asks for; the ball takes its speed from the
// swipe's length up. Over gaps of every length the bot's swipes must launch the ball at the
// speeds the planner tries (the highest one capped), or its plans are not what the ball does.
TEST_F(BotSwipeTest, TheBotsJumpSwipesLaunchTheBallAtTheSpeedsItPlansWith) {
    LoadBareBand([](LevelData& band) { band.PlatformSpaceData = {3.0f, 12.0f, 1.0f}; });
    Manager().PlayingGame();
    Bot::AutoplayBot bot(Bot::BotSettings{});
    const float gravityStep = 50.0f * FrameTime;
    std::vector<float> launches;
    for (int frame = 0; frame < 900 && Manager().GetGameState() == GameState::Playing; ++frame) {
        Engine::PointerState pointer = bot.NextPointer();
        bool wasGrounded = Ball().Owner().Position().y == 0.0f;
        Frame(pointer);
        if (pointer.wentUp && wasGrounded && Ball().CurrentJumpVelocity() > 0.0f) {
            launches.push_back(Ball().CurrentJumpVelocity() + gravityStep);
        }
    }
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
    ASSERT_FALSE(launches.empty());
    for (float launch : launches) {
        bool planned = false;
        for (float speed : {14.0f, 22.0f, 35.0f}) {
            planned = planned || std::fabs(launch - speed) < 0.05f;
        }
        EXPECT_TRUE(planned) << launch;
    }
}

}  // namespace
