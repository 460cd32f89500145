/*
 * Drives the run controller through whole runs on the headless backend and checks the announced
 * states, the level kept in the store, the reload after a passed level and the picture for the
 * game over panel. Most tests prepare the store, load the scene, run one frame so that the level
 * is read, and then call the controller directly. The current level is static and outlives a scene
 * load, so tests that loop over cases reset the statics before each load. The screenshot tests
 * swap the capture service or the file on disk and then ask for the texture.
 */
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "engine/DataFolder.h"
#include "engine/KeyValueStore.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PlatformServices.h"
#include "services/ShareManager.h"
#include "tests/DeferredCapture.h"
#include "tests/NativeOnly.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/GameplayTestSupport.h"
#include "track/EndPlatformController.h"

namespace {

using GameFlowTest = GameplayTest;

TEST_F(GameFlowTest, OnlyChangesAreAnnouncedStartingWithTheFirstFramePrepare) {
    Load();
    EXPECT_TRUE(announced.empty());
    Frames(1);
    // The load itself announces nothing; the first frame does.
    EXPECT_EQ(announced, (std::vector<GameState>{GameState::Prepare}));
    Manager().PlayingGame();
    // The run is already playing here, so this call must add nothing to the list, and neither must
    // the second of the two pauses below.
    Manager().UnPauseGame();
    Manager().PauseGame();
    Manager().PauseGame();
    Manager().UnPauseGame();
    Manager().Revive();
    // Taking the offer leads from Revive back to Playing, which is the last Playing entry before
    // GameOver in the list below.
    Manager().SetContinueGame();
    EXPECT_TRUE(Manager().IsRevived());
    Manager().GameOver();
    EXPECT_EQ(announced, (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::Pause,
                                                 GameState::Playing, GameState::Revive, GameState::Playing,
                                                 GameState::GameOver}));
    EXPECT_TRUE(GameManager::IsRestart());
}

TEST_F(GameFlowTest, LevelComesFromTheStoreOrTheTestingLevel) {
    struct Case {
        int stored;  // 0: no key
        int testingLevel;
        int expectedLevel;
        int expectedStored;
    };
    // The testing level wins over the store but is not written to it: 6 stored with 9 for testing
    // plays 9 and keeps 6. A missing key is written as 1 even when a testing level is played, as
    // in the last case.
    const Case cases[] = {{0, 0, 1, 1}, {6, 0, 6, 6}, {6, 9, 9, 6}, {0, 4, 4, 1}};
    for (const Case& c : cases) {
        // Without both resets the level and the stored progress of one case would leak into the
        // next, and a case without a key would find one.
        ResetGameStatics();
        Runtime().Store().DeleteAll();
        if (c.stored != 0) {
            Runtime().Store().SetInt("MaxPassedLevel", c.stored);
        }
        Load([&](GameManager& manager) { manager.testingLevel = c.testingLevel; });
        Frames(1);
        EXPECT_EQ(GameManager::CurrentLevel(), c.expectedLevel) << c.stored << "/" << c.testingLevel;
        EXPECT_EQ(Runtime().Store().GetInt("MaxPassedLevel", -1), c.expectedStored);
    }
}

