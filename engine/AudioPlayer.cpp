/*
 * Keeps the play, pause and mute state of one player and passes changes on to the audio output as
 * events. Nothing comes back from the output: IsPlaying compares the real time since startedAt
 * with the clip's length, so the playing flag stays true after a clip has run out.
 */
#include "engine/AudioPlayer.h"

#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/Runtime.h"

namespace Engine {

void AudioPlayer::Send(AudioEvent::Kind kind, const AudioClip* eventClip, float eventVolume) const {
    AudioEvent event;
    event.kind = kind;
    event.player = Serial();
    event.clip = eventClip;
    event.loop = loop;
    event.mute = mute;
    event.volume = eventVolume;
    Runtime::Current().Platform().audioOutput->Event(event);
}

double AudioPlayer::PlayedSeconds() const {
    // During a pause the clock stands still at pausedAt.
    double now = paused ? pausedAt : Runtime::Current().TimeData().realTime;
    return now - startedAt;
}

void AudioPlayer::Play() {
    if (clip == nullptr) {
        return;
    }
    playing = true;
    paused = false;
    startedAt = Runtime::Current().TimeData().realTime;
    Send(AudioEvent::Kind::Play, clip, volume);
}

void AudioPlayer::Pause() {
    // A clip that has run out cannot be paused either, since IsPlaying is already false.
    if (!IsPlaying()) {
        return;
    }
    paused = true;
    pausedAt = Runtime::Current().TimeData().realTime;
    Send(AudioEvent::Kind::Pause, clip, volume);
}

void AudioPlayer::UnPause() {
    if (!playing || !paused) {
        return;
    }
    // Moving the start by the length of the pause keeps it out of the played time: started at 10,
    // paused at 12 and resumed at 15 gives a start of 13, so 2 seconds are played.
    startedAt += Runtime::Current().TimeData().realTime - pausedAt;
    paused = false;
    Send(AudioEvent::Kind::Resume, clip, volume);
}

void AudioPlayer::Stop() {
    if (!playing) {
        return;
    }
    playing = false;
    paused = false;
    Send(AudioEvent::Kind::Stop, clip, volume);
}

void AudioPlayer::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    Send(AudioEvent::Kind::OneShot, &oneShot, volume * volumeScale);
}

bool AudioPlayer::IsPlaying() const {
    if (!playing || paused || clip == nullptr) {
        return false;
    }
    return loop || PlayedSeconds() < static_cast<double>(clip->Length());
}

void AudioPlayer::SetMute(bool value) {
    if (mute == value) {
        return;
    }
    mute = value;
    Send(AudioEvent::Kind::Mute, clip, volume);
}

void AudioPlayer::OnDestroyed() { Stop(); }

}  // namespace Engine
