/*
 * Plays a range of levels with the autoplay bot and counts how they end. RunLevelTrials walks the
 * seeds and, within a seed, the levels; PlayTrial resets the game's statics, builds a new headless
 * app, loads the gameplay scene, presses play and steps frames until the level is passed, the ball
 * dies or time runs out. ExplainFall and ExplainHit put a death into words from the bot's last
 * view of the track. The outcome goes into the level's tally and the report's totals, which ToJson
 * writes out.
 */
#include "app/LevelTrials.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/JsonWriter.h"
#include "app/ScreenButtons.h"
#include "bot/AutoplayBot.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "platform/headless/HeadlessApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "engine/AudioClip.h"
#include "flow/GameStatics.h"
#include "services/CoinManager.h"

namespace {

// Longer than any level takes at the slowest band's speed.
constexpr float MaxTrialSeconds = 180.0f;
constexpr float Lanes[] = {-2.0f, 0.0f, 2.0f};

// The three numbers are passed to snprintf whatever the format uses, and spare ones are ignored,
// so a format may hold up to three conversions, each for a double (%.0f for a count). Text beyond
// 199 characters is cut off.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// How far a ball at this speed gets while in the air after the highest jump.
float LongestJump(const Bot::BallModel& ball, float frameTime) {
    // Steps the jump frame by frame, because the count of whole frames decides the distance.
    // fallingSpeed is both the pull added to v and the value v is held at once it gets that low.
    // With a jump velocity of 3.2, fallingSpeed -10 and frames of 0.1, y goes 0.17, 0.24, 0.21,
    // 0.08, 0: five frames, or 4 units at a forward speed of 8.
    float y = 0.0f;
    float v = ball.maxJumpVelocity;
    int frames = 0;
    // The body runs before the test because y starts at 0, which is also the landing condition.
    // The frame cap ends the loop for a ball that would not come down.
    do {
        v = v > ball.fallingSpeed ? v + ball.fallingSpeed * frameTime : ball.fallingSpeed;
        y = std::max(0.0f, y + v * frameTime + 0.5f * ball.fallingSpeed * frameTime * frameTime);
        ++frames;
    } while (y > 0.0f && frames < 100000);
    return static_cast<float>(frames) * ball.forwardSpeed * frameTime;
}

std::string ExplainFall(const Bot::TrackModel& track, const Bot::BallModel& ball, float frameTime) {
    float z = ball.position.z;
    float gapStart = -std::numeric_limits<float>::max();
    float gapEnd = track.hasEndWall ? track.finishGroundZ : std::numeric_limits<float>::max();
    for (const Bot::TrackModel::Ground& piece : track.ground) {
        // Ground that ends no farther than one frame's travel ahead counts as behind the ball, and
        // the farthest such end opens the gap. Of the other pieces, the nearest start beyond z - 1
        // closes it. At z 50, speed 10 and frames of 0.02, the limit is 50.2: a piece ending at 48
        // and the next starting at 53 give a gap of 5.
        if (piece.zMax <= z + ball.forwardSpeed * frameTime) {
            gapStart = std::max(gapStart, piece.zMax);
        } else if (piece.zMin > z - 1.0f) {
            gapEnd = std::min(gapEnd, piece.zMin);
        }
    }
    float gap = gapEnd - gapStart;
    float reach = LongestJump(ball, frameTime);
    if (gap >= reach) {
        return Format("a gap of %.2f units at z %.1f is longer than the highest jump carries the ball (%.2f)", gap,
                      gapStart, reach);
    }
    return Format("fell into a gap of %.2f units at z %.1f, though the highest jump carries %.2f", gap, gapStart, reach);
}

std::string ExplainHit(const Bot::TrackModel& track, const Bot::BallModel& ball) {
    float z = ball.position.z;
    int blocked = 0;
    for (float lane : Lanes) {
        for (const Bot::TrackModel::Obstacle& obstacle : track.obstacles) {
            // An obstacle that slides or is undecided is widened by 2, the distance between lanes,
            // on both sides. A box from x -0.5 to 0.5 standing still covers the middle lane alone;
            // sliding, it covers all three.
            float reach = obstacle.sliding || obstacle.undecided ? 2.0f : 0.0f;
            bool acrossLane = lane + 0.5f > obstacle.box.Min().x - reach && lane - 0.5f < obstacle.box.Max().x + reach;
            bool alongTrack = obstacle.box.Max().z > z - 1.0f && obstacle.box.Min().z < z + 3.0f;
            if (acrossLane && alongTrack) {
                ++blocked;
                // One obstacle is enough for a lane; going on would count the lane again for a
                // second one.
                break;
            }
        }
    }
    return Format("met an obstacle at z %.1f; obstacles cover %.0f of the 3 lanes there", z, blocked);
}

}  // namespace