// A stored level no band covers used to leave the ball at speed 0 for ever.
TEST_F(GameFlowTest, AStoredLevelOutsideEveryBandIsPlayedAsOneTheBandsCover) {
    struct Case {
        int stored;
        int expectedLevel;
        size_t expectedLines;
    };
    // Here 0 is really written to the store, unlike the table above, where it means no key. Levels
    // below 1 are played as 1 and logged; the two at the top of the int range are valid and pass
    // silently.
    const Case cases[] = {{0, 1, 1}, {-7, 1, 1}, {INT_MIN, 1, 1}, {INT_MAX - 1, INT_MAX - 1, 0}, {INT_MAX, INT_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetGameStatics();
        Runtime().Store().SetInt("MaxPassedLevel", c.stored);
        std::vector<std::string> lines;
        Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        Load();
        Frames(1);
        EXPECT_EQ(GameManager::CurrentLevel(), c.expectedLevel);
        // A positive speed and platform count show that a band was found for the level, not just
        // that the number was corrected.
        EXPECT_GT(Ball().MovingSpeed(), 0.0f);
        EXPECT_GT(Manager().CurrentLevelData().MaxPlatformNumber, 0);
        Manager().PlayingGame();
        Manager().GameOver();
        EXPECT_EQ(GameManager::CurrentLevel(), c.expectedLevel) << "a game over reads the store the same way";
        // The store is read twice, at the start and at the game over, and each read of a bad level
        // logs once: -7 gives two lines, INT_MAX none.
        EXPECT_EQ(lines.size(), 2 * c.expectedLines);
    }
}

TEST_F(GameFlowTest, PlayingOnFromTheLevelBeforeTheLimitReachesTheLimitAndStaysThere) {
    Runtime().Store().SetInt("MaxPassedLevel", INT_MAX - 1);
    // The scene's bands, cleared of what could end the run during the fade.
    Load([](GameManager& manager) {
        for (LevelData& band : manager.levelsData) {
            band.ObstacleData.ObstacleFrequency = 0.0f;
            band.PlatformSpaceData.SpacingPlatformFrequency = 0.0f;
        }
    });
    Frames(1);
    Manager().PlayingGame();
    Manager().PassLevel();
    EXPECT_EQ(GameManager::CurrentLevel(), INT_MAX);
    uint64_t loads = Runtime().SceneLoadCount();
    // Waits for the load counter instead of a fixed number of frames, and gives up after 120 so
    // that a reload that fails to come ends in a failed check and not in a hang.
    for (int frame = 0; frame < 120 && Runtime().SceneLoadCount() == loads; ++frame) {
        Frames(1);  // the fade, then the reload
    }
    Frames(1);  // the new scene's first frame, which plays at once
    ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_EQ(GameManager::CurrentLevel(), INT_MAX);
    EXPECT_GT(Ball().MovingSpeed(), 0.0f);
    // INT_MAX + 1 would overflow a signed int, which is undefined behaviour, so passing the limit
    // has to leave the level alone.
    Manager().PassLevel();
    EXPECT_EQ(GameManager::CurrentLevel(), INT_MAX);
}

TEST_F(GameFlowTest, GameOverReturnsToTheCheckpointAndTheReloadPlaysAtOnce) {
    Runtime().Store().SetInt("MaxPassedLevel", 3);
    Load([](GameManager& manager) { manager.testingLevel = 0; });
    Frames(1);
    Manager().PlayingGame();
    Manager().PassLevel();  // level 3 is a checkpoint above nothing stored higher: kept at 3
    EXPECT_EQ(GameManager::CurrentLevel(), 4);
    Frames(90);  // the fade, then the reload
    ASSERT_EQ(Runtime().ActiveScene().Name(), "Gameplay");
    // No PlayingGame call was made after the reload: a run that goes on to the next level skips
    // the Prepare state.
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_EQ(GameManager::CurrentLevel(), 4);
    // Level 4 was reached but not stored, so the game over goes back to the stored checkpoint: 4
    // becomes 3.
    Manager().GameOver();
    EXPECT_EQ(GameManager::CurrentLevel(), 3);
    EXPECT_FALSE(Manager().IsRevived());
}

TEST_F(GameFlowTest, PassLevelStoresOnlyCheckpointsAboveTheStoredProgress) {
    struct Case {
        int stored;
        int level;
        int testingLevel;
        int expectedStored;
    };
    // Checkpoints of the scene: 3, 6, 11, ...
    const Case cases[] = {{1, 3, 0, 3}, {1, 4, 0, 1}, {6, 3, 0, 6}, {3, 6, 0, 6}, {1, 3, 3, 1}};
    for (const Case& c : cases) {
        ResetGameStatics();
        Runtime().Store().SetInt("MaxPassedLevel", c.stored);
        Load([&](GameManager& manager) { manager.testingLevel = c.testingLevel; });
        if (c.testingLevel == 0) {
            // Start on the case's level through the stored progress, then put progress back.
            Runtime().Store().SetInt("MaxPassedLevel", c.level);
        }
        // The level is taken from the store in this frame, not during the load. That is why the
        // store can be changed after Load, and why it may be put back once this frame has run.
        Frames(1);
        Runtime().Store().SetInt("MaxPassedLevel", c.stored);
        ASSERT_EQ(GameManager::CurrentLevel(), c.level);
        Manager().PlayingGame();
        Manager().PassLevel();
        EXPECT_EQ(Runtime().Store().GetInt("MaxPassedLevel", -1), c.expectedStored)
            << "stored " << c.stored << " level " << c.level;
        EXPECT_EQ(GameManager::CurrentLevel(), c.level + 1);
    }
}

TEST_F(GameFlowTest, TheLevelTextRisesAndTheSceneReloadsAfterTheFade) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(10, 0.0f)}; });
    Frames(1);
    Manager().CreateNextPlatform();  // the last platform, and the finish behind it
    Manager().PlayingGame();
    auto* text = Manager().endPlatformControl->nextLevelText;
    // Copied before the pass, because the check below measures the rise from here.
    Engine::Vec3 start = text->Owner().Position();
    Manager().PassLevel();
    // 55 frames are about 0.92 s: the text has risen its 10 units and the first scene is still
    // loaded. Ten more make about 1.08 s, and the reload has come. The text belongs to the first
    // scene, so its position is read before those last frames.
    Frames(55);
    EXPECT_NEAR(text->Owner().Position().y - start.y, 10.0f, 1e-4f);
    EXPECT_EQ(Runtime().SceneLoadCount(), 1u);
    Frames(10);
    EXPECT_EQ(Runtime().SceneLoadCount(), 2u);
}

