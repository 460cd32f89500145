#pragma once

#include <cstdint>

namespace Engine {

// Names one started sequence. Stale handles (the sequence ended or was stopped) are harmless.
struct SequenceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;

    bool IsEmpty() const { return generation == 0; }
    bool IsRunning() const;
    void Stop() const;
    bool operator==(const SequenceHandle&) const = default;
};

}  // namespace Engine
