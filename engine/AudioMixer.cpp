/*
 * Turns audio events into voices and sums those voices into a stereo buffer. Apply finds or claims
 * the player's entry by serial and changes its music voice, or puts a one-shot into the next slot
 * of a ring; Mix then clears the buffer, adds the active voices that are not paused and clamps the
 * sum to -1..1. Voices hold a bare pointer to their clip, so a clip must outlive the voices
 * started from it.
 */
#include "engine/AudioMixer.h"

#include <algorithm>

#include "engine/AudioClip.h"

namespace Engine {

// StartVoice divides by the rate, so it is kept at 1 or more.
AudioMixer::AudioMixer(int rate) : outputRate(std::max(rate, 1)) {}

AudioMixer::Player* AudioMixer::FindPlayer(uint64_t serial) {
    for (Player& player : players) {
        if (player.used && player.serial == serial) {
            return &player;
        }
    }
    return nullptr;
}

AudioMixer::Player& AudioMixer::PlayerFor(uint64_t serial) {
    if (Player* found = FindPlayer(serial)) {
        return *found;
    }
    // A new player takes a free slot, else one whose music has ended.
    auto slot = std::find_if(players.begin(), players.end(), [](const Player& p) { return !p.used; });
    if (slot == players.end()) {
        slot = std::find_if(players.begin(), players.end(), [](const Player& p) { return !p.music.active; });
    }
    if (slot == players.end()) {
        // All entries are used and have active music, and paused music counts as active: the first
        // entry is taken over and its music is lost.
        slot = players.begin();
    }
    *slot = Player{};
    slot->serial = serial;
    slot->used = true;
    return *slot;
}

AudioMixer::Voice AudioMixer::StartVoice(const AudioEvent& event) const {
    Voice voice;
    voice.clip = event.clip;
    voice.player = event.player;
    // A 22050 Hz clip on a 44100 Hz output gives a step of 0.5, so each sample lasts two frames.
    voice.step = static_cast<double>(event.clip->sampleRate) / static_cast<double>(outputRate);
    voice.volume = event.volume;
    // A voice for an empty clip stays inactive, because MixVoice would read a sample that does not
    // exist if it looped.
    voice.active = !event.clip->samples.empty();
    return voice;
}

void AudioMixer::AddOneShot(const AudioEvent& event) {
    // When every voice is busy the oldest started gives way.
    Voice& voice = oneShots[nextOneShot];
    nextOneShot = (nextOneShot + 1) % MaxOneShots;
    voice = StartVoice(event);
}

void AudioMixer::Apply(const AudioEvent& event) {
    using Kind = AudioEvent::Kind;
    if (event.kind == Kind::OneShot) {
        // A one-shot only looks its player up; claiming an entry for it could push out another
        // player's music.
        Player* owner = FindPlayer(event.player);
        // A one-shot that arrives while its player is muted is dropped, so unmuting later does not
        // bring it back.
        bool muted = event.mute || (owner != nullptr && owner->muted);
        if (event.clip != nullptr && !muted) {
            AddOneShot(event);
        }
        return;
    }
    Player& player = PlayerFor(event.player);
    switch (event.kind) {
        case Kind::Play:
            player.muted = event.mute;
            // Without a clip, Play still updates the mute flag but leaves the current music
            // running.
            if (event.clip != nullptr) {
                player.music = StartVoice(event);
                player.music.loop = event.loop;
            }
            break;
        case Kind::Pause:
            player.music.paused = true;
            break;
        case Kind::Resume:
            player.music.paused = false;
            player.music.volume = event.volume;
            break;
        case Kind::Stop:
            player.music.active = false;
            break;
        case Kind::Mute:
            player.muted = event.mute;
            break;
        case Kind::OneShot:
            break;
    }
}

void AudioMixer::MixVoice(Voice& voice, float gain, float* out, int frames) {
    const auto& samples = voice.clip->samples;
    auto length = static_cast<double>(samples.size());
    for (int frame = 0; frame < frames; ++frame) {
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.active = false;
                return;
            }
            // Subtracting the length keeps the fraction: with 10 samples and a step of 1.5,
            // position 10.5 wraps to 0.5, not to 0.
            voice.position -= length;
        }
        float sample = samples[static_cast<std::size_t>(voice.position)] * gain;
        out[2 * frame] += sample;
        out[2 * frame + 1] += sample;
        voice.position += voice.step;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    for (Player& player : players) {
        Voice& music = player.music;
        if (player.used && music.active && !music.paused) {
            // A muted player keeps its place in the music, as if the sound were turned down.
            MixVoice(music, player.muted ? 0.0f : music.volume, out, frames);
        }
    }
    for (Voice& voice : oneShots) {
        if (voice.active) {
            Player* owner = FindPlayer(voice.player);
            // A gain of 0 still moves the voice forward, so a one-shot muted midway ends on time.
            MixVoice(voice, owner != nullptr && owner->muted ? 0.0f : voice.volume, out, frames);
        }
    }
    for (int i = 0; i < 2 * frames; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

// Muted voices count too, and a voice whose last sample fell at the end of a buffer counts until
// the next Mix finds it finished.
int AudioMixer::PlayingVoices() const {
    int count = 0;
    for (const Player& player : players) {
        count += player.used && player.music.active && !player.music.paused ? 1 : 0;
    }
    for (const Voice& voice : oneShots) {
        count += voice.active ? 1 : 0;
    }
    return count;
}

}  // namespace Engine