TEST_F(GameFlowTest, ASecondRunControllerReplacesTheFirstAtOnce) {
    Load();
    GameManager* first = GameManager::Instance();
    Engine::GameObject& firstObject = first->Owner();
    // No frame runs between this line and the checks, so the replacement has to happen while the
    // component is being added.
    auto& second = Runtime().ActiveScene().CreateObject("Second").AddComponent<GameManager>();
    EXPECT_TRUE(firstObject.IsDestroyed());
    EXPECT_EQ(GameManager::Instance(), &second);
}

TEST_F(GameFlowTest, MissingScreenshotGivesAnEmptyScreenSizedTexture) {
    Load();
    // No shot was taken in this test. The panel still gets a texture to draw, not null.
    auto texture = Manager().LoadedScrenshot();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, Engine::Screen::Width());
    EXPECT_EQ(texture->height, Engine::Screen::Height());
}

TEST_F(GameFlowTest, TheGameOverPanelFinishesAShotStillBeingWrittenBeforeItReadsIt) {
    Load();
    // Replaced before the shot is taken, so that the shot goes to this capture. The 8 by 6 size
    // below must then come from the shot, because the fallback for a missing one has the size of
    // the screen.
    Runtime().Platform().screenCapture.Replace(std::make_unique<DeferredCapture>());
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    auto texture = Manager().LoadedScrenshot();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->height, 6);
}

// Holds the shot's pixels as a GPU backend does and writes the file only when told to.
class HoldingCapture final : public Engine::ScreenCapture {
public:
    // Keeps the path and a 4 by 2 texture of 4 * 2 * 4 = 32 bytes, and leaves the disk alone.
    void CaptureToFile(const std::string& pngPath) override {
        path = pngPath;
        pixels = std::make_shared<Engine::Texture>();
        pixels->width = 4;
        pixels->height = 2;
        pixels->rgba.assign(4 * 2 * 4, 90);
    }
    // Counts the calls, which tells a test whether the game asked to wait for the file.
    void FinishWrites() override { ++finishes; }
    // Answers for the path of the latest capture; another path, or a call before the first
    // capture, gives null.
    std::shared_ptr<const Engine::Texture> HeldPixels(const std::string& pngPath) override {
        return pngPath == path ? pixels : nullptr;
    }

    std::string path;
    std::shared_ptr<Engine::Texture> pixels;
    int finishes = 0;
};

