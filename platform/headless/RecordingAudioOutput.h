#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/AudioOutput.h"

namespace Headless {

// Keeps the most recent audio requests in a fixed ring, so recording never allocates.
class RecordingAudioOutput final : public Engine::AudioOutput {
public:
    static constexpr std::size_t Capacity = 4096;

    void Event(const Engine::AudioEvent& event) override;
    uint64_t TotalEvents() const { return total; }
    std::size_t Count() const { return total < Capacity ? static_cast<std::size_t>(total) : Capacity; }
    // 0 is the oldest event still kept.
    const Engine::AudioEvent& At(std::size_t index) const;

private:
    std::array<Engine::AudioEvent, Capacity> events{};
    uint64_t total = 0;
};

}  // namespace Headless
