#pragma once

#include "engine/Engine.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"
#include "services/PlayingState.h"
#include "services/Sound.h"

namespace ZarvoGames {

// Plays every effect and the music through the one audio player on its object, limits and
// softens overlapping copies of an effect, and keeps the two audio switches in the store.
// Lives for the whole app run.
class SoundManager final : public Engine::Component {
public:
    static SoundManager* Instance() { return instance.Get(); }
    static Engine::EventSink<bool> MuteStatusChanged() { return muteStatusChanged.Sink(); }
    static Engine::EventSink<bool> MusicStatusChanged() { return musicStatusChanged.Sink(); }

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;
    // More overlapping plays of one sound than this are dropped.
    static constexpr int MaxSimultaneousPlays = 7;

    Sound background;
    Sound button;
    Sound jump;
    Sound coin;
    Sound magnet;
    Sound obstacle;
    Sound fall;
    Sound passLevel;
    Sound rewarded;
    Sound unlock;
    Sound tick;
    // A new best level reached: for the screen that announces it to play.
    Sound newBest;
    // The ball back in play after a revive.
    Sound revived;
    // The records above.
    static constexpr size_t SoundCount = 13;

    // The sound must be one of this manager's own records: the play's sequence keeps it.
    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    Engine::Sequence CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale);

    void PlayMusic(const Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();

    bool IsMuted() const;
    bool IsMusicOff() const;
    // Puts the stored mute switch on the audio, as at the start; for a switch stored meanwhile.
    void ApplyMuteSwitch();
    void ToggleMute();
    void ToggleMusic();

    // Read-out for tools and tests.
    PlayingState MusicState() const { return musicState; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void SetMute(bool isMuted);
    Engine::AudioPlayer& Player();

    static void ResetStatics();
    static inline AppSingleton<SoundManager> instance;
    static inline Engine::Event<bool> muteStatusChanged;
    static inline Engine::Event<bool> musicStatusChanged;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    Engine::AudioPlayer* audioSource = nullptr;
    PlayingState musicState = PlayingState::Stopped;
};

}  // namespace ZarvoGames
