#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "tests/GameplayTestSupport.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"
#include "tests/NativeOnly.h"

namespace {

class PlaythroughTest : public GameplayTest {
protected:
    // True when the ball's centre is within `ahead` of the far edge of the platform under it
    // and the next platform does not start right there: a gap is coming.
    bool GapAhead(float ahead) {
        float z = Ball().Owner().Position().z;
        float half = Manager().PlatformZSize() * 0.5f;
        float currentEnd = -1e9f;
        float nextStart = 1e9f;
        for (PlatformController* platform : Manager().PlatformPool()) {
            if (!platform->Owner().ActiveInHierarchy()) {
                continue;
            }
            float centre = platform->Owner().Position().z;
            if (z >= centre - half && z <= centre + half) {
                currentEnd = centre + half;
            } else if (centre - half > z) {
                nextStart = std::min(nextStart, centre - half);
            }
        }
        return currentEnd - z < ahead && nextStart > currentEnd + 0.01f;
    }

    // True when an obstacle covers lane `laneX` (a ball's width either side counted) anywhere
    // between `fromZ` and `toZ`. A sliding obstacle counts as covering its whole path.
    bool LaneBlocked(float laneX, float fromZ, float toZ) {
        for (ObstacleController* obstacle : Manager().ObstaclePool()) {
            if (!obstacle->Owner().ActiveInHierarchy()) {
                continue;
            }
            Engine::Bounds box = obstacle->Owner().GetComponent<Engine::BoxCollider>()->WorldBounds();
            float reach = obstacle->IsSliding() ? 2.0f : 0.0f;
            bool acrossLane = laneX + 0.5f > box.Min().x - reach && laneX - 0.5f < box.Max().x + reach;
            bool alongTrack = box.Max().z > fromZ && box.Min().z < toZ;
            if (acrossLane && alongTrack) {
                return true;
            }
        }
        return false;
    }

    // What the bot does this frame; it takes two frames for a swipe.
    enum class Move { None, Jump, HighJump, Left, Right };
    Move ChooseMove() {
        Engine::Vec3 ball = Ball().Owner().Position();
        bool grounded = ball.y == 0.0f;
        float speed = Ball().MovingSpeed();
        if (grounded && GapAhead(1.0f)) {
            return Move::Jump;
        }
        if (Ball().IsMovingOnXAxis()) {
            return Move::None;
        }
        float lane = std::round(ball.x);
        // Far enough ahead to finish a side step before the obstacle; a step needs its new lane
        // clear from just behind the ball, where the sideways probes look.
        float stepTime = Ball().TurnTime() + 3.0f / 60.0f;
        if (!LaneBlocked(lane, ball.z, ball.z + speed * stepTime + 1.0f)) {
            return Move::None;
        }
        for (float side : {-2.0f, 2.0f}) {
            float target = lane + side;
            if (target >= -2.0f && target <= 2.0f && !LaneBlocked(target, ball.z - 1.0f, ball.z + speed * 0.6f + 2.0f)) {
                return side < 0.0f ? Move::Left : Move::Right;
            }
        }
        // Boxed in: as high as a swipe goes, as late as still clears it.
        return grounded && LaneBlocked(lane, ball.z, ball.z + 1.5f) ? Move::HighJump : Move::None;
    }
};

// The real first level with its gaps and obstacles, played from the play request to the
// reload of the next level by a bot that steps around obstacles and swipes up before each gap.
TEST_F(PlaythroughTest, ABotStepsAroundObstaclesJumpsGapsAndTheNextLevelStartsAtOnce) {
    // A seed whose first level puts obstacles in the bot's lane as well as gaps.
    Engine::Random::Seed(1);
    Load();
    Frames(1);
    ASSERT_EQ(GameManager::CurrentLevel(), 1);
    Manager().PlayingGame();
    int jumps = 0;
    int steps = 0;
    for (int frame = 0; frame < 60 * 60 && Runtime().SceneLoadCount() == 1; ++frame) {
        Move move = Manager().GetGameState() == GameState::Playing ? ChooseMove() : Move::None;
        switch (move) {
            case Move::Jump:
                Swipe(0.0f, 1.0f, 0.0f, 2.5f);
                ++jumps;
                break;
            case Move::HighJump:
                Swipe(0.0f, 1.0f, 0.0f, 5.0f);
                ++jumps;
                break;
            case Move::Left:
                Swipe(-0.5f, 1.0f, -1.5f, 1.0f);
                ++steps;
                break;
            case Move::Right:
                Swipe(0.5f, 1.0f, 1.5f, 1.0f);
                ++steps;
                break;
            case Move::None:
                Frames(1);
                break;
        }
        if (Runtime().SceneLoadCount() == 1) {
            ASSERT_NE(Ball().GetPlayerState(), PlayerState::Die)
                << "died at x " << Ball().Owner().Position().x << " z " << Ball().Owner().Position().z << " by "
                << Ball().DeathCause();
        }
    }
    EXPECT_EQ(Runtime().SceneLoadCount(), 2u);
    EXPECT_EQ(GameManager::CurrentLevel(), 2);
    EXPECT_TRUE(GameManager::IsRestart());
    EXPECT_GT(steps, 0) << "the first level has obstacles to step around";
    EXPECT_GT(jumps, 0) << "and gaps to jump";
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing) << "a reloaded scene plays at once";
    // The ball's own first frame ran before the run controller's entered Playing.
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
    EXPECT_EQ(announced.back(), GameState::Playing);
    RecordProperty("jumps", jumps);
    RecordProperty("steps", steps);
}

