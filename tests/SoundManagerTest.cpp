/*
 * Drives a sound manager through a headless run and checks the audio events it produces, the state
 * of its player, the settings it stores and the changes it announces. The fixture resets the
 * game's statics, builds one manager and lets a frame pass, so a test body starts with a manager
 * that is past its first frame. Tests that examine several plays note the output's event count
 * first and then look only at later events. Time is counted in frames, so when a play stops
 * counting is checked by stepping a set number of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "flow/GameStatics.h"
#include "services/SoundManager.h"
#include "tests/TestSupport.h"

using ZarvoGames::PlayingState;
using ZarvoGames::SoundManager;

namespace {

// A sound manager on its own object, with a one-second coin clip and a music clip.
class SoundManagerTest : public ::testing::Test {
protected:
    // The coin clip's length of one second is what the frame numbers in the tests below are worked
    // out from.
    SoundManagerTest()
        : coinClip(Engine::AudioClip::Tone("coin", 900.0f, 900.0f, 1.0f, 0.5f)),
          musicClip(Engine::AudioClip::Tone("music", 200.0f, 200.0f, 2.0f, 0.5f)) {
        // The reset has to come before MakeManager, because after it the reset would act on
        // statics that the new manager may already have set.
        GameStatics::ResetAll();
        manager = &MakeManager();
        // One frame passes so that the manager's first-frame work, such as applying a stored mute,
        // is over before a test body runs.
        fixture.Frames(1);
    }

    // The scene holds the object, so the reference is good only while that object lives. Called
    // while another manager lives, this returns one whose object is already marked destroyed.
    SoundManager& MakeManager() {
        auto& object = fixture.Scene().CreateObject("SoundManager");
        // The player goes on first, so it is already there when the manager is added.
        object.AddComponent<Engine::AudioPlayer>();
        auto& made = object.AddComponent<SoundManager>();
        made.coin.clip = &coinClip;
        made.background.clip = &musicClip;
        return made;
    }

    // Copies the events from index first up to the newest. With 3 events before and 10 after, it
    // returns numbers 3 to 9; with none added it returns an empty list.
    std::vector<Engine::AudioEvent> EventsSince(size_t first) {
        std::vector<Engine::AudioEvent> events;
        Headless::RecordingAudioOutput& audio = fixture.App().Audio();
        for (size_t i = first; i < audio.Count(); ++i) {
            events.push_back(audio.At(i));
        }
        return events;
    }
    size_t EventCount() { return fixture.App().Audio().Count(); }
    // The result is dereferenced unchecked, which holds because MakeManager puts a player on the
    // same object.
    Engine::AudioPlayer& Player() { return *manager->Owner().GetComponent<Engine::AudioPlayer>(); }

    // Before the fixture, so they outlive the players that point at them.
    Engine::AudioClip coinClip;
    Engine::AudioClip musicClip;
    HeadlessFixture fixture;
    // Not owned here: it dangles once the manager's object is gone, so the test that destroys it
    // goes on with a new reference.
    SoundManager* manager = nullptr;
};

// With scaling on, the nth play still counted gets its volume divided by n: 1, then 1/2, down to
// 1/7. The eighth leaves no event and does not raise the count.
TEST_F(SoundManagerTest, EightPlaysInOneFrameSoundSevenSoftenedAndDropTheEighth) {
    size_t first = EventCount();
    for (int i = 0; i < 8; ++i) {
        manager->PlaySound(manager->coin, true, 1.0f);
    }
    std::vector<Engine::AudioEvent> events = EventsSince(first);
    ASSERT_EQ(events.size(), 7u);
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, Engine::AudioEvent::Kind::OneShot);
        EXPECT_EQ(events[i].clip, &coinClip);
        EXPECT_FLOAT_EQ(events[i].volume, 1.0f / static_cast<float>(i + 1));
    }
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 7);

    // 0.7 of the one-second clip is 42 frames; the counts come back together.
    fixture.Frames(41);
    // At 60 frames a second 41 frames are about 0.683 seconds, just under the 0.7 that must pass.
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 7);
    // Frame 43 lies one past the expected 42, so the check does not depend on the exact frame in
    // which the wait ends.
    fixture.Frames(2);
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 0);
    manager->PlaySound(manager->coin, true, 1.0f);
    EXPECT_FLOAT_EQ(fixture.App().Audio().At(EventCount() - 1).volume, 1.0f);
}

TEST_F(SoundManagerTest, CountsArePerSoundAndScalingFollowsTheSettings) {
    Engine::AudioClip jumpClip = Engine::AudioClip::Tone("jump", 300.0f, 600.0f, 0.5f, 0.5f);
    manager->jump.clip = &jumpClip;
    size_t first = EventCount();
    manager->PlaySound(manager->coin, true, 0.8f);
    manager->PlaySound(manager->coin, true, 0.8f);
    manager->PlaySound(manager->jump, true, 0.8f);
    manager->PlaySound(manager->jump, false, 0.8f);
    std::vector<Engine::AudioEvent> events = EventsSince(first);
    ASSERT_EQ(events.size(), 4u);
    // The second coin gets 0.8 / 2 = 0.4. The first jump starts its own count, and the second asks
    // for no scaling, so both stay at 0.8, yet the unscaled one still counts.
    const float expected[] = {0.8f, 0.4f, 0.8f, 0.8f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(events[i].volume, expected[i]);
    }
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 2);
    EXPECT_EQ(manager->jump.simultaneousPlayCount, 2);
}

TEST_F(SoundManagerTest, APlayFinishesItsBookkeepingAfterASceneLoad) {
    manager->PlaySound(manager->coin, true, 1.0f);
    fixture.Runtime().RegisterScene("Empty", [](Engine::Scene&) {});
    fixture.Runtime().LoadSceneNow("Empty");
    // Had the load destroyed the manager, the pointer would dangle, so the test stops here before
    // using it.
    ASSERT_EQ(SoundManager::Instance(), manager);
    // More than the 42 frames a coin play is counted for, so the count must have come back
    // although the scene changed in between.
    fixture.Frames(45);
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 0);
}

TEST_F(SoundManagerTest, FreshStoreHasSoundAndMusicOn) {
    EXPECT_FALSE(manager->IsMuted());
    EXPECT_FALSE(manager->IsMusicOff());
    EXPECT_EQ(manager->MusicState(), PlayingState::Stopped);
}

TEST_F(SoundManagerTest, MusicSwitchPausesAndResumesPlayingMusic) {
    std::vector<bool> announced;
    // The callback writes to announced by reference; declared after it, the subscription is
    // destroyed first.
    Engine::Subscription recording = SoundManager::MusicStatusChanged().Subscribe([&](bool isOn) { announced.push_back(isOn); });
    manager->PlayMusic(manager->background, true);
    EXPECT_EQ(manager->MusicState(), PlayingState::Playing);
    EXPECT_TRUE(Player().loop);
    EXPECT_EQ(Player().clip, &musicClip);

    manager->ToggleMusic();
    EXPECT_EQ(manager->MusicState(), PlayingState::Paused);
    EXPECT_TRUE(Player().IsPaused());
    // The fallback of -1 differs from both stored values, so a key that was never written fails
    // the check.
    EXPECT_EQ(Engine::Store::GetInt(SoundManager::MUSIC_PREF_KEY, -1), 0);
    EXPECT_TRUE(manager->IsMusicOff());

    manager->ToggleMusic();
    EXPECT_EQ(manager->MusicState(), PlayingState::Playing);
    EXPECT_FALSE(Player().IsPaused());
    EXPECT_EQ(Engine::Store::GetInt(SoundManager::MUSIC_PREF_KEY, -1), 1);
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST_F(SoundManagerTest, MusicSwitchedOffNeverStartsAndStoppedMusicIsNotResumed) {
    manager->ToggleMusic();
    manager->PlayMusic(manager->background, true);
    EXPECT_EQ(manager->MusicState(), PlayingState::Stopped);
    EXPECT_FALSE(Player().IsPlaying());
    // Switching on resumes only paused music; the next PlayMusic starts it.
    manager->ToggleMusic();
    EXPECT_EQ(manager->MusicState(), PlayingState::Stopped);
    manager->PlayMusic(manager->background, true);
    EXPECT_EQ(manager->MusicState(), PlayingState::Playing);

    manager->PauseMusic();
    // Stopping has to forget the pause, or the ResumeMusic below would bring the music back.
    manager->StopMusic();
    EXPECT_EQ(manager->MusicState(), PlayingState::Stopped);
    manager->ResumeMusic();
    EXPECT_EQ(manager->MusicState(), PlayingState::Stopped);
    EXPECT_FALSE(Player().IsPlaying());
}

TEST_F(SoundManagerTest, MuteSwitchIsStoredAnnouncedAndAppliedToThePlayer) {
    std::vector<bool> announced;
    Engine::Subscription recording = SoundManager::MuteStatusChanged().Subscribe([&](bool isMuted) { announced.push_back(isMuted); });
    manager->ToggleMute();
    EXPECT_TRUE(manager->IsMuted());
    EXPECT_TRUE(Player().Mute());
    // Here 1 means silent, the opposite of the music key, where 1 means on.
    EXPECT_EQ(Engine::Store::GetInt(SoundManager::MUTE_PREF_KEY, -1), 1);
    manager->ToggleMute();
    EXPECT_FALSE(Player().Mute());
    EXPECT_EQ(Engine::Store::GetInt(SoundManager::MUTE_PREF_KEY, -1), 0);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, AStoredMuteAppliesAtTheFirstFrame) {
    // Written straight to the store, so the mute can reach a player only by a manager reading it.
    Engine::Store::SetInt(SoundManager::MUTE_PREF_KEY, SoundManager::MUTED);
    // The old manager must be gone before the next is made, or the new one would be taken for a
    // later copy and destroyed.
    manager->Owner().SetActive(false);
    Engine::Scenes::Destroy(manager->Owner());
    fixture.Frames(1);
    SoundManager& fresh = MakeManager();
    ASSERT_EQ(SoundManager::Instance(), &fresh);
    fixture.Frames(1);
    EXPECT_TRUE(fresh.Owner().GetComponent<Engine::AudioPlayer>()->Mute());
}

TEST_F(SoundManagerTest, ALaterCopyGoesAtOnceAndTheFirstKeepsItsState) {
    manager->PlaySound(manager->coin, true, 1.0f);
    manager->PlayMusic(manager->background, true);
    SoundManager& copy = MakeManager();
    // No frame has run since the copy was made, so its object was marked during MakeManager
    // itself.
    EXPECT_TRUE(copy.Owner().IsDestroyed());
    EXPECT_EQ(SoundManager::Instance(), manager);
    EXPECT_TRUE(manager->Owner().SurvivesSceneLoads());
    EXPECT_EQ(manager->coin.simultaneousPlayCount, 1);
    EXPECT_EQ(manager->MusicState(), PlayingState::Playing);
}

}  // namespace
