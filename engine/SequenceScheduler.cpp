/*
 * Runs timed sequences from a table of slots. Start takes over a coroutine and runs it up to its
 * first wait; each co_await then records in the slot what it waits for, and ResumeReady resumes
 * those whose wait is over. A slot's generation tells a current handle from a stale one, so slots
 * can be reused. A sequence that ends or is stopped goes through Release, which frees the slot and
 * destroys the coroutine frame.
 */
#include "engine/SequenceScheduler.h"


#include "engine/Component.h"
#include "engine/CoroutinePool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace Engine {

// The language calls this for the whole coroutine frame, not just the promise, so `size` differs
// from one coroutine to another. The matching delete hands the same size back to the pool.
void* Sequence::promise_type::operator new(std::size_t size) { return CoroutinePool::Allocate(size); }
void Sequence::promise_type::operator delete(void* pointer, std::size_t size) { CoroutinePool::Free(pointer, size); }

void Sequence::promise_type::unhandled_exception() {
    Log::Fatal("a timed sequence threw an exception; sequences must not throw");
}

Sequence::~Sequence() {
    // Null after Release or a move. Only a sequence that was never started still has a frame to
    // destroy here.
    if (handle) {
        handle.destroy();
    }
}

namespace {
SequenceScheduler& Scheduler() { return Runtime::Current().Sequences(); }
}  // namespace

void WaitFrame::await_suspend(Sequence::Handle coroutine) const {
    // The promise knows its slot because Start writes it before the first resumption.
    Scheduler().SetWait(coroutine.promise().slot, SequenceScheduler::WaitKind::Frame, 0.0, {});
}

void WaitSeconds::await_suspend(Sequence::Handle coroutine) const {
    // Summed in double, as a float would lose fine steps as the clock grows. At game time 5.0, a
    // wait of 0.5 is over once the clock reads 5.5 or more.
    double until = Runtime::Current().TimeData().gameTime + static_cast<double>(seconds);
    Scheduler().SetWait(coroutine.promise().slot, SequenceScheduler::WaitKind::GameTime, until, {});
}

void WaitRealSeconds::await_suspend(Sequence::Handle coroutine) const {
    double until = Runtime::Current().TimeData().realTime + static_cast<double>(seconds);
    Scheduler().SetWait(coroutine.promise().slot, SequenceScheduler::WaitKind::RealTime, until, {});
}

void WaitSequence::await_suspend(Sequence::Handle coroutine) const {
    Scheduler().SetWait(coroutine.promise().slot, SequenceScheduler::WaitKind::OtherSequence, 0.0, other);
}

void SetConditionWait(Sequence::Handle coroutine, ConditionHolds holds, void* wait) {
    Scheduler().SetConditionWait(coroutine.promise().slot, holds, wait);
}

bool SequenceHandle::IsRunning() const {
    // A handle may be asked when no runtime is current; it then counts as not running.
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr && runtime->Sequences().IsRunning(*this);
}

void SequenceHandle::Stop() const {
    if (Runtime* runtime = Runtime::TryCurrent()) {
        runtime->Sequences().Stop(*this);
    }
}

SequenceScheduler::SequenceScheduler() {
    // Room for the sequences of a busy scene, so steady play never grows the table.
    slots.reserve(1024);
    freeSlots.reserve(1024);
}

SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    Sequence::Handle coroutine = sequence.Release();
    if (!coroutine) {
        return {};
    }
    uint32_t index;
    // A freed slot is used again before the table grows, the last freed first.
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.coroutine = coroutine;
    slot.owner = &owner;
    slot.ownerSerial = owner.Serial();
    // Generation 0 means an empty handle, so the count skips it when it wraps round.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.waitKind = WaitKind::Frame;
    slot.suspendedFrame = Time::FrameCount();
    slot.waitingOn = {};
    slot.inUse = true;
    slot.executing = false;
    slot.stopRequested = false;
    coroutine.promise().slot = index;
    ++owner.runningSequences;
    ++running;
    // Made before Resume, which may grow `slots` and leave the `slot` reference dangling. If the
    // sequence ends without waiting, the caller gets a handle that is already stale.
    SequenceHandle handle{index, slot.generation};
    Resume(index);
    return handle;
}

void SequenceScheduler::SetWait(uint32_t index, WaitKind kind, double until, SequenceHandle other) {
    Slot& slot = slots[index];
    slot.waitKind = kind;
    slot.waitUntil = until;
    slot.waitingOn = other;
    slot.suspendedFrame = Time::FrameCount();
}

