/*
 * Checks buttons, layout, animation and audio playback on a headless app. Button tests feed
 * pointer states in one frame at a time, or press through the UI system, and count the calls that
 * reach a handler. Timed tests count frames at 60 per second. Audio tests look at the events the
 * output receives, and one swaps in a device of its own to check that clips outlive it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "tests/TestSupport.h"

namespace {

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        auto& object = fixture.Scene().CreateObject("Button");
        auto& rect = object.AddComponent<Engine::UIRect>();
        rect.anchor = {0.5f, 0.5f};
        rect.size = {200.0f, 100.0f};
        button = &object.AddComponent<Engine::UIButton>();
        pressSubscription = button->Pressed().Subscribe([this] { ++presses; });
    }
    // Takes two frames, one for each half of the press. Clearing the state in between drops
    // wentDown and held, so the second frame is a pure release.
    void Press(Engine::Vec2 down, Engine::Vec2 up) {
        Engine::PointerState pointer;
        pointer.wentDown = true;
        pointer.held = true;
        pointer.position = down;
        fixture.App().Step(pointer);
        pointer = {};
        pointer.wentUp = true;
        pointer.position = up;
        fixture.App().Step(pointer);
    }
    HeadlessFixture fixture;
    Engine::UIButton* button = nullptr;
    int presses = 0;
    // Declared after the fixture, so it is dropped while the button still exists.
    Engine::Subscription pressSubscription;
};

TEST_F(WidgetTest, AButtonFiresOnlyForDownAndUpOnItWhileShownAndInteractable) {
    const Engine::Vec2 centre{540.0f, 960.0f};
    const Engine::Vec2 outside{100.0f, 100.0f};
    Press(centre, centre);
    EXPECT_EQ(presses, 1);
    // Neither half alone is enough: a press that starts or ends off the button leaves the count at
    // 1.
    Press(outside, centre);
    Press(centre, outside);
    EXPECT_EQ(presses, 1);
    button->interactable = false;
    Press(centre, centre);
    EXPECT_EQ(presses, 1);
    button->interactable = true;
    button->Owner().SetActive(false);
    Press(centre, centre);
    EXPECT_EQ(presses, 1);
}

// However presses come, a finger's or a script's, a button takes one a frame: its handler's
// changes (a claimed reward, a hidden panel) reach the per-frame calls before the next.
TEST_F(WidgetTest, AButtonTakesOnePressAFrameHoweverItComes) {
    Engine::UISystem& ui = fixture.Runtime().UI();
    EXPECT_TRUE(ui.Press(*button));
    EXPECT_FALSE(ui.CanPress(*button));
    EXPECT_FALSE(ui.Press(*button));
    EXPECT_EQ(presses, 1);
    fixture.App().Step();
    EXPECT_TRUE(ui.CanPress(*button));
    // Pressed before the frame, then by the finger lifting in it.
    Engine::PointerState down;
    down.wentDown = true;
    down.held = true;
    down.position = {540.0f, 960.0f};
    fixture.App().Step(down);
    // The finger is already down from the last frame, and its release in the next step would count
    // as well. The script's press comes first, so the total goes from 1 to 2, not 3.
    EXPECT_TRUE(ui.Press(*button));
    Engine::PointerState up;
    up.wentUp = true;
    up.position = down.position;
    fixture.App().Step(up);
    EXPECT_EQ(presses, 2);
    // A handler that presses its own button again is refused as well.
    Engine::Subscription again = button->Pressed().Subscribe([&ui, this] { ui.Press(*button); });
    // The inner press arrives while this one is being handled, so the count rises by one to 3 and
    // the handlers do not recurse.
    EXPECT_TRUE(ui.Press(*button));
    EXPECT_EQ(presses, 3);
}

TEST_F(WidgetTest, RectanglesAnchorToTheirParent) {
    auto& panel = fixture.Scene().CreateObject("Panel");
    auto& panelRect = panel.AddComponent<Engine::UIRect>();
    panelRect.anchor = {0.0f, 0.0f};
    panelRect.pivot = {0.0f, 0.0f};
    panelRect.offset = {100.0f, 200.0f};
    panelRect.size = {400.0f, 300.0f};
    auto& label = panel.CreateChild("Label");
    auto& labelRect = label.AddComponent<Engine::UIRect>();
    labelRect.anchor = {1.0f, 1.0f};
    labelRect.pivot = {1.0f, 1.0f};
    labelRect.size = {50.0f, 20.0f};
    // The panel's far corner is at 100 + 400 = 500 and 200 + 300 = 500. The label's own far corner
    // sits there, so it starts at 500 - 50 = 450 and 500 - 20 = 480.
    Engine::UIRect::Rect rect = labelRect.CanvasRect();
    EXPECT_FLOAT_EQ(rect.x, 450.0f);
    EXPECT_FLOAT_EQ(rect.y, 480.0f);
}

TEST_F(WidgetTest, AnimationStatesMoveTheObjectOverTheirDuration) {
    auto& group = fixture.Scene().CreateObject("Group");
    auto& animation = group.AddComponent<Engine::AnimationPlayer>();
    animation.AddState("Show", {0, -300, 0}, {0, 0, 0}, 0.5f);
    fixture.Frames(1);
    animation.Play("Show");
    EXPECT_EQ(group.LocalPosition(), (Engine::Vec3{0, -300, 0}));
    // 15 frames are 0.25 s, half of the duration, so the group is halfway at -150. Another 30 run
    // well past the end, where it must stay at 0.
    fixture.Frames(15);
    EXPECT_NEAR(group.LocalPosition().y, -150.0f, 1e-2f);
    fixture.Frames(30);
    EXPECT_EQ(group.LocalPosition(), (Engine::Vec3{0, 0, 0}));
    animation.Play("Missing");
    EXPECT_EQ(animation.CurrentState(), "Show");
}

TEST(AudioTest, ThePlayerReportsWhatItIsAskedAndKnowsWhenAClipHasEnded) {
    HeadlessFixture fixture;
    auto& object = fixture.Scene().CreateObject("Sound");
    auto& player = object.AddComponent<Engine::AudioPlayer>();
    Engine::AudioClip clip = Engine::AudioClip::Tone("beep", 440.0f, 440.0f, 0.25f, 0.5f);
    EXPECT_NEAR(clip.Length(), 0.25f, 1e-4f);
    player.clip = &clip;
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Pause();
    // Half a second passes, twice the clip's length, but the clip was paused at its start and
    // still has 0.25 s to play. After resuming, 16 frames are about 0.27 s, just enough to end it.
    fixture.Frames(30);
    EXPECT_FALSE(player.IsPlaying());
    player.UnPause();
    EXPECT_TRUE(player.IsPlaying()) << "paused time does not count";
    fixture.Frames(16);
    EXPECT_FALSE(player.IsPlaying());
    player.PlayOneShot(clip, 0.5f);
    player.SetMute(true);
    player.Stop();

    const auto& recorded = fixture.App().Audio();
    using Kind = Engine::AudioEvent::Kind;
    const Kind expected[] = {Kind::Play, Kind::Pause, Kind::Resume, Kind::OneShot, Kind::Mute, Kind::Stop};
    // The clip running out by itself adds no event; only the six requests are recorded. A wrong
    // count stops the test before the entries are read.
    ASSERT_EQ(recorded.Count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(recorded.At(i).kind, expected[i]) << i;
    }
    EXPECT_FLOAT_EQ(recorded.At(3).volume, 0.5f);
    // The stop comes after muting, and its event carries the player's mute state.
    EXPECT_TRUE(recorded.At(5).mute);
}

// As a real device does: mixes the last clip it was given, on its own, until it is closed.
class MixingUntilClosed final : public Engine::AudioOutput {
public:
    explicit MixingUntilClosed(size_t& samplesAtClose) : samplesAtClose(samplesAtClose) {}
    // Reads the clip at the moment of closing, through a plain pointer, so the clip must still
    // exist then. The result goes to the caller's variable because the device itself is gone
    // afterwards.
    ~MixingUntilClosed() override { samplesAtClose = mixing != nullptr ? mixing->samples.size() : 0; }
    void Event(const Engine::AudioEvent& event) override {
        if (event.kind == Engine::AudioEvent::Kind::OneShot) {
            mixing = event.clip;
        }
    }

private:
    size_t& samplesAtClose;
    const Engine::AudioClip* mixing = nullptr;
};

TEST(AudioTest, AClipStillSoundingWhenTheGameEndsOutlivesTheSoundDevice) {
    size_t samplesAtClose = 0;
    size_t samples = 0;
    {
        HeadlessFixture fixture;
        fixture.Runtime().Platform().audioOutput.Replace(std::make_unique<MixingUntilClosed>(samplesAtClose));
        const Engine::AudioClip& clip =
            fixture.Runtime().AssetStore().AddClip(Engine::AudioClip::Tone("click", 880.0f, 880.0f, 0.1f, 0.5f));
        // Copied while the asset store still holds the clip. Leaving this scope destroys the
        // fixture, and with it the device, whose destructor fills in samplesAtClose for the check
        // below.
        samples = clip.samples.size();
        fixture.Scene().CreateObject("Sound").AddComponent<Engine::AudioPlayer>().PlayOneShot(clip);
    }
    EXPECT_EQ(samplesAtClose, samples) << "the device read a clip the game had already freed";
}

}  // namespace
