/*
 * Places coins and magnets around a playing ball and steps whole frames to see what they do: fly
 * to the ball, get collected, vanish or spin. Play() has to come first, as it loads the track and
 * starts the game; items are then created by hand and Frames() moves everything on. Results are
 * read from the items' active state, the coin total, the particle pool and the recorded audio. The
 * total and the recording are compared with values taken earlier in the same test.
 */
#include <cmath>

#include "platform/headless/RecordingAudioOutput.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"
#include "tests/GameplayTestSupport.h"
#include "track/ItemController.h"

namespace {

// Frame length behind the worked numbers below: at fifty units a second a coin covers 50 / 60,
// about 0.83 units, in one frame.
constexpr float Dt = 1.0f / 60.0f;
// An item's origin on the ground piece of a lane: 0.2 above the piece's centre.
constexpr float ItemY = -0.55f;

// Coins and magnets put by hand next to a ball that is playing on a bare track.
class ItemTest : public GameplayTest {
protected:
    // A speed of 0 keeps the ball where it is, so a distance chosen when an item is placed still
    // holds frames later.
    void Play(float ballSpeed) {
        LoadBareBand();
        Ball().SetMovingSpeed(ballSpeed);
        Manager().PlayingGame();
    }
    ItemController& Coin(float x, float z) { return *Manager().CreateCoin({x, ItemY, z}); }
    ItemController& Magnet(float x, float z) { return *Manager().CreateMagnet({x, ItemY, z}); }
    int Coins() { return ZarvoGames::CoinManager::Instance()->Coins(); }
    int CoinSounds() {
        const Engine::AudioClip* clip = ZarvoGames::SoundManager::Instance()->coin.clip;
        Headless::RecordingAudioOutput& audio = host.App().Audio();
        int count = 0;
        // Goes through the whole recording and picks out one-shots of the coin clip, so other
        // sounds do not count. The result is a running total, which callers compare with an
        // earlier one.
        for (size_t i = 0; i < audio.Count(); ++i) {
            count += audio.At(i).kind == Engine::AudioEvent::Kind::OneShot && audio.At(i).clip == clip ? 1 : 0;
        }
        return count;
    }
    int ActiveBursts() {
        int count = 0;
        // The pool also holds bursts that are not in use, so its size says nothing; those showing
        // are the ones active in the hierarchy.
        for (Engine::ParticleEffect* burst : Manager().CoinExplodePool()) {
            count += burst->Owner().ActiveInHierarchy() ? 1 : 0;
        }
        return count;
    }
    Engine::Vec3 BallPosition() { return Ball().Owner().Position(); }
};

TEST_F(ItemTest, InMagnetModeCoinsUpToSevenUnitsAheadFlyAndTheRestWait) {
    Play(0.0f);
    Ball().EnableMagnetMode();
    struct Case {
        const char* name;
        float ahead;
        bool flies;
    };
    // The range is open at the ball and closed at seven: 0.01 and 7.0 fly, while 0.0 and 7.01
    // wait.
    const Case cases[] = {{"seven ahead", 7.0f, true},  {"7.01 ahead", 7.01f, false}, {"just ahead", 0.01f, true},
                          {"level", 0.0f, false},        {"behind", -1.0f, false}};
    std::vector<ItemController*> coins;
    for (const Case& c : cases) {
        // Two units to the side, so that even the level coin is out of the ball's reach. The order
        // of this list matches the cases, which the loop below relies on.
        coins.push_back(&Coin(2.0f, BallPosition().z + c.ahead));
    }
    ItemController& magnet = Magnet(-2.0f, BallPosition().z + 3.0f);
    Frames(1);
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(coins[i]->IsFlying(), cases[i].flies);
    }
    Frames(10);
    EXPECT_FALSE(magnet.IsFlying()) << "magnets stay where they are";
    EXPECT_EQ(magnet.Owner().Position().z, BallPosition().z + 3.0f);
}

