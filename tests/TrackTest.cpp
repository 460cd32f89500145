/*
 * Exercises laying a level's track, recycling it behind the ball, choosing its level data and
 * ending it at the finish. A test typically changes the GameManager in the callback passed to
 * Load, runs one frame, then reads the manager's pools and counters. Recycling is driven by real
 * collisions with the ObjectReseter trigger, either by placing objects on it or by playing for 600
 * frames. Many expected numbers rest on the default start: nine platforms, three empty and six
 * more, each 6 units long.
 */
#include <algorithm>

#include "tests/GameplayTestSupport.h"
#include "track/EndPlatformController.h"
#include "track/ObjectReseter.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"

namespace {

using TrackTest = GameplayTest;

TEST_F(TrackTest, DefaultsWithTenPlatformsLayTheFinishOnTheSeventhCall) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(10, 0.0f)}; });
    Frames(1);
    GameManager& manager = Manager();
    // Nine of the ten platforms are down after the load: three empty start ones and six more. The
    // count still to lay is therefore 10 - 9 = 1.
    EXPECT_EQ(manager.ActivePlatformCount(), 9);
    EXPECT_EQ(manager.PlatformCount(), 1);
    EXPECT_FALSE(manager.endPlatformControl->Owner().ActiveInHierarchy());
    float length = manager.PlatformZSize();
    EXPECT_FLOAT_EQ(length, 6.0f);
    // The first platform lies half a ball below the ball, the others abut it.
    EXPECT_EQ(manager.PlatformPool()[0]->Owner().Position(), (Engine::Vec3{0.0f, -0.5f, 0.0f}));
    EXPECT_EQ(manager.PlatformPool()[8]->Owner().Position(), (Engine::Vec3{0.0f, -0.5f, 8 * length}));

    // The seventh call lays the tenth platform at 9 * 6 = 54 and, with none left, puts the finish
    // right behind it at 10 * 6 = 60.
    manager.CreateNextPlatform();
    EXPECT_EQ(manager.ActivePlatformCount(), 10);
    EXPECT_TRUE(manager.endPlatformControl->Owner().ActiveInHierarchy());
    EXPECT_EQ(manager.endPlatformControl->Owner().Position(), (Engine::Vec3{0.0f, -0.5f, 10 * length}));
    EXPECT_EQ(manager.endPlatformControl->nextLevelText->text, "LEVEL 2");
    manager.CreateNextPlatform();
    EXPECT_EQ(manager.ActivePlatformCount(), 10);
}

TEST_F(TrackTest, GapsNeedTwoPlatformsSinceTheLastAndFollowTheFrequency) {
    struct Case {
        float chance;
        int expectedGaps;
    };
    // 3 empty start platforms then 20 more; with chance 1 a gap opens whenever it may:
    // before platforms 4, 7, 10, ... (a gap, the bare platform, two filled ones).
    const Case cases[] = {{0.0f, 0}, {1.0f, 7}};
    for (const Case& c : cases) {
        ResetGameStatics();
        Load([&](GameManager& manager) {
            manager.levelsData = {PlainBand(100, c.chance)};
            manager.firstPlatformNumber = 20;
        });
        Frames(1);
        // Nothing has been retired after one frame, so pool order is laying order and neighbours
        // in the pool are neighbours on the track.
        const auto& pool = Manager().PlatformPool();
        int gaps = 0;
        bool previousWasGap = false;
        for (size_t i = 1; i < pool.size(); ++i) {
            float step = pool[i]->Owner().Position().z - pool[i - 1]->Owner().Position().z;
            // Abutting platforms have centres 6 apart; a gap makes that 6 + 3 = 9. The small
            // margin absorbs float rounding in the positions.
            bool gap = step > Manager().PlatformZSize() + 1e-3f;
            EXPECT_FALSE(gap && previousWasGap) << i;
            if (gap) {
                ++gaps;
                EXPECT_FALSE(pool[i]->LastRequest().filled) << "the platform after a gap stays bare";
                EXPECT_FLOAT_EQ(step, Manager().PlatformZSize() + 3.0f);
            }
            previousWasGap = gap;
        }
        EXPECT_EQ(gaps, c.expectedGaps) << c.chance;
    }
}

