#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "engine/Log.h"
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
    EXPECT_FLOAT_EQ(report.row[0].scale, 1.5f);
    EXPECT_TRUE(report.row[0].unlocked);
    EXPECT_FLOAT_EQ(report.row[1].scale, 1.0f);
    EXPECT_FALSE(report.row[2].unlocked);
    EXPECT_FALSE(report.priceShown) << "the first character is free";
    EXPECT_EQ(report.carouselButtons, (std::vector<std::string>{"SelectButton", "BackButton"}));
    ASSERT_TRUE(report.hasSelectedCharacter);
    EXPECT_EQ(report.selectedCharacter, 0);
    const std::string json = report.ToJson();
    for (const char* key : {"\"centredCharacter\": 0", "\"row\": [{\"name\": \"PEARL\"", "\"carouselPrice\": null",
                            "\"carouselButtons\": [\"SelectButton\", \"BackButton\"]", "\"selectedCharacter\": 0"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(json.find(key), std::string::npos) << json;
    }
}

TEST(SimCarouselTest, APointerScriptDragsTheRow) {
    // A finger from right to left across two spacings of the scene's row.
    SimReport report = SimulateCarousel("5 down 700 1150\n6 held 605 1150\n7 held 510 1150\n8 held 320 1150\n9 up 320 1150\n", 60);
    ASSERT_TRUE(report.hasCarousel);
    EXPECT_EQ(report.centredCharacter, 2);
    EXPECT_NEAR(report.row[2].position.x, 0.0f, 1e-4f);
    EXPECT_TRUE(report.priceShown);
    EXPECT_EQ(report.price, "60");
    EXPECT_EQ(report.carouselButtons, std::vector<std::string>{"BackButton"}) << "locked, and no coins to unlock it";
    ASSERT_FALSE(report.sounds.empty());
    EXPECT_EQ(report.sounds[0].sound, "tick");
    EXPECT_EQ(report.sounds[0].frame, 9u);
}

TEST(SimCarouselTest, PressLinesPressTheCarouselsShownButtonsAndSelectGoesBackToTheGame) {
    std::vector<std::string> lines;
    SimReport report = SimulateCarousel("5 down 700 1150\n6 held 510 1150\n7 up 510 1150\n"
                                        "40 press UnlockButton\n41 press SelectButton\n",
                                        45, &lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("UnlockButton is not shown"), std::string::npos) << lines[0];
    EXPECT_EQ(report.selectedCharacter, 1);
    ASSERT_EQ(report.sceneLoads.size(), 2u);
    EXPECT_EQ(report.sceneLoads[1].frame, 41u);
    EXPECT_EQ(report.sceneLoads[1].scene, "Gameplay");
    EXPECT_FALSE(report.hasCarousel);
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
    EXPECT_NE(game.ToJson().find("\"centredCharacter\": null"), std::string::npos);
}

}  // namespace
