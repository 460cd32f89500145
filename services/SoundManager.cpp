/*
 * Plays effects and music through one audio player: effects as one-shots, music as the player's
 * own clip. Each effect runs as a sequence that counts itself on its Sound record, which is how
 * overlapping plays are limited and softened. Music follows musicState, so pausing and resuming
 * act only from the matching state. The toggles write the store before they raise their events.
 */
#include "services/SoundManager.h"

namespace ZarvoGames {

void SoundManager::OnCreate() {
    instance.Take(*this);
    // Every sound at its most plays at once (one more starts and ends at once), so that
    // playing one never touches the heap.
    Engine::ReadySequenceFrames(static_cast<size_t>(MaxSimultaneousPlays + 1) * SoundCount, [this] {
        return CRPlaySound(&coin, false, 1.0f);
    });
}

void SoundManager::OnDestroyed() { instance.Release(*this); }

void SoundManager::ResetStatics() {
    instance.Reset();
    muteStatusChanged.Reset();
    musicStatusChanged.Reset();
}

void SoundManager::OnFirstFrame() { ApplyMuteSwitch(); }

void SoundManager::ApplyMuteSwitch() { SetMute(IsMuted()); }

// Looked up at the first use and kept. The owner must carry an AudioPlayer, as the pointer is
// dereferenced without a test.
Engine::AudioPlayer& SoundManager::Player() {
    if (audioSource == nullptr) {
        audioSource = Owner().GetComponent<Engine::AudioPlayer>();
    }
    return *audioSource;
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    StartSequence(CRPlaySound(&sound, autoScaleVolume, maxVolumeScale));
}

Engine::Sequence SoundManager::CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    if (sound->simultaneousPlayCount >= MaxSimultaneousPlays) {
        co_return;
    }
    sound->simultaneousPlayCount += 1;
    float volumeScale = maxVolumeScale;
    if (autoScaleVolume && sound->simultaneousPlayCount >= 1) {
        // The count already includes this play: with a maxVolumeScale of 1, the first plays at 1,
        // the second at 0.5 and the seventh at about 0.14.
        volumeScale = maxVolumeScale / static_cast<float>(sound->simultaneousPlayCount);
    }
    float length = 0.0f;
    if (sound->clip != nullptr) {
        Player().PlayOneShot(*sound->clip, volumeScale);
        length = sound->clip->Length();
    }
    // The place is given back after 70% of the clip, so a 1 s sound counts as playing for 0.7 s.
    co_await Engine::WaitSeconds{0.7f * length};
    sound->simultaneousPlayCount -= 1;
}

void SoundManager::PlayMusic(const Sound& music, bool loop) {
    // A refused start leaves the clip and musicState as they were, so switching music on later
    // does not start this piece.
    if (IsMusicOff()) {
        return;
    }
    Engine::AudioPlayer& player = Player();
    player.clip = music.clip;
    player.loop = loop;
    player.Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    if (musicState == PlayingState::Playing) {
        Player().Pause();
        musicState = PlayingState::Paused;
    }
}

void SoundManager::ResumeMusic() {
    if (musicState == PlayingState::Paused) {
        Player().UnPause();
        musicState = PlayingState::Playing;
    }
}

void SoundManager::StopMusic() {
    Player().Stop();
    musicState = PlayingState::Stopped;
}

bool SoundManager::IsMuted() const { return Engine::Store::GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED; }

bool SoundManager::IsMusicOff() const { return Engine::Store::GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF; }

void SoundManager::ToggleMute() {
    bool isMuted = !IsMuted();
    Engine::Store::SetInt(MUTE_PREF_KEY, isMuted ? MUTED : UN_MUTED);
    if (muteStatusChanged.SubscriberCount() > 0) {
        muteStatusChanged.Raise(isMuted);
    }
    SetMute(isMuted);
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        Engine::Store::SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        // Only paused music comes back; after StopMusic the switch changes but nothing starts.
        if (musicState == PlayingState::Paused) {
            ResumeMusic();
        }
        if (musicStatusChanged.SubscriberCount() > 0) {
            musicStatusChanged.Raise(true);
        }
    } else {
        Engine::Store::SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) {
            PauseMusic();
        }
        if (musicStatusChanged.SubscriberCount() > 0) {
            musicStatusChanged.Raise(false);
        }
    }
}

void SoundManager::SetMute(bool isMuted) { Player().SetMute(isMuted); }

}  // namespace ZarvoGames
