/*
 * Declares a scheduler that keeps started sequences in a vector of slots, each pairing a coroutine
 * handle with its owner and the state of one wait. Callers hold a SequenceHandle, while SetWait
 * and SetConditionWait address a slot by its index. ResumeReady receives the frame number and both
 * times as arguments.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Sequence.h"
#include "engine/SequenceHandle.h"

namespace Engine {

class Component;

// Owns every started sequence frame: it alone resumes or destroys them.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopOwnedBy(const Component& owner);
    bool IsRunning(SequenceHandle handle) const;
    // Resumes, once, each sequence whose wait is over. Sequences started during the pass wait
    // for the next frame.
    void ResumeReady(uint64_t frame, double gameTime, double realTime);
    void StopAll();
    size_t RunningCount() const { return running; }

    enum class WaitKind : uint8_t { Frame, GameTime, RealTime, OtherSequence, Condition };
    void SetWait(uint32_t slot, WaitKind kind, double until, SequenceHandle other);
    // The wait pointer is untyped, so holds must be a function that expects the object behind it.
    void SetConditionWait(uint32_t slot, ConditionHolds holds, void* wait);

private:
    struct Slot {
        Sequence::Handle coroutine;
        Component* owner = nullptr;
        uint64_t ownerSerial = 0;
        uint32_t generation = 0;
        WaitKind waitKind = WaitKind::Frame;
        double waitUntil = 0.0;
        uint64_t suspendedFrame = 0;
        SequenceHandle waitingOn;
        ConditionHolds conditionHolds = nullptr;
        void* conditionWait = nullptr;
        bool inUse = false;
        bool executing = false;
        bool stopRequested = false;
    };

    void Resume(uint32_t index);
    void Release(uint32_t index);
    bool IsReady(const Slot& slot, uint64_t frame, double gameTime, double realTime) const;

    // An insertion that reallocates leaves Slot references dangling, while an index still finds
    // its slot.
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t running = 0;
};

}  // namespace Engine