TEST_F(TrackTest, ARetiredPlatformIsReusedFromThePool) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(30, 0.0f)}; });
    Frames(1);
    auto& pool = Manager().PlatformPool();
    size_t poolSize = pool.size();
    PlatformController* retired = pool[1];
    // Being inactive is what marks a platform as free, so the next call must find this one instead
    // of growing the pool.
    retired->Owner().SetActive(false);
    Manager().CreateNextPlatform();
    EXPECT_EQ(pool.size(), poolSize);
    EXPECT_TRUE(retired->Owner().ActiveInHierarchy());
    EXPECT_EQ(retired->Owner().Position().z, 9 * Manager().PlatformZSize());
}

TEST_F(TrackTest, NoPoolGrowsAfterTheLoadEvenWhenEveryLaneIsFilled) {
    struct Case {
        const char* name;
        float obstacles;
        float coins;
        float magnets;
    };
    const Case cases[] = {{"obstacles in every lane", 1.0f, 0.0f, 0.0f},
                          {"coins in every lane", 0.0f, 1.0f, 0.0f},
                          {"magnets in every lane", 0.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load([&](GameManager& manager) {
            LevelData band = PlainBand(1000, 0.0f);
            band.ObstacleData.ObstacleFrequency = c.obstacles;
            band.CoinFrequency = c.coins;
            band.MagnetFrequency = c.magnets;
            manager.levelsData = {band};
        });
        Frames(1);
        // Taken once the load has settled; ten seconds of play must leave this total unchanged.
        size_t pooled = Manager().PooledObjectCount();
        Manager().PlayingGame();
        for (int frame = 0; frame < 600; ++frame) {
            // Obstacles the ball passes through, so the run goes on.
            for (ObstacleController* obstacle : Manager().ObstaclePool()) {
                // The whole pool is retagged before each frame, active or not, so an obstacle set
                // up during one frame is covered before the next.
                obstacle->Owner().GetComponent<Engine::BoxCollider>()->tag = "Untagged";
            }
            Frames(1);
        }
        // These three checks rule out an empty pass, since a run that ended early would keep the
        // pools constant too. The load leaves 1000 - 9 = 991 to lay, so a count below 980 means at
        // least twelve more were laid.
        EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
        EXPECT_GT(Manager().PlatformCount(), 0) << "still on the track";
        EXPECT_LT(Manager().PlatformCount(), 1000 - 20) << "platforms were recycled";
        EXPECT_EQ(Manager().PooledObjectCount(), pooled);
    }
}

TEST_F(TrackTest, TheRecyclingTriggerRetiresAPlatformOnceForAllItsPieces) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(30, 0.0f)}; });
    Frames(1);
    auto* reseter = Runtime().ActiveScene().Find("ObjectReseter");
    ASSERT_NE(reseter, nullptr);
    PlatformController* first = Manager().PlatformPool()[0];
    // This is 30 - 9 = 21. One platform is laid for the one retired, giving 20; acting on all
    // three pieces would give 18.
    int before = Manager().PlatformCount();
    size_t poolSize = Manager().PlatformPool().size();
    // Over the first platform: its three ground pieces meet the trigger in the same step.
    reseter->SetPosition(first->Owner().Position());
    Frames(1);
    EXPECT_EQ(Manager().PlatformCount(), before - 1);
    EXPECT_EQ(Manager().PlatformPool().size(), poolSize);
    EXPECT_EQ(reseter->GetComponent<ObjectReseter>()->CurrentObject(), &first->Owner());
    // The retired platform was the first free one, so it is the one laid ahead.
    EXPECT_TRUE(first->Owner().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(first->Owner().Position().z, 9 * Manager().PlatformZSize());
}

// Beside the recycling trigger, after its own handler: counts the platform pieces it hears of.
class RespawnReportCounter final : public Engine::Component {
public:
    int reports = 0;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override {
        if (other.CompareTag("Respawn")) {
            ++reports;
        }
    }
};