TEST_F(ItemTest, AFlyingCoinHeadsForTheBallsCurrentPlaceAtFiftyUnitsASecondUntilCollected) {
    Play(0.0f);
    Ball().EnableMagnetMode();
    ItemController& coin = Coin(-2.0f, 5.0f);
    Frames(1);
    ASSERT_TRUE(coin.IsFlying());
    // The ball starts moving once the coin is in flight, so a coin that kept to its first target
    // would miss the positions expected below.
    Ball().SetMovingSpeed(10.0f);
    int before = Coins();
    int frames = 0;
    // The bound of 60 ends the loop if the coin is never collected; the checks after it then fail.
    while (coin.Owner().ActiveInHierarchy() && frames < 60) {
        Engine::Vec3 from = coin.Owner().Position();
        Frames(1);
        ++frames;
        // On the frame of its collection the coin is gone before a full step can be compared, so
        // the loop ends here with that frame already counted.
        if (!coin.Owner().ActiveInHierarchy()) {
            break;
        }
        // The ball moved first this frame; the coin aimed at where it is now.
        Engine::Vec3 expected = from + (BallPosition() - from).Normalized() * (50.0f * Dt);
        Engine::Vec3 at = coin.Owner().Position();
        EXPECT_NEAR(at.x, expected.x, 1e-4f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-4f);
    }
    EXPECT_FALSE(coin.Owner().ActiveInHierarchy());
    // The coin starts 2 to the side and 5 ahead, about 5.4 units away, which takes some seven
    // steps of 0.83; the ball coming towards it shortens that.
    EXPECT_LT(frames, 10) << "about five units at fifty a second";
    EXPECT_EQ(Coins(), before + 1);
}

TEST_F(ItemTest, LeavingPlayingMakesFlyingCoinsVanishUncollectedWhileWaitingOnesStay) {
    Play(0.0f);
    Ball().EnableMagnetMode();
    // Six ahead is within the magnet's reach of seven and twenty is far outside it, so one coin
    // flies and the other waits.
    ItemController& flying = Coin(2.0f, 6.0f);
    ItemController& waiting = Coin(2.0f, 20.0f);
    Frames(1);
    ASSERT_TRUE(flying.IsFlying());
    int before = Coins();
    Manager().PauseGame();
    Frames(1);
    EXPECT_FALSE(flying.Owner().ActiveInHierarchy());
    EXPECT_TRUE(waiting.Owner().ActiveInHierarchy());
    // Half a second more, in which a coin still on its way would have arrived and been counted.
    Frames(30);
    EXPECT_EQ(Coins(), before);
}

TEST_F(ItemTest, TwoCoinsTouchedInOneFrameAddTwoWithTwoBurstsAndTwoSounds) {
    Play(0.0f);
    Frames(1);
    int coinsBefore = Coins();
    int soundsBefore = CoinSounds();
    // Both coins are created after the settling frame and overlap the ball at once, so the single
    // frame below has to handle two collections.
    ItemController& first = Coin(0.0f, 0.0f);
    ItemController& second = Coin(0.2f, 0.1f);
    Frames(1);
    EXPECT_FALSE(first.Owner().ActiveInHierarchy());
    EXPECT_FALSE(second.Owner().ActiveInHierarchy());
    EXPECT_EQ(Coins(), coinsBefore + 2);
    // The stored total is compared as well as the one in memory: both must have changed by the end
    // of this frame.
    EXPECT_EQ(Engine::Store::GetInt(ZarvoGames::CoinManager::PPK_COINS, 0), coinsBefore + 2);
    EXPECT_EQ(ActiveBursts(), 2);
    EXPECT_EQ(CoinSounds(), soundsBefore + 2);
}