TEST_F(GameFlowTest, TheGameOverPanelShowsTheHeldPixelsOfTheShotWithoutWaitingForItsFile) {
    Load();
    auto capture = std::make_unique<HoldingCapture>();
    // Taken before the move below hands the object to the runtime, so the test can still look at
    // it there.
    HoldingCapture& holding = *capture;
    Runtime().Platform().screenCapture.Replace(std::move(capture));
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    auto texture = Manager().LoadedScrenshot();
    // Compares the pointers, so the panel must be given the held texture itself and not a copy
    // with the same pixels.
    EXPECT_EQ(texture, holding.pixels);
    EXPECT_EQ(holding.finishes, 0);
    EXPECT_FALSE(std::filesystem::exists(holding.path));
}

// When the game could not write its own shot (a read-only or full data folder), whatever lies
// under the name is read: a device, a FIFO or a huge file used to take gigabytes or hang.
TEST_F(GameFlowTest, ARefusedScreenshotFileIsTreatedAsAMissingOne) {
    SKIP_UNDER_NODE("FIFOs and file permissions");
    Load();
    // The signature, then a header chunk claiming 4106x55568; its checksum does not matter to
    // the refusal.
    const std::vector<uint8_t> oversized = {0x89, 'P', 'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                            0,    0,   0x10, 0x0a, 0,   0,    0xd9, 0x10, 8, 6, 0, 0,  0,   0,   0,   0};
    struct Case {
        const char* name;
        // A plain function pointer takes lambdas without captures, which is why the oversized
        // bytes are passed as an argument.
        void (*plant)(const std::string& path, const std::vector<uint8_t>& oversized);
    };
    const Case cases[] = {
        {"not a png",
         [](const std::string& path, const std::vector<uint8_t>&) {
             Engine::Testing::WriteBytes(path, {0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F'});
         }},
        {"larger than the bound",
         [](const std::string& path, const std::vector<uint8_t>& bytes) { Engine::Testing::WriteBytes(path, bytes); }},
        {"a link to /dev/zero",
         [](const std::string& path, const std::vector<uint8_t>&) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a FIFO", [](const std::string& path, const std::vector<uint8_t>&) { mkfifo(path.c_str(), 0600); }},
        {"a file of 1.5 GB",
         [](const std::string& path, const std::vector<uint8_t>& bytes) {
             Engine::Testing::WriteBytes(path, bytes);
             // 1536 << 20 is 1610612736 bytes. Where the file system supports sparse files,
             // growing the file this way takes hardly any disk space.
             std::filesystem::resize_file(path, uint64_t{1536} << 20);
         }},
    };
    // A real shot comes first, which proves that the path is the one the game writes to before the
    // cases replace the file there.
    ZarvoGames::ShareManager::Instance()->CreateScreenshot();
    const std::string path = ZarvoGames::ShareManager::Instance()->ScreenshotPath();
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a link or a FIFO itself and does not follow it, so /dev/zero is left alone. The
        // name has to be free, since creating a link or a FIFO fails on an existing one.
        std::filesystem::remove(path);
        c.plant(path, oversized);
        std::vector<std::string> lines;
        Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        auto texture = Manager().LoadedScrenshot();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, Engine::Screen::Width());
        EXPECT_EQ(texture->height, Engine::Screen::Height());
        // The cast comes before the multiplication, so the product of the sides and the four bytes
        // a pixel is computed as size_t and not as int.
        EXPECT_EQ(texture->rgba.size(), static_cast<size_t>(texture->width) * texture->height * 4);
        // Each refusal is reported once, neither silently nor by several layers.
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(GameFlowTest, TheLastLevelDoesNotOverflow) {
    Load([](GameManager& manager) {
        // Starts the run on the last level without writing it to the store, so the pass below is
        // tried right at the edge of the int range.
        manager.testingLevel = INT_MAX;
        manager.levelsData = {PlainBand(4, 0.0f)};
        manager.levelsData[0].MaxLevelNumber = INT_MAX;
    });
    Frames(1);
    Manager().PlayingGame();
    Manager().PassLevel();
    EXPECT_EQ(GameManager::CurrentLevel(), INT_MAX);
}

}  // namespace