void SequenceScheduler::SetConditionWait(uint32_t index, ConditionHolds holds, void* wait) {
    SetWait(index, WaitKind::Condition, 0.0, {});
    slots[index].conditionHolds = holds;
    slots[index].conditionWait = wait;
}

void SequenceScheduler::Resume(uint32_t index) {
    slots[index].executing = true;
    // The coroutine may start sequences, growing `slots`: re-read the slot after it returns.
    Sequence::Handle coroutine = slots[index].coroutine;
    coroutine.resume();
    Slot& slot = slots[index];
    slot.executing = false;
    // A stop asked for while the coroutine was executing is carried out here, after it has
    // suspended, since a running frame must not be destroyed.
    if (coroutine.done() || slot.stopRequested) {
        Release(index);
    }
}

void SequenceScheduler::Release(uint32_t index) {
    Slot& slot = slots[index];
    Sequence::Handle coroutine = slot.coroutine;
    Component* owner = slot.owner;
    slot.inUse = false;
    slot.coroutine = nullptr;
    slot.owner = nullptr;
    --running;
    // The serial guards against counting down on a different component than the one that started
    // the sequence.
    if (owner != nullptr && owner->Serial() == slot.ownerSerial) {
        --owner->runningSequences;
    }
    freeSlots.push_back(index);
    // Destroying the frame runs its locals' destructors; they may stop other sequences.
    coroutine.destroy();
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
    if (handle.IsEmpty() || handle.slot >= slots.size()) {
        return false;
    }
    const Slot& slot = slots[handle.slot];
    // A sequence told to stop counts as ended at once, even while it is still executing. A second
    // Stop therefore does nothing.
    return slot.inUse && slot.generation == handle.generation && !slot.stopRequested;
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    Slot& slot = slots[handle.slot];
    slot.stopRequested = true;
    // A sequence that stops itself, or is stopped by something it calls, is only marked; Resume
    // releases it.
    if (!slot.executing) {
        Release(handle.slot);
    }
}

void SequenceScheduler::StopOwnedBy(const Component& owner) {
    // The count spares most calls the walk over the whole table.
    if (owner.runningSequences == 0) {
        return;
    }
    // The size is read each time and the slot fetched anew, because releasing a frame runs
    // destructors that may change the table.
    for (uint32_t index = 0; index < slots.size(); ++index) {
        const Slot& slot = slots[index];
        if (slot.inUse && slot.owner == &owner && slot.ownerSerial == owner.Serial()) {
            Stop({index, slot.generation});
        }
    }
}

void SequenceScheduler::StopAll() {
    for (uint32_t index = 0; index < slots.size(); ++index) {
        if (slots[index].inUse) {
            Stop({index, slots[index].generation});
        }
    }
}

bool SequenceScheduler::IsReady(const Slot& slot, uint64_t frame, double gameTime, double realTime) const {
    // A sequence is not resumed in the frame in which it suspended: one that waits in frame 10 is
    // looked at from frame 11 on. Even a wait of 0 seconds thus lasts until a later frame.
    if (slot.suspendedFrame >= frame) {
        return false;
    }
    switch (slot.waitKind) {
        case WaitKind::Frame:
            return true;
        case WaitKind::GameTime:
            return gameTime >= slot.waitUntil;
        case WaitKind::RealTime:
            return realTime >= slot.waitUntil;
        case WaitKind::OtherSequence:
            // Slot order matters: if the other sequence has a lower index and ends in this pass,
            // the waiter goes on in the same pass; with a higher index it goes on in the next.
            return !IsRunning(slot.waitingOn);
        case WaitKind::Condition:
            // The wait lives in the suspended frame, so it is there to ask.
            return !slot.conditionHolds(slot.conditionWait);
    }
    return true;
}

void SequenceScheduler::ResumeReady(uint64_t frame, double gameTime, double realTime) {
    // Fixed at the start, so slots added during the pass are left for the next one. A sequence
    // started in a reused slot further on is held back by its suspended frame.
    size_t count = slots.size();
    for (uint32_t index = 0; index < count; ++index) {
        const Slot& slot = slots[index];
        if (!slot.inUse || slot.stopRequested || slot.executing) {
            continue;
        }
        if (IsReady(slot, frame, gameTime, realTime)) {
            // `slot` must not be used after this call, as the coroutine may have grown the table.
            Resume(index);
        }
    }
}

}  // namespace Engine