namespace {

Bot::BotSettings BotSettingsFor(const SimOptions& options) {
    Bot::BotSettings settings;
    settings.strength = options.bot == SimOptions::Bot::Human ? Bot::Strength::Human : Bot::Strength::Perfect;
    settings.human = HumanModelFor(options);
    settings.frameTime = options.frameTime;
    if (options.fairness) {
        // A verdict of unfair is worth a long search.
        settings.budgetFrames = 600000;
    }
    return settings;
}

// One level from a fresh runtime seeded with the trial's seed, as `rollway-sim --seed S
// --press-play` would play it with the level set for testing. `clips` carries the synthesized
// sounds from one runtime to the next; they are the same data either way.
std::optional<LevelTrial> PlayTrial(const SimOptions& options, uint64_t seed, int level,
                                    std::vector<Engine::AudioClip>& clips, const LevelTrialTune& tune,
                                    const std::function<bool()>& stop) {
    LevelTrial trial;
    trial.seed = seed;
    trial.level = level;
    // Comes before the app and scene are built, so that the new runtime does not start from the
    // last trial's statics.
    GameStatics::ResetAll();
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = options.dataFolder;
    settings.seed = seed;
    settings.frameTime = options.frameTime;
    Headless::HeadlessApp app(settings);
    // The clips go in before the scene is loaded. On the first trial the list is empty, and it is
    // filled from the asset store after the load.
    for (const Engine::AudioClip& clip : clips) {
        app.Runtime().AssetStore().AddClip(clip);
    }
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(SceneNames::Gameplay);
    if (clips.empty()) {
        for (const Engine::AudioClip* clip : app.Runtime().AssetStore().Clips()) {
            clips.push_back(*clip);
        }
    }
    // The manager is reached through its instance once the scene is loaded. The tune runs after
    // the level is set, so it may change that too, and both come before the first step.
    GameManager::Instance()->testingLevel = level;
    if (tune) {
        tune(*GameManager::Instance());
    }
    // The wallet reads the stored balance as the scene starts: the trial's coins are counted
    // from the press of play.
    int coinsBefore = 0;

    Bot::BotSettings botSettings = BotSettingsFor(options);
    // Gives the bot a seed of its own for each pairing of seed and level: seed 2 with level 5
    // gives 2000011. The sum is unsigned, so a large seed wraps round.
    botSettings.seed = seed * 1000003u + static_cast<uint64_t>(level);
    Bot::AutoplayBot bot(botSettings);
    // The limit is in game time, not real time: with frames of 0.02 it is 9000 frames.
    uint64_t maxFrames = static_cast<uint64_t>(MaxTrialSeconds / options.frameTime);
    uint64_t frame = 1;
    for (; frame <= maxFrames; ++frame) {
        if (stop && stop()) {
            return std::nullopt;
        }
        // The play button, pressed as the frame begins once the start screen shows it.
        if (GameManager::Instance()->GetGameState() == GameState::Prepare && ScreenButtons::CanPress("playBtn")) {
            ZarvoGames::CoinManager* wallet = ZarvoGames::CoinManager::Instance();
            coinsBefore = wallet != nullptr ? wallet->Coins() : 0;
            ScreenButtons::Press("playBtn");
        }
        app.Step(bot.NextPointer());
        const PlayerController* ball = PlayerController::Instance();
        // Looked at before the death, so a frame that shows both counts as passed.
        if (GameManager::Instance()->GetGameState() == GameState::PassLevel) {
            trial.passed = true;
            break;
        }
        if (ball->GetPlayerState() == PlayerState::Die) {
            trial.cause = ball->DeathCause() != nullptr ? ball->DeathCause() : "unknown";
            // The bot's model supplies the speeds, but its position is replaced by where the ball
            // is after the step, since the explanations search the track around that point.
            Bot::BallModel at = bot.LastBall();
            at.position = ball->Owner().Position();
            trial.reason = trial.cause == "fall" ? ExplainFall(bot.LastTrack(), at, options.frameTime)
                                                 : ExplainHit(bot.LastTrack(), at);
            break;
        }
    }
    // After a timeout the loop leaves frame at maxFrames + 1; after a verdict it is the frame that
    // gave it.
    trial.frames = std::min(frame, maxFrames);
    // An empty cause here means the loop ran out, which is why a death without a cause was named
    // "unknown" above.
    if (!trial.passed && trial.cause.empty()) {
        trial.cause = "timeout";
        trial.reason = "neither passed nor died in three minutes";
    }
    ZarvoGames::CoinManager* wallet = ZarvoGames::CoinManager::Instance();
    trial.coins = wallet != nullptr ? wallet->Coins() - coinsBefore : 0;
    return trial;
}

}  // namespace

