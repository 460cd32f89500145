/*
 * Plays whole simulated runs with scripted button presses and checks the resulting summary: state
 * changes, panels, sounds, coins, store entries and opened addresses. A press on a button that
 * can't be used does nothing in the game but leaves a log line, so the tests read the lines as
 * well as the report. The scripts name exact frames, which hold only for the seed of the run; a
 * change that shifts the timing of a run means finding those frames again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimAds.h"
#include "app/SimRunner.h"
#include "engine/Log.h"
#include "tests/SimTestSupport.h"
#include "tests/TestSupport.h"

namespace {

SimReport Simulate(const char* script, uint64_t frames, bool pressPlay, std::vector<std::string>* lines = nullptr) {
    SimOptions options;
    options.seed = 9;
    options.frames = frames;
    options.pressPlay = pressPlay;
    return SimulateWithScript(options, script, lines);
}

TEST(SimScreensTest, PressPlayPressesThePlayButtonAndTheSummaryShowsTheRun) {
    SimReport report = Simulate("", 60, true);
    ASSERT_GE(report.stateChanges.size(), 2u);
    EXPECT_EQ(report.stateChanges[1].state, GameState::Playing);
    // The automatic press comes at frame 2, and the button's sound below is expected in the same
    // frame.
    EXPECT_EQ(report.stateChanges[1].frame, 2u);
    ASSERT_TRUE(report.hasScreens);
    EXPECT_FALSE(report.screens.endGameUI);
    EXPECT_TRUE(report.screens.gameplayUI);
    EXPECT_FALSE(report.screens.reviveUI);
    EXPECT_FALSE(report.screens.rewardedCoins);
    EXPECT_EQ(report.screens.levelTxt, "Level: 1");
    EXPECT_EQ(report.screens.coinsTxt, "0");
    EXPECT_EQ(report.screens.dailyRewardText, "Grap");
    ASSERT_FALSE(report.sounds.empty());
    EXPECT_EQ(report.sounds[0].sound, "button");
    EXPECT_EQ(report.sounds[0].frame, 2u);
    EXPECT_FLOAT_EQ(report.sounds[0].volumeScale, 1.0f);
    // The music starts half a second after the press.
    ASSERT_NE(report.music, nullptr);
    EXPECT_STREQ(report.music, "Playing");
    const std::string json = report.ToJson();
    for (const char* key : {"\"panels\"", "\"texts\"", "\"sounds\"", "\"music\"", "\"urlsOpened\"", "\"shares\""}) {
        SCOPED_TRACE(key);
        EXPECT_NE(json.find(key), std::string::npos);
    }
}

TEST(SimScreensTest, PressLinesPressShownButtonsAndReportTheOthers) {
    std::vector<std::string> lines;
    // Lines for the same frame are carried out in the order written: pause is refused because play
    // has not been pressed yet.
    SimReport report = Simulate("2 press pauseBtn\n"       // not shown on the start screen
                           "2 press playBtn\n"
                           "3 press nosuchBtn\n"
                           "10 press pauseBtn\n"
                           "11 press pauseBtn\n"     // hidden once pressed
                           "20 press unPauseBtn\n",
                           40, false, &lines);
    std::vector<GameState> states;
    for (const SimReport::StateChange& change : report.stateChanges) {
        states.push_back(change.state);
    }
    // The resume press at frame 20 is accepted, as it leaves no log line, yet the state has not
    // returned to Playing when the run ends at frame 40.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::Pause}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("frame 2: pauseBtn is not shown"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("frame 3: nosuchBtn is no such button"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("frame 11: pauseBtn is not shown"), std::string::npos) << lines[2];
}

std::vector<GameState> StatesOf(const SimReport& report) {
    std::vector<GameState> states;
    for (const SimReport::StateChange& change : report.stateChanges) {
        states.push_back(change.state);
    }
    return states;
}

// Seed 1 runs into an obstacle at frame 151; the gameplay panel is up for a second after.
TEST(SimScreensTest, PauseAndResumeAfterADeathPressNothingAndTheRunStaysOver) {
    struct Case {
        const char* name;
        const char* ads;  // empty: none load
        const char* script;
        std::vector<GameState> expected;
    };
    // The first case dies with no video to offer and goes straight to GameOver. In the second a
    // video is ready, so the revive offer comes first and Skip at frame 220 turns it down before
    // the pause presses.
    const Case cases[] = {
        {"no video ready", "", "152 press pauseBtn\n160 press pauseBtn\n170 press unPauseBtn\n",
         {GameState::Prepare, GameState::Playing, GameState::GameOver}},
        {"the revive offer turned down", "vidora:load=0,show=30",
         "220 press SkipButton\n225 press pauseBtn\n230 press unPauseBtn\n",
         {GameState::Prepare, GameState::Playing, GameState::Revive, GameState::GameOver}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed is left at its default, on which the frame numbers in the scripts depend.
        SimOptions options;
        options.frames = 900;
        options.pressPlay = true;
        std::string why;
        // An empty string skips the parser and leaves the ad options as they were.
        ASSERT_TRUE(*c.ads == '\0' || ParseSimAds(c.ads, options.ads, why)) << why;
        std::vector<std::string> lines;
        SimReport report = SimulateWithScript(options, c.script, &lines);
        EXPECT_EQ(StatesOf(report), c.expected);
        // Only the case that passes through Revive has four states, so the length of the list
        // tells whether an offer is expected.
        EXPECT_EQ(report.reviveOffers, c.expected.size() == 4 ? 1 : 0);
        int hits = 0;
        for (const SimReport::SoundPlay& play : report.sounds) {
            hits += play.sound == "obstacle" ? 1 : 0;
        }
        // One hit means the run did not start moving again after the death; a resumed run could
        // strike another obstacle.
        EXPECT_EQ(hits, 1);
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            // Both searches are needed: the match is case-sensitive, so pauseBtn is not found
            // inside unPauseBtn.
            EXPECT_TRUE(line.find("pauseBtn is not shown") != std::string::npos ||
                        line.find("unPauseBtn is not shown") != std::string::npos);
        }
        // Without any line the loop above would have checked nothing.
        EXPECT_FALSE(lines.empty());
    }
}

// Seed 1's game-over panel is up from frame 217 (its death's hit-stop included) with the daily
// reward to claim.
TEST(SimScreensTest, TwoPressesOfTheDailyRewardInOneFrameClaimItOnce) {
    SimOptions options;
    options.frames = 700;
    options.pressPlay = true;
    SimReport once = SimulateWithScript(options, "219 press dailyRewardBtn\n");
    std::vector<std::string> lines;
    SimReport twice = SimulateWithScript(options, "219 press dailyRewardBtn\n219 press dailyRewardBtn\n", &lines);
    // A lower bound, because coins picked up during the run may add to the reward. The comparison
    // with the single press below is what rules out a double payment.
    EXPECT_GE(once.coins, 50);
    EXPECT_EQ(twice.coins, once.coins);
    ASSERT_EQ(lines.size(), 1u);
    // The first press disables the button at once, not in the next frame, so the second is refused
    // though the button is still on screen.
    EXPECT_NE(lines[0].find("frame 219: dailyRewardBtn is not interactable"), std::string::npos) << lines[0];
}

// Restart pressed two frames after the claim, before the counting would start: the restarted
// run plays on with the reward in the wallet.
TEST(SimScreensTest, ARestartRightAfterClaimingTheDailyRewardKeepsTheReward) {
    SimOptions options;
    options.frames = 700;
    options.pressPlay = true;
    SimReport report = SimulateWithScript(options, "219 press dailyRewardBtn\n221 press restartBtn\n");
    // The start scene and the restart make two loads, which confirms that the press at frame 221
    // took effect.
    ASSERT_EQ(report.sceneLoads.size(), 2u);
    EXPECT_GE(report.coins, 50);
    bool rewardTimeStored = false;
    for (const SimReport::StoreEntry& entry : report.store) {
        rewardTimeStored = rewardTimeStored || entry.key == "ZARVOGAMES_DAILY_REWARD_TIME";
        if (entry.key == "ZARVO_COINS") {
            // The stored amount has to match the reported one, so the reward is saved and not just
            // held in memory across the restart.
            EXPECT_EQ(entry.intValue, report.coins);
        }
    }
    EXPECT_TRUE(rewardTimeStored);
}

TEST(SimScreensTest, TheSummaryListsSharesAndAddresses) {
    // The settings group slides in over the service buttons before its buttons can be reached.
    std::vector<std::string> lines;
    SimReport report = Simulate("2 press RateButton\n"  // still off the screen
                           "2 press SettingsButton\n"
                           "40 press RateButton\n"
                           "41 press PostButton\n"  // only on the game-over panel
                           "42 press musicOnBtn\n",
                           60, false, &lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("frame 2: RateButton is not shown"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("frame 41: PostButton is not shown"), std::string::npos) << lines[1];
    // Of the two Rate presses only the one at frame 40 goes through, after the settings group has
    // slid in, so exactly one address is opened.
    ASSERT_EQ(report.urlsOpened.size(), 1u);
    EXPECT_NE(report.urlsOpened[0].find("store"), std::string::npos);
    EXPECT_TRUE(report.shares.empty());
    ASSERT_NE(report.music, nullptr);
    // Pressing musicOnBtn switches the music off.
    EXPECT_STREQ(report.music, "Stopped");
}

}  // namespace