TEST_F(TrackTest, TheRecyclingTriggerHearsOfOnePieceOfEachRetiredPlatform) {
    LoadBareBand();
    auto* reseter = Runtime().ActiveScene().Find("ObjectReseter");
    ASSERT_NE(reseter, nullptr);
    auto& counter = reseter->AddComponent<RespawnReportCounter>();
    Manager().PlayingGame();
    int before = Manager().PlatformCount();
    Frames(600);
    // The count still to lay drops by one for each retirement, so its fall over ten seconds is the
    // number retired. The minimum of five keeps an idle run from passing with 0 equal to 0.
    int retired = before - Manager().PlatformCount();
    ASSERT_GE(retired, 5);
    // The first piece retires its platform, which is reused at once far ahead: the other two
    // pieces no longer overlap the trigger when their reports would be due.
    EXPECT_EQ(counter.reports, retired);
}

// Recycled ground must not vanish in view: a platform goes only once its front edge is behind
// the camera.
TEST_F(TrackTest, PlatformsAreRetiredOnlyOnceTheCameraCannotSeeThem) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
    Frames(1);
    Manager().PlayingGame();
    Engine::GameObject* camera = Runtime().ActiveScene().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    std::vector<bool> wasActive;
    int retired = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const auto& pool = Manager().PlatformPool();
        // States and edges are noted before the frame, because a retired platform has already
        // moved ahead by the time the frame returns.
        wasActive.resize(pool.size(), false);
        std::vector<float> frontEdges(pool.size());
        for (size_t i = 0; i < pool.size(); ++i) {
            wasActive[i] = pool[i]->Owner().ActiveInHierarchy();
            frontEdges[i] = pool[i]->Owner().Position().z + Manager().PlatformZSize() * 0.5f;
        }
        Frames(1);
        for (size_t i = 0; i < wasActive.size(); ++i) {
            // Retired this frame (a retired platform is laid again ahead at once, so it moved).
            if (wasActive[i] && pool[i]->Owner().Position().z + Manager().PlatformZSize() * 0.5f != frontEdges[i]) {
                ++retired;
                // Holds the old edge against the camera as it stands after the frame, the view
                // from which the ground would be missing.
                EXPECT_LT(frontEdges[i], camera->Position().z) << "frame " << frame;
            }
        }
    }
    EXPECT_GT(retired, 5);
}