LevelTrialsReport RunLevelTrials(const SimOptions& options, const LevelTrialSink& each, const LevelTrialTune& tune,
                                 const std::function<bool()>& stop) {
    auto started = std::chrono::steady_clock::now();
    LevelTrialsReport report;
    std::vector<Engine::AudioClip> clips;
    bool stopped = false;
    for (uint64_t s = 0; s < options.seeds && !stopped; ++s) {
        uint64_t seed = options.seed + s;
        // Counted in 64 bits: the range may end at the last int.
        for (int64_t next = options.firstLevel; next <= options.lastLevel; ++next) {
            int level = static_cast<int>(next);
            // Without a verdict the trial reaches neither the tallies nor the sink, and the flag
            // ends the outer loop as well.
            std::optional<LevelTrial> played = PlayTrial(options, seed, level, clips, tune, stop);
            if (!played) {
                stopped = true;
                break;
            }
            const LevelTrial& trial = *played;
            // A tally only for a level played, so a long range costs nothing before it runs.
            auto index = static_cast<size_t>(next - options.firstLevel);
            // The first seed meets the levels in order, so each new index equals the size of the
            // list. Starting at level 5, level 7 has index 2; later seeds find its tally there.
            if (index == report.levels.size()) {
                report.levels.push_back({level, 0, 0, 0, 0, 0, 0});
            }
            LevelTally& tally = report.levels[index];
            ++tally.trials;
            ++report.trials;
            tally.coins += trial.coins;
            if (trial.passed) {
                ++tally.passed;
                ++report.passed;
            } else {
                // Each comparison adds 0 or 1. A death with another cause, such as "unknown", adds
                // to none of them, so the three counts can come to less than the trials not
                // passed.
                tally.falls += trial.cause == "fall";
                tally.obstacles += trial.cause == "obstacle";
                tally.timeouts += trial.cause == "timeout";
                if (options.fairness) {
                    report.failures.push_back(trial);
                }
            }
            if (each) {
                each(trial);
            }
        }
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::string LevelTrialsReport::ToJson(const SimOptions& options) const {
    JsonWriter json;
    json.BeginObject();
    json.Key("mode").String(options.fairness ? "fairness" : "trials");
    json.Key("bot").String(options.bot == SimOptions::Bot::Human ? "human" : "perfect");
    if (options.bot == SimOptions::Bot::Human) {
        Bot::HumanModel human = HumanModelFor(options);
        json.Key("profile").String(Bot::ProfileName(options.profile));
        // The mean reaction is turned into whole milliseconds, rounded: 0.2346 becomes 235.
        json.Key("reactionMs").UInt(static_cast<uint64_t>(std::lround(human.MeanReaction() * 1000.0f)));
        json.Key("errorRate").Number(human.slipRate);
    }
    json.Key("levels").String(std::to_string(options.firstLevel) + "-" + std::to_string(options.lastLevel));
    json.Key("firstSeed").UInt(options.seed);
    json.Key("seeds").UInt(options.seeds);
    json.Key("trials").Int(trials);
    json.Key("passed").Int(passed);
    json.Key("seconds").Number(seconds, 1);
    json.Key("perLevel").BeginArray();
    for (const LevelTally& tally : levels) {
        json.BeginObject()
            .Key("level").Int(tally.level)
            .Key("trials").Int(tally.trials)
            .Key("passed").Int(tally.passed)
            .Key("coins").Int(tally.coins)
            .Key("falls").Int(tally.falls)
            .Key("obstacles").Int(tally.obstacles)
            .Key("timeouts").Int(tally.timeouts)
            .EndObject();
    }
    json.EndArray();
    // The list of unpassable trials belongs to fairness runs alone. There it is written even when
    // empty, so a reader can tell that no trial failed.
    if (!options.fairness) {
        json.EndObject();
        return json.Finish();
    }
    json.Key("unpassable").BeginArray();
    for (const LevelTrial& trial : failures) {
        json.BeginObject()
            .Key("seed").UInt(trial.seed)
            .Key("level").Int(trial.level)
            .Key("cause").String(trial.cause)
            .Key("reason").String(trial.reason)
            .EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Finish();
}
