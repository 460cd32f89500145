/*
 * Overwrites the oldest event once the ring is full and reads events back by age.
 */
#include "platform/headless/RecordingAudioOutput.h"

namespace Headless {

void RecordingAudioOutput::Event(const Engine::AudioEvent& event) {
    events[static_cast<std::size_t>(total % Capacity)] = event;
    ++total;
}

const Engine::AudioEvent& RecordingAudioOutput::At(std::size_t index) const {
    // After 4100 events, index 0 reads slot 4.
    uint64_t first = total < Capacity ? 0 : total - Capacity;
    return events[static_cast<std::size_t>((first + index) % Capacity)];
}

}  // namespace Headless
