#pragma once

#include <coroutine>
#include <cstddef>
#include <vector>

#include "engine/CoroutinePool.h"
#include "engine/SequenceHandle.h"

namespace Engine {

// A timed sequence: a C++20 coroutine returning Sequence, started with Component::StartSequence.
//
// Rules for writing one (see docs/architecture.md):
// - write it as a member or free function; never a lambda with captures (captures die while
//   it is suspended); take parameters by value;
// - `this` is safe only because a component stops its sequences before it goes away;
// - one co_await per statement, never inside ?: or an argument list with temporaries;
// - it must not throw: an escaping exception aborts the program with a message.
class Sequence {
public:
    struct promise_type {
        uint32_t slot = 0;

        static void* operator new(std::size_t size);
        static void operator delete(void* pointer, std::size_t size);

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        [[noreturn]] void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Sequence(Handle coroutine) : handle(coroutine) {}
    Sequence(Sequence&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine to the scheduler, which from then on is its only owner.
    Handle Release() {
        Handle released = handle;
        handle = nullptr;
        return released;
    }

private:
    Handle handle;
};

// The scheduler's side of WaitWhile and WaitUntil: `holds(wait)` says whether to keep waiting.
using ConditionHolds = bool (*)(void* wait);
void SetConditionWait(Sequence::Handle coroutine, ConditionHolds holds, void* wait);

// Waits until the next frame's resumption pass.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle coroutine) const;
    void await_resume() const noexcept {}
};

// Waits the given seconds of game time (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle coroutine) const;
    void await_resume() const noexcept {}
};

// Waits the given seconds of real time.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle coroutine) const;
    void await_resume() const noexcept {}
};

// Holds while `condition()` is true, checked when the wait starts and then once per frame in
// the resumption pass; a condition false from the start does not wait at all. The condition is
// kept in the sequence's frame: give a plain function or a named callable, e.g.
//     co_await Engine::WaitWhile{IsGamePaused};
template <class Condition>
struct WaitWhile {
    Condition condition;
    bool await_ready() { return !condition(); }
    void await_suspend(Sequence::Handle coroutine) {
        SetConditionWait(coroutine, &HoldsOn, this);
    }
    void await_resume() const noexcept {}

private:
    static bool HoldsOn(void* wait) { return static_cast<WaitWhile*>(wait)->condition(); }
};
template <class Condition>
WaitWhile(Condition) -> WaitWhile<Condition>;

// Holds until `condition()` is true; the counterpart of WaitWhile.
template <class Condition>
struct WaitUntil {
    Condition condition;
    bool await_ready() { return condition(); }
    void await_suspend(Sequence::Handle coroutine) {
        SetConditionWait(coroutine, &HoldsOn, this);
    }
    void await_resume() const noexcept {}

private:
    static bool HoldsOn(void* wait) { return !static_cast<WaitUntil*>(wait)->condition(); }
};
template <class Condition>
WaitUntil(Condition) -> WaitUntil<Condition>;

// Waits until another sequence has ended or been stopped.
struct WaitSequence {
    SequenceHandle other;
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Sequence::Handle coroutine) const;
    void await_resume() const noexcept {}
};

// Makes the frames of `count` sequences from `make` and frees them unstarted (their bodies do
// not run), so that as many can later run at once without touching the heap. The frames of one
// coroutine are of one size: when the pool already holds enough of it (a scene loaded again),
// one is made to learn the size and no more.
template <class Make>
void ReadySequenceFrames(std::size_t count, Make make) {
    if (count == 0) {
        return;
    }
    Sequence first = make();
    if (CoroutinePool::FreeLikeLast() >= count - 1) {
        return;
    }
    std::vector<Sequence> unstarted;
    unstarted.reserve(count - 1);
    for (std::size_t i = 1; i < count; ++i) {
        unstarted.push_back(make());
    }
}

}  // namespace Engine
