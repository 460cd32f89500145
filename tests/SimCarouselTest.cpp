/*
 * Runs the simulator on the character selection scene, feeds it scripted pointer moves and button
 * presses, and checks the report of where the row came to rest. The report describes the state at
 * the end of the run, so a script that leaves the scene also loses the carousel from it. One test
 * prepares a stored wallet first, and the last runs the game scene for contrast.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "screens/CharacterManager.h"
#include "services/CoinManager.h"
#include "tests/SimTestSupport.h"
#include "tests/TestSupport.h"

namespace {

SimReport SimulateCarousel(const char* script, uint64_t frames, std::vector<std::string>* lines = nullptr) {
    SimOptions options;
    options.scene = SceneNames::Character;
    options.seed = 3;
    options.frames = frames;
    return SimulateWithScript(options, script, lines);
}

TEST(SimCarouselTest, TheSummaryShowsTheRowTheCentredCharacterItsButtonsAndTheSelection) {
    SimReport report = SimulateCarousel("", 10);
    ASSERT_TRUE(report.hasCarousel);
    ASSERT_TRUE(report.hasCentredCharacter);
    EXPECT_EQ(report.centredCharacter, 0);
    ASSERT_GE(report.row.size(), 8u);
    EXPECT_EQ(report.row[0].name, "PEARL");
    EXPECT_FLOAT_EQ(report.row[0].position.z, 2.0f);
    // The centred character is enlarged and its neighbour is not, which is how the report shows
    // who stands in front.
    EXPECT_FLOAT_EQ(report.row[0].scale, 1.5f);
    EXPECT_TRUE(report.row[0].unlocked);
    EXPECT_FLOAT_EQ(report.row[1].scale, 1.0f);
    EXPECT_FALSE(report.row[2].unlocked);
    EXPECT_TRUE(report.priceShown);
    EXPECT_EQ(report.price, "Selected") << "the first character is free and the one chosen";
    EXPECT_EQ(report.carouselButtons, (std::vector<std::string>{"SelectButton", "BackButton"}));
    ASSERT_TRUE(report.hasSelectedCharacter);
    EXPECT_EQ(report.selectedCharacter, 0);
    const std::string json = report.ToJson();
    for (const char* key : {"\"centredCharacter\": 0", "\"row\": [{\"name\": \"PEARL\"", "\"carouselPrice\": \"Selected\"",
                            "\"carouselButtons\": [\"SelectButton\", \"BackButton\"]", "\"selectedCharacter\": 0"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(json.find(key), std::string::npos) << json;
    }
}

TEST(SimCarouselTest, APointerScriptDragsTheRow) {
    // A finger from right to left across two spacings of the scene's row.
    SimReport report = SimulateCarousel("5 down 700 1150\n6 held 605 1150\n7 held 510 1150\n8 held 320 1150\n9 up 320 1150\n", 60);
    ASSERT_TRUE(report.hasCarousel);
    // The finger travels 700 - 320 = 380 pixels, two spacings of 190, so the row moves from
    // character 0 to character 2.
    EXPECT_EQ(report.centredCharacter, 2);
    EXPECT_NEAR(report.row[2].position.x, 0.0f, 1e-4f);
    EXPECT_TRUE(report.priceShown);
    EXPECT_EQ(report.price, "60");
    EXPECT_EQ(report.carouselButtons, std::vector<std::string>{"BackButton"}) << "locked, and no coins to unlock it";
    ASSERT_FALSE(report.sounds.empty());
    EXPECT_EQ(report.sounds[0].sound, "tick");
    // Frame 9 is the release; no sound is reported for the frames of the drag itself.
    EXPECT_EQ(report.sounds[0].frame, 9u);
}

TEST(SimCarouselTest, PressLinesPressTheCarouselsShownButtonsAndSelectGoesBackToTheGame) {
    std::vector<std::string> lines;
    // This drag covers 700 - 510 = 190 pixels, one spacing, and so centres character 1. That one
    // is free, which is why Unlock is not shown and leaves the single log line, while Select
    // works.
    SimReport report = SimulateCarousel("5 down 700 1150\n6 held 510 1150\n7 up 510 1150\n"
                                        "40 press UnlockButton\n41 press SelectButton\n",
                                        45, &lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("UnlockButton is not shown"), std::string::npos) << lines[0];
    EXPECT_EQ(report.selectedCharacter, 1);
    ASSERT_EQ(report.sceneLoads.size(), 2u);
    EXPECT_EQ(report.sceneLoads[1].frame, 41u);
    EXPECT_EQ(report.sceneLoads[1].scene, "Gameplay");
    // Select loaded the game scene at frame 41 and the run goes on to frame 45, so the final state
    // has no carousel.
    EXPECT_FALSE(report.hasCarousel);
}

// A second flick during the first one's glide, then Unlock: what it buys is what stands at the
// centre, and the row rests exactly on it.
TEST(SimCarouselTest, AFlickDuringAGlideRestsOnTheCharacterThatUnlockBuys) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    {
        // The inner scope closes the store before the simulation opens the same folder. The coins
        // have to be there beforehand, or Unlock would not be offered.
        Engine::KeyValueStore store(folder.File("store.sqlite"));
        store.SetInt(ZarvoGames::CoinManager::PPK_COINS, 2000);
        store.SetInt(CharacterManager::Selected_Character_Key, 9);
    }
    SimOptions options;
    options.scene = SceneNames::Character;
    options.frames = 120;
    options.dataFolder = folder.Path();
    // The second finger goes down at frame 11, four frames after the first release, while the row
    // is still gliding. Unlock waits until frame 100 so that the row has come to rest.
    options.input = *InputScript::FromText("5 down 540 1000\n6 held 390 1000\n7 up 390 1000\n"
                                           "11 down 540 1000\n12 held 515 1000\n13 up 515 1000\n"
                                           "100 press UnlockButton\n");
    SimReport report = RunSimulation(options);
    ASSERT_TRUE(report.hasCentredCharacter);
    const size_t centred = static_cast<size_t>(report.centredCharacter);
    // Guards the indexing below; a negative index would have turned into a huge unsigned number
    // and fail here too.
    ASSERT_LT(centred, report.row.size());
    // Compared exactly, without a tolerance: a row that stops just short of the character is a
    // failure.
    EXPECT_EQ(report.row[centred].position.x, 0.0f);
    for (size_t i = 0; i < report.row.size(); ++i) {
        if (i == centred) {
            continue;
        }
        SCOPED_TRACE(report.row[i].name);
        EXPECT_GT(std::fabs(report.row[i].position.x), 1.0f) << "no other character is nearer the centre";
        EXPECT_EQ(report.row[i].unlocked, i < 2) << "only the two free ones and the centred one are the player's";
    }
    EXPECT_TRUE(report.row[centred].unlocked);
}

TEST(SimCarouselTest, TheGameSceneHasNoCarouselButShowsTheSelection) {
    TempFolder folder;
    SimOptions options;
    options.frames = 5;
    options.dataFolder = folder.Path();
    SimReport game = RunSimulation(options);
    EXPECT_FALSE(game.hasCarousel);
    EXPECT_TRUE(game.row.empty());
    EXPECT_TRUE(game.carouselButtons.empty());
    EXPECT_TRUE(game.hasSelectedCharacter);
    // The value is null because 0 would name a real character, the first in the row.
    EXPECT_NE(game.ToJson().find("\"centredCharacter\": null"), std::string::npos);
}

}  // namespace
