#pragma once

#include "engine/AudioOutput.h"
#include "engine/Component.h"

namespace Engine {

struct AudioClip;

// Plays one clip at a time (the music) plus any number of one-shot plays on top.
class AudioPlayer final : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1.0f;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    bool Mute() const { return mute; }
    void SetMute(bool value);

protected:
    void OnDestroyed() override;

private:
    void Send(AudioEvent::Kind kind, const AudioClip* eventClip, float eventVolume) const;
    double PlayedSeconds() const;

    bool mute = false;
    bool playing = false;
    bool paused = false;
    double startedAt = 0.0;
    double pausedAt = 0.0;
};

}  // namespace Engine
