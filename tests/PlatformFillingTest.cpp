/*
 * Checks how a platform gets its obstacles, coins and magnets. Most tests call HandlePlatform on
 * the last platform of the manager's pool with chosen frequencies and then look at which pooled
 * objects are active; the others let a loaded track fill itself. LoadBareBand comes first in each
 * test, since the helpers read the manager's pools. Placement is spread over frames, so a test
 * that wants more than the first object must run frames before it counts. Two tests reseed the
 * shared random generator to predict what a draw decides.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Log.h"

#include "tests/GameplayTestSupport.h"
#include "track/ItemController.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"

namespace {

// Fills one platform far ahead of the ball on a track that has settled with nothing on it.
class PlatformFillingTest : public GameplayTest {
protected:
    // Takes the last pool entry afresh on each call, so the pool must not be empty.
    PlatformController& Platform() {
        PlatformController* platform = Manager().PlatformPool().back();
        return *platform;
    }
    std::vector<ObstacleController*> ActiveObstacles() { return Active(Manager().ObstaclePool()); }
    std::vector<ItemController*> ActiveCoins() { return Active(Manager().CoinPool()); }
    std::vector<ItemController*> ActiveMagnets() { return Active(Manager().MagnetPool()); }

    // Keeps the pool's order; the first test reads it as the order of placement.
    template <class T>
    static std::vector<T*> Active(const std::vector<T*>& pool) {
        std::vector<T*> active;
        for (T* element : pool) {
            if (element->Owner().ActiveInHierarchy()) {
                active.push_back(element);
            }
        }
        return active;
    }
};

TEST_F(PlatformFillingTest, FullObstacleFrequencyPutsOneObstaclePerLaneOnePerFrameAndNothingElse) {
    LoadBareBand();
    PlatformController& platform = Platform();
    float groundZ = platform.grounds[0]->Owner().Position().z;
    const float scale = 1.2f;
    // The arguments are the obstacle, coin and magnet frequencies, then the obstacles' scale. All
    // three kinds are asked for, but three obstacles use up the three pieces.
    platform.HandlePlatform(1.0f, 1.0f, 1.0f, scale);
    EXPECT_EQ(ActiveObstacles().size(), 1u) << "the first in the frame of the call";
    Frames(1);
    EXPECT_EQ(ActiveObstacles().size(), 2u);
    Frames(1);
    EXPECT_EQ(ActiveObstacles().size(), 3u);
    // Leaves time for coins and magnets to turn up; checked any earlier, their absence could just
    // mean their turn had not come.
    Frames(10);
    EXPECT_FALSE(platform.IsFilling());
    EXPECT_TRUE(ActiveCoins().empty());
    EXPECT_TRUE(ActiveMagnets().empty());

    // In pool order, which is placement order: one per lane, moved away from the piece's
    // centre alternately forward and back, at least by the scale and within the piece.
    std::vector<ObstacleController*> obstacles = ActiveObstacles();
    std::set<float> lanes;
    // Zero equals neither sign, so the first obstacle may go either way; after it the signs must
    // alternate, as in 1, -1, 1.
    float previousSign = 0.0f;
    for (ObstacleController* obstacle : obstacles) {
        Engine::Vec3 p = obstacle->Owner().Position();
        lanes.insert(p.x);
        EXPECT_EQ(obstacle->Owner().LocalScale(), (Engine::Vec3{1.0f, 1.0f, scale}));
        float offset = p.z - groundZ;
        float sign = offset > 0.0f ? 1.0f : -1.0f;
        EXPECT_NE(sign, previousSign);
        previousSign = sign;
        EXPECT_GE(std::fabs(offset), scale - 1e-5f);
        // Half the piece's length less half the obstacle's: one that is 1 deep may stand at most
        // 2.5 from the centre.
        EXPECT_LE(std::fabs(offset), 3.0f - obstacle->GetSize().z * 0.5f + 1e-5f);
        EXPECT_EQ(p.y, platform.grounds[0]->Owner().Position().y) << "obstacles stand at ground height";
    }
    EXPECT_EQ(lanes, (std::set<float>{-2.0f, 0.0f, 2.0f}));
}

// The first placement's draws, replayed from the same seed: frequency test, piece, distance,
// then the direction, which only the first obstacle of a platform draws.
TEST_F(PlatformFillingTest, TheFirstObstacleDrawsFrequencyPieceDistanceAndDirectionInThatOrder) {
    LoadBareBand();
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // The obstacle left by the previous seed would otherwise be counted with this one's.
        for (ObstacleController* obstacle : ActiveObstacles()) {
            obstacle->Owner().SetActive(false);
        }
        PlatformController& platform = Platform();
        Engine::Random::Seed(seed);
        // Stands for the frequency test. Its value is not needed, since frequency 1 passes, but
        // skipping the draw would shift all those after it.
        Engine::Random::Value();
        int index = Engine::Random::Range(0, 3);
        float distance = Engine::Random::Range(1.0f, 2.5f);
        float direction = Engine::Random::Value() <= 0.5f ? 1.0f : -1.0f;

        // Back to the same start, so that HandlePlatform makes the draws just replayed. No frame
        // runs before the check, so only the first obstacle is there.
        Engine::Random::Seed(seed);
        platform.HandlePlatform(1.0f, 0.0f, 0.0f, 1.0f);
        std::vector<ObstacleController*> placed = ActiveObstacles();
        ASSERT_EQ(placed.size(), 1u);
        Engine::Vec3 expected = platform.grounds[static_cast<size_t>(index)]->Owner().Position() +
                                Engine::Vec3::Forward() * (direction * distance);
        EXPECT_EQ(placed[0]->Owner().Position(), expected);
    }
}

TEST_F(PlatformFillingTest, ObstaclesPassOnADrawEqualToTheirFrequencyCoinsAndMagnetsDoNot) {
    struct Case {
        const char* name;
        int kind;  // 0 obstacle, 1 coin, 2 magnet
        float nudge;  // added to the drawn value to make the frequency
        bool placed;
    };
    const Case cases[] = {
        {"obstacle at the drawn value", 0, 0.0f, true},   {"obstacle just below", 0, -1e-6f, false},
        {"coin at the drawn value", 1, 0.0f, false},      {"coin just above", 1, 1e-6f, true},
        {"magnet at the drawn value", 2, 0.0f, false},    {"magnet just above", 2, 1e-6f, true},
        {"frequency 0 places no coin", 1, -2.0f, false},
    };
    LoadBareBand();
    // One piece: one trial per phase, so the first draw decides.
    PlatformController& platform = Platform();
    platform.grounds.resize(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* pool : {&Manager().CoinPool(), &Manager().MagnetPool()}) {
            for (ItemController* item : *pool) {
                item->Owner().SetActive(false);
            }
        }
        for (ObstacleController* obstacle : ActiveObstacles()) {
            obstacle->Owner().SetActive(false);
        }
        // The phases before this kind make one failing trial each at frequency -1.
        Engine::Random::Seed(11);
        // Steps over the draws of the earlier phases. For a magnet, two draws are dropped and the
        // third becomes the frequency; in the call below the obstacle and coin trials use up the
        // same two, and the magnet trial draws that third value.
        for (int i = 0; i < c.kind; ++i) {
            Engine::Random::Value();
        }
        // A nudge of -2 is a marker and is not added: it asks for a frequency of exactly 0.
        float frequency = c.nudge == -2.0f ? 0.0f : Engine::Random::Value() + c.nudge;
        // Below zero rather than zero, because an obstacle passes on an equal draw and a draw of
        // exactly 0 would place one.
        float frequencies[3] = {-1.0f, -1.0f, -1.0f};
        frequencies[c.kind] = frequency;
        Engine::Random::Seed(11);
        platform.HandlePlatform(frequencies[0], frequencies[1], frequencies[2], 1.0f);
        size_t count = c.kind == 0 ? ActiveObstacles().size() : (c.kind == 1 ? ActiveCoins() : ActiveMagnets()).size();
        EXPECT_EQ(count, c.placed ? 1u : 0u);
    }
}

TEST_F(PlatformFillingTest, CoinsAndMagnetsFloatPointTwoAboveTheirPieceAndStayWithinIt) {
    LoadBareBand();
    const float pieceHalf = 3.0f;
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "coins" : "magnets");
        PlatformController& platform = Platform();
        float groundY = platform.grounds[0]->Owner().Position().y;
        float groundZ = platform.grounds[0]->Owner().Position().z;
        // Distances are drawn at random, so several rounds try more of them.
        for (int round = 0; round < 8; ++round) {
            platform.HandlePlatform(0.0f, kind == 1 ? 1.0f : 0.0f, kind == 2 ? 1.0f : 0.0f, 1.0f);
            // The first item is placed within the call and the other two need a frame each, so
            // three frames are enough.
            Frames(3);
            std::vector<ItemController*> items = kind == 1 ? ActiveCoins() : ActiveMagnets();
            ASSERT_EQ(items.size(), 3u);
            std::set<float> lanes;
            for (ItemController* item : items) {
                Engine::Vec3 p = item->Owner().Position();
                lanes.insert(p.x);
                EXPECT_NEAR(p.y, groundY + 0.2f, 1e-6f);
                EXPECT_LE(std::fabs(p.z - groundZ), pieceHalf) << p.z;
                EXPECT_EQ(item->itemType, kind == 1 ? ItemType::COIN : ItemType::MAGNET);
                // Clears the platform for the next round, which again expects exactly three.
                item->Owner().SetActive(false);
            }
            EXPECT_EQ(lanes.size(), 3u);
        }
    }
}

TEST_F(PlatformFillingTest, NothingStandsOnAPlatformThatFollowsAGap) {
    LoadBareBand([](LevelData& band) {
        band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f;
        band.ObstacleData.ObstacleFrequency = 1.0f;
        band.CoinFrequency = 1.0f;
    });
    Frames(5);
    int bare = 0;
    for (PlatformController* platform : Manager().PlatformPool()) {
        // Looks only at active platforms that were requested without filling.
        if (!platform->Owner().ActiveInHierarchy() || platform->LastRequest().filled) {
            continue;
        }
        ++bare;
        float centre = platform->Owner().Position().z;
        auto onIt = [centre](Engine::GameObject& object) { return std::fabs(object.Position().z - centre) <= 3.0f; };
        for (ObstacleController* obstacle : ActiveObstacles()) {
            EXPECT_FALSE(onIt(obstacle->Owner()));
        }
        for (ItemController* coin : ActiveCoins()) {
            EXPECT_FALSE(onIt(coin->Owner()));
        }
    }
    // Without a bare platform the loop above would check nothing and still pass.
    EXPECT_GT(bare, 0);
    EXPECT_FALSE(ActiveObstacles().empty()) << "the filled platforms do carry obstacles";
}

// On a track so fast that a platform goes by in a blink, a full row, some of it sliding, would
// leave no way through, and an obstacle at the end of a platform no room to take off before the
// gap after it: every row keeps a lane no obstacle ever covers, and the end before a gap stays
// clear. (At the plain band's pace the full row is still laid, as the first test shows.)
TEST_F(PlatformFillingTest, OnATightTrackEveryRowKeepsALaneAndTheEndBeforeAGapStaysClear) {
    LoadBareBand([](LevelData& band) {
        band.MinBallSpeed = band.MaxBallSpeed = 20.0f;
        band.ObstacleData = {2.6f, 2.6f, 1.0f, 3.0f, 3.0f, 1.0f};
        band.ObstacleMovingTypes = std::make_shared<const std::vector<LerpType>>(std::vector<LerpType>{LerpType::Liner});
        band.PlatformSpaceData = {5.0f, 5.0f, 1.0f};
    });
    // The rules below hold for a tight track only, so on any other the remaining checks would mean
    // nothing.
    ASSERT_TRUE(Manager().TrackIsTight());
    float clearance = Manager().GapEdgeClearance();
    auto bounds = [](ObstacleController* obstacle) {
        return obstacle->Owner().GetComponent<Engine::BoxCollider>()->WorldBounds();
    };
    // These counters only prove that there was something to check. Rows adds up over all frames,
    // while slides and gaps are taken from the first frame, so that a lasting one is not counted
    // again in each.
    int rows = 0;
    int slides = 0;
    int gaps = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        std::vector<PlatformController*> platforms = Active(Manager().PlatformPool());
        // Pool order need not be track order, and the gap test below needs the next entry to be
        // the next platform ahead.
        std::sort(platforms.begin(), platforms.end(), [](PlatformController* a, PlatformController* b) {
            return a->Owner().Position().z < b->Owner().Position().z;
        });
        for (size_t i = 0; i < platforms.size(); ++i) {
            Engine::Bounds ground = platforms[i]->grounds.front()->WorldBounds();
            // A gap is more than 1 unit between this far edge and the next near edge: from 9 to 14
            // counts, from 9 to 9.5 does not. The last platform has no neighbour to measure
            // against and counts as having none.
            bool gapAfter = i + 1 < platforms.size() &&
                            platforms[i + 1]->grounds.front()->WorldBounds().Min().z > ground.Max().z + 1.0f;
            gaps += gapAfter && frame == 0 ? 1 : 0;
            // Built anew for each platform in each frame, so sliding obstacles are judged where
            // they stand at that moment.
            std::set<int> covered;
            for (ObstacleController* obstacle : ActiveObstacles()) {
                Engine::Bounds b = bounds(obstacle);
                // Skips obstacles that do not overlap this platform along the track; merely
                // touching its edge is no overlap.
                if (b.Max().z <= ground.Min().z || b.Min().z >= ground.Max().z) {
                    continue;
                }
                slides += obstacle->IsSliding() && frame == 0 ? 1 : 0;
                for (int lane : {-2, 0, 2}) {
                    // A lane is covered when the box reaches across its centre line. A box from
                    // -0.5 to 0.5 covers lane 0, and one from 0.5 to 1.5, halfway through a slide,
                    // covers none.
                    if (b.Min().x < static_cast<float>(lane) && b.Max().x > static_cast<float>(lane)) {
                        covered.insert(lane);
                    }
                }
                if (gapAfter) {
                    EXPECT_LE(b.Max().z, ground.Max().z - clearance + 1e-4f) << "frame " << frame;
                }
            }
            rows += covered.size() == 2 ? 1 : 0;
            EXPECT_LT(covered.size(), 3u) << "platform at " << ground.Min().z << ", frame " << frame;
        }
    }
    EXPECT_GT(rows, 0) << "rows do carry two obstacles";
    EXPECT_GT(slides, 0) << "some obstacles slide";
    EXPECT_GT(gaps, 0) << "the track has gaps";
}

TEST_F(PlatformFillingTest, APlatformWithoutGroundPiecesStaysEmptyWithOneWarning) {
    LoadBareBand();
    // The warning is given once per key, so an earlier test could have used it up and left nothing
    // to count here.
    Engine::Log::ForgetOnceKeys();
    std::vector<std::string> lines;
    // Declared after the lines it writes to, so it is gone before they are. It takes in every log
    // line, so an unrelated one would fail the count too.
    Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
    PlatformController& platform = Platform();
    platform.grounds.clear();
    platform.HandlePlatform(1.0f, 1.0f, 1.0f, 1.0f);
    // Shows that later frames neither place anything nor repeat the warning.
    Frames(5);
    EXPECT_TRUE(ActiveObstacles().empty());
    EXPECT_TRUE(ActiveCoins().empty());
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
