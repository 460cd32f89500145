#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimAds.h"
#include "tests/SimTestSupport.h"

namespace {

SimOptions WithAds(uint64_t frames, std::initializer_list<const char*> networks) {
    SimOptions options;
    options.seed = 3;
    options.frames = frames;
    options.pressPlay = true;
    for (const char* network : networks) {
        std::string why;
        EXPECT_TRUE(ParseSimAds(network, options.ads, why)) << why;
    }
    return options;
}

std::vector<GameState> States(const SimReport& report) {
    std::vector<GameState> states;
    for (const SimReport::StateChange& change : report.stateChanges) {
        states.push_back(change.state);
    }
    return states;
}

// The ball of seed 3 dies at frame 218; the video runs for a minute and a bit from frame 301.
TEST(SimAdsTest, AVideoLongerThanAMinuteRevivesOnceAndPaysNoCoins) {
    SimReport report = SimulateWithScript(WithAds(4010, {"vidora:load=0,show=3700"}), "290 press ReviveButton\n");
    EXPECT_EQ(States(report),
              (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::Revive, GameState::Playing}));
    ASSERT_EQ(report.rewardedOutcomes.size(), 1u);
    EXPECT_EQ(report.rewardedOutcomes[0].outcome, std::string("watched"));
    EXPECT_EQ(report.revives, 1);
    ASSERT_TRUE(report.hasScreens);
    EXPECT_FALSE(report.screens.rewardedCoins);
}

// The third game over brings up an AdMob interstitial for 1000 frames from frame 1769. Under
// it neither the restart line nor a tap where the restart button is reaches the game, and the
// revive lines meet no revive panel; the run restarts once the card has gone.
TEST(SimAdsTest, PressesAndTapsUnderAnAdsCardReachNothing) {
    std::string script;
    for (int frame = 1; frame <= 2900; ++frame) {
        script += std::to_string(frame) + " press restartBtn\n";
    }
    for (int frame = 2274; frame <= 2300; ++frame) {
        script += std::to_string(frame) + " press ReviveButton\n";
    }
    script += "2000 down 540 691\n2003 up 540 691\n";
    std::vector<std::string> lines;
    SimReport report =
        SimulateWithScript(WithAds(3000, {"admob:load=0,show=1000", "vidora:load=never"}), script.c_str(), &lines);
    ASSERT_GE(report.adsShown.size(), 2u);
    EXPECT_EQ(report.adsShown[1].kind, std::string("interstitial"));
    uint64_t cardFrom = report.adsShown[1].frame;
    uint64_t cardTo = cardFrom + 1000;
    bool restartedUnderTheCard = false;
    bool restartedAfter = false;
    for (const SimReport::StateChange& change : report.stateChanges) {
        if (change.state == GameState::Prepare && change.frame > cardFrom) {
            (change.frame <= cardTo ? restartedUnderTheCard : restartedAfter) = true;
        }
    }
    EXPECT_FALSE(restartedUnderTheCard);
    EXPECT_TRUE(restartedAfter);
    auto said = [&lines](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(said("frame 2000: restartBtn is under an ad")) << lines.size();
    EXPECT_TRUE(said("frame 2280: ReviveButton is under an ad"));
    EXPECT_NE(report.gameState, GameState::Revive);
}

}  // namespace