TEST(SimTest, TheRunnerReportsTheRunAsJson) {
    TempFolder folder;
    SimOptions options;
    options.frames = 240;
    options.seed = 3;
    options.pressPlay = true;
    options.dataFolder = folder.Path();
    options.trace = true;
    std::string inputPath = folder.Path() + "/input.txt";
    std::ofstream(inputPath) << "# a side step to the right\n30 down 540 800\n31 up 900 800\n";
    std::optional<InputScript> input = InputScript::FromFile(inputPath);
    ASSERT_TRUE(input.has_value());
    options.input = std::move(*input);
    std::vector<std::string> traceLines;
    SimReport report = RunSimulation(options, [&traceLines](std::string_view line) { traceLines.emplace_back(line); });
    EXPECT_EQ(report.framesRun, 240u);
    ASSERT_GE(report.stateChanges.size(), 2u);
    EXPECT_EQ(report.stateChanges[0].state, GameState::Prepare);
    EXPECT_EQ(report.stateChanges[0].frame, 1u);
    EXPECT_EQ(report.stateChanges[1].state, GameState::Playing);
    EXPECT_EQ(traceLines.size(), 240u);
    EXPECT_NEAR(report.ballPosition.x, 2.0f, 1e-4f);
    std::string json = report.ToJson();
    EXPECT_NE(json.find("\"store\": {\"LaneHintDone\": 1, \"MaxPassedLevel\": 1"), std::string::npos)
        << "the step to the right taught the lane change: " << json;
    EXPECT_NE(json.find("\"currentLevel\": 1"), std::string::npos);

    // The executable prints the same summary.
    SKIP_UNDER_NODE("child processes");
    std::string command = std::string(ROLLWAY_SIM_PATH) + " --frames 5 --data-dir " + folder.Path() + " > " +
                          folder.Path() + "/out.json";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream printed;
    printed << std::ifstream(folder.Path() + "/out.json").rdbuf();
    EXPECT_NE(printed.str().find("\"frames\": 5"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("\"gameState\": \"Prepare\""), std::string::npos);
}

}  // namespace

namespace {

// The summary and the trace agree on when things happened: each frame's line shows the state last
// announced by then (so the play press is in the frame whose line first shows Playing), and a
// reload frame shows the load, not the new scene's defaults.
TEST(SimTest, TheTraceAndTheSummaryTellTheSameStory) {
    struct Case {
        uint64_t seed;
        const char* input;
    };
    const Case cases[] = {
        {9, "30 down 540 800\n31 up 900 800\n100 down 540 800\n103 up 540 1300\n"},
        {33, ""},
        {5, "30 down 540 800\n31 up 900 800\n"},
    };
    int reloadsSeen = 0;
    int gameOversSeen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        TempFolder folder;
        SimOptions options;
        options.frames = 900;
        options.seed = c.seed;
        options.pressPlay = true;
        options.dataFolder = folder.Path();
        std::optional<InputScript> input = InputScript::FromText(c.input);
        ASSERT_TRUE(input.has_value());
        options.input = std::move(*input);
        std::vector<std::string> traceLines;
        SimReport report =
            RunSimulation(options, [&traceLines](std::string_view line) { traceLines.emplace_back(line); });
        ASSERT_EQ(traceLines.size(), 900u);

        std::vector<uint64_t> loadFrames;
        for (const SimReport::SceneLoad& load : report.sceneLoads) {
            if (load.frame > 0) {
                loadFrames.push_back(load.frame);
                EXPECT_EQ(traceLines[load.frame - 1], "frame " + std::to_string(load.frame) + " load " + load.scene);
            }
        }
        reloadsSeen += static_cast<int>(loadFrames.size());
        size_t nextChange = 0;
        const char* announced = nullptr;
        for (uint64_t frame = 1; frame <= traceLines.size(); ++frame) {
            while (nextChange < report.stateChanges.size() && report.stateChanges[nextChange].frame <= frame) {
                announced = GameStateName(report.stateChanges[nextChange].state);
                gameOversSeen += report.stateChanges[nextChange].state == GameState::GameOver;
                ++nextChange;
            }
            if (std::find(loadFrames.begin(), loadFrames.end(), frame) != loadFrames.end()) {
                continue;
            }
            ASSERT_NE(announced, nullptr);
            std::string shown = " game " + std::string(announced) + " ";
            ASSERT_NE(traceLines[frame - 1].find(shown), std::string::npos)
                << "frame " << frame << " should show" << shown << ": " << traceLines[frame - 1];
        }
        if (report.gameState == GameState::GameOver) {
            // The manager's level is then the one the next run starts at, the stored checkpoint.
            auto checkpoint = std::find_if(report.store.begin(), report.store.end(),
                                           [](const auto& entry) { return entry.key == "MaxPassedLevel"; });
            ASSERT_NE(checkpoint, report.store.end());
            EXPECT_EQ(report.currentLevel, checkpoint->intValue);
            EXPECT_TRUE(report.hasLevelPlayed);
        }
    }
    EXPECT_GT(reloadsSeen, 0) << "pick cases that pass a level, so the reload frame is checked";
    EXPECT_GT(gameOversSeen, 0) << "pick cases that end in a game over";
}

}  // namespace