TEST_F(TrackTest, TheRecyclingTriggerRetiresOtherObjectsItself) {
    Load();
    Frames(1);
    auto* reseter = Runtime().ActiveScene().Find("ObjectReseter");
    auto& coin = Runtime().ActiveScene().CreateObject("Coin");
    auto& collider = coin.AddComponent<Engine::BoxCollider>();
    collider.isTrigger = true;
    // Without the platform tag, the trigger must switch off the very object it met.
    collider.tag = "Untagged";
    coin.SetPosition(reseter->Position() + Engine::Vec3{0.0f, 1.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(coin.ActiveInHierarchy());
}

TEST_F(TrackTest, BandsMatchByHalfOpenRangesInArrayOrder) {
    auto band = [](int min, int max, float speed) {
        LevelData data = PlainBand(12, 0.0f);
        data.MinLevelNumber = min;
        data.MaxLevelNumber = max;
        // Equal limits leave one possible speed, so the ball's speed tells which band was picked.
        data.MinBallSpeed = data.MaxBallSpeed = speed;
        return data;
    };
    struct Case {
        int level;
        float expectedSpeed;  // 0: no band, the ball keeps its own
        // Twelve platforms less the nine laid leave 3. Without a band there are 0 to lay, yet the
        // three empty start ones still count, giving -3.
        int expectedPlatformsLeft;
    };
    // [1, 5) at 5; [5, 9) at 7 overlapped by the later [3, 9) at 9; a hole at [9, 12); [12, 20) at 11.
    const Case cases[] = {{1, 5.0f, 3}, {4, 5.0f, 3}, {5, 7.0f, 3}, {8, 7.0f, 3},
                          {9, 0.0f, -3}, {11, 0.0f, -3}, {12, 11.0f, 3}, {20, 0.0f, -3}};
    for (const Case& c : cases) {
        ResetGameStatics();
        Load([&](GameManager& manager) {
            manager.testingLevel = c.level;
            // Array order decides where ranges overlap: level 4 fits [1, 5) and [3, 9) and gets 5,
            // level 5 fits [5, 9) and [3, 9) and gets 7. No case expects 9, so that speed would
            // show a wrong pick.
            manager.levelsData = {band(1, 5, 5.0f), band(5, 9, 7.0f), band(3, 9, 9.0f), band(12, 20, 11.0f)};
        });
        Frames(1);
        EXPECT_FLOAT_EQ(Ball().MovingSpeed(), c.expectedSpeed) << c.level;
        EXPECT_EQ(Manager().PlatformCount(), c.expectedPlatformsLeft) << c.level;
        if (c.expectedSpeed == 0.0f) {
            EXPECT_EQ(Manager().ActivePlatformCount(), 3) << "only the empty start platforms";
            EXPECT_EQ(Manager().CurrentLevelData().MaxLevelNumber, 0);
        }
    }
}

TEST_F(TrackTest, BandColoursPaintTheSharedMaterialsAndEmptyListsKeepThem) {
    Load([](GameManager& manager) {
        manager.levelsData = {PlainBand(12, 0.0f)};
        manager.levelsData[0].ObstacleColors = std::make_shared<const std::vector<Engine::Rgba>>();
        // Set beforehand, so that a kept colour can be told from a repainted one.
        manager.obstacleMaterial->color = {0.9f, 0.9f, 0.9f, 1.0f};
    });
    Frames(1);
    EXPECT_EQ(Manager().groundMaterial->color, (Engine::Rgba{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(Manager().obstacleMaterial->color, (Engine::Rgba{0.9f, 0.9f, 0.9f, 1}));
    auto* ground = Manager().PlatformPool()[0]->grounds[0];
    EXPECT_EQ(ground->DrawMaterial(), Manager().groundMaterial);
}

}  // namespace

namespace {

using FinishTest = GameplayTest;

TEST_F(FinishTest, LevelTextAndItsRiseInOneLongFrame) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(10, 0.0f)}; });
    Frames(1);
    EndPlatformController& finish = *Manager().endPlatformControl;
    finish.SetNextLevelText(12);
    EXPECT_EQ(finish.nextLevelText->text, "LEVEL 12");
    Manager().CreateNextPlatform();
    Engine::Vec3 start = finish.nextLevelText->Owner().Position();
    // A time scale of 60 turns a 1/60 s frame into a whole second of game time.
    Engine::Time::SetTimeScale(60.0f);
    // Makes one second the current frame time before the wall is hit. The whole rise then
    // completes inside the call below, 10 units up, with no further frame; the frame after it must
    // not carry the text higher.
    Frames(1);
    finish.HandlePlayHitEndWall();
    EXPECT_EQ(finish.nextLevelText->Owner().Position(), (start + Engine::Vec3{0.0f, 10.0f, 0.0f}));
    Frames(1);
    // The scale is set by a static call, not on the fixture, so the test puts it back itself.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(finish.nextLevelText->Owner().Position(), (start + Engine::Vec3{0.0f, 10.0f, 0.0f}));
}

TEST_F(FinishTest, CoinBurstsComeBackToTheirPoolAfterTheirLifetime) {
    Load();
    Frames(1);
    const auto& pool = Manager().CoinExplodePool();
    size_t pooled = pool.size();
    // Two bursts play at once below, so a smaller pool would have to grow and break the last
    // check.
    ASSERT_GE(pooled, 2u) << "the load makes the bursts a band's coins can need";
    auto playing = [&] {
        return std::count_if(pool.begin(), pool.end(), [](auto* burst) { return burst->Owner().ActiveInHierarchy(); });
    };
    Manager().CreateCoinExplode({0.0f, 1.0f, 5.0f});
    Frames(6);
    Manager().CreateCoinExplode({0.0f, 1.0f, 6.0f});
    EXPECT_EQ(playing(), 2) << "two pooled bursts, both playing";
    Frames(27);  // 0.5 s after the first burst, 0.4 s after the second
    // The first burst has had 6 + 27 = 33 frames, 0.55 s, and is done; the second has had 27, 0.45
    // s, and still plays. Ten more frames take the second to about 0.62 s.
    EXPECT_EQ(playing(), 1);
    Frames(10);
    EXPECT_EQ(playing(), 0);
    Manager().CreateCoinExplode({0.0f, 1.0f, 7.0f});
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(pool.front()->Owner().ActiveInHierarchy()) << "the first free burst is reused";
    EXPECT_EQ(pool.size(), pooled) << "no burst made after the load";
}

}  // namespace