TEST_F(ItemTest, AMagnetCollectedInMagnetModeIsRemovedAndDoesNotProlongIt) {
    Play(0.0f);
    Frames(1);
    ItemController& first = Magnet(0.0f, 0.0f);
    Frames(1);
    EXPECT_FALSE(first.Owner().ActiveInHierarchy());
    ASSERT_TRUE(Ball().IsOnMagnetMode());
    EXPECT_TRUE(Ball().magnet->ActiveSelf());
    Frames(180);  // three seconds in
    ItemController& second = Magnet(0.0f, 0.0f);
    Frames(1);
    EXPECT_FALSE(second.Owner().ActiveInHierarchy());
    // Five seconds after the first: 300 frames of 1/60 s, give or take the float sum.
    int more = 0;
    // By now 181 frames have passed, 180 and the one that took the second magnet, so about 119
    // remain. A restarted timer would give about 300 here, and the limit of 400 leaves room to see
    // that in the check below.
    while (Ball().IsOnMagnetMode() && more < 400) {
        Frames(1);
        ++more;
    }
    EXPECT_NEAR(181 + more, 300, 1);
    EXPECT_FALSE(Ball().magnet->ActiveSelf());
}

TEST_F(ItemTest, ItemsSpinAtTheirOwnSpeedEvenWhilePaused) {
    Play(0.0f);
    // Thirty units ahead of a ball that stands still, so neither item is collected while its spin
    // is measured.
    ItemController& coin = Coin(2.0f, 30.0f);
    ItemController& magnet = Magnet(-2.0f, 30.0f);
    Frames(1);
    Manager().PauseGame();
    for (ItemController* item : {&coin, &magnet}) {
        EXPECT_GE(item->RotatingSpeed(), 150.0f);
        EXPECT_LE(item->RotatingSpeed(), 250.0f);
    }
    // Taken after the pause, so the whole measured turn happens while paused. Thirty frames are
    // half a second: at 150 to 250 degrees a second that is 75 to 125 degrees.
    float coinAngle = coin.Owner().EulerAngles().y;
    Frames(30);
    EXPECT_NEAR(coin.Owner().EulerAngles().y - coinAngle, coin.RotatingSpeed() * 30 * Dt, 1e-2f);
}

// A collected coin leaves a gold "+1" that rises a unit over half a second, fading, and goes
// with its sparks.
TEST_F(ItemTest, ACollectedCoinLeavesAPlusOneThatRisesAndFades) {
    Play(10.0f);
    Coin(0.0f, BallPosition().z + 1.0f);
    int frames = 0;
    // At ten units a second the ball needs about six frames for the one unit to the coin; the
    // bound stops the wait if nothing bursts.
    while (ActiveBursts() == 0 && frames++ < 60) {
        Frames(1);
    }
    ASSERT_EQ(ActiveBursts(), 1);
    Engine::ParticleEffect* burst = nullptr;
    for (Engine::ParticleEffect* candidate : Manager().CoinExplodePool()) {
        // One burst is active, as asserted above, so whichever candidate the loop keeps is that
        // one.
        burst = candidate->Owner().ActiveInHierarchy() ? candidate : burst;
    }
    const auto* label = burst->Owner().GetComponentInChildren<Engine::TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+1");
    float startY = label->Owner().Position().y;
    float startAlpha = label->color.a;
    EXPECT_GT(startY - burst->Owner().Position().y, 0.5f) << "clear of the ball it comes out of";
    // A quarter of a second is half of the rise, about 0.5 units at an even pace, so 0.4 leaves
    // some room.
    Frames(15);
    EXPECT_GT(label->Owner().Position().y, startY + 0.4f) << "rising";
    EXPECT_LT(label->color.a, startAlpha) << "fading";
    // Makes 45 frames, 0.75 seconds in all, which is past the half second that the label lasts.
    Frames(30);
    EXPECT_EQ(ActiveBursts(), 0);
    EXPECT_FALSE(label->IsActive()) << "gone with the sparks";
}

}  // namespace
