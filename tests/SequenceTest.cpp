/*
 * Checks the engine's frame-driven coroutines by the trace they leave. Small sequences append
 * labels to one shared vector while the tests step a headless engine frame by frame and then
 * compare the result. The order of entries tells work done inside StartSequence from work done in
 * a later frame, and a label with an @ carries the frame count at which a wait ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/TestSupport.h"

namespace {

// Shared by the sequences, Guard and the tests, so it must be emptied before each comparison that
// starts afresh.
std::vector<std::string> events;

class Sequencer : public Engine::Component {
public:
    Engine::SequenceHandle self;

    // The label is taken by value because the coroutine outlives the call that makes it; a
    // reference to a temporary string would dangle after the first wait. With count 2 the trace is
    // start, 1, 2, end, the last two in the same frame.
    Engine::Sequence Frames(std::string label, int count) {
        events.push_back(label + ".start");
        for (int i = 0; i < count; ++i) {
            co_await Engine::WaitFrame{};
            events.push_back(label + "." + std::to_string(i + 1));
        }
        events.push_back(label + ".end");
    }

    Engine::Sequence GameSeconds(std::string label, float seconds) {
        co_await Engine::WaitSeconds{seconds};
        events.push_back(label + "@" + std::to_string(Engine::Time::FrameCount()));
    }

    Engine::Sequence RealSeconds(std::string label, float seconds) {
        co_await Engine::WaitRealSeconds{seconds};
        events.push_back(label + "@" + std::to_string(Engine::Time::FrameCount()));
    }

    // StartSequence returns its handle only after the first pass, so the wait before StopSequence
    // gives the caller time to store it in self. The stop does not cut the body off at once: it
    // runs on to the next co_await and is not resumed from there.
    Engine::Sequence StopsItself() {
        events.push_back("self.start");
        co_await Engine::WaitFrame{};
        StopSequence(self);
        events.push_back("self.after-stop");
        co_await Engine::WaitFrame{};
        events.push_back("self.never");
    }

    bool hold = false;

    Engine::Sequence HoldsWhile(std::string label) {
        auto held = [this] { return hold; };
        co_await Engine::WaitWhile{held};
        events.push_back(label + "@" + std::to_string(Engine::Time::FrameCount()));
    }

    Engine::Sequence HoldsUntil(std::string label) {
        auto released = [this] { return !hold; };
        co_await Engine::WaitUntil{released};
        events.push_back(label + "@" + std::to_string(Engine::Time::FrameCount()));
    }

    // The hand-written form the condition waits replace.
    Engine::Sequence LoopsWhile(std::string label) {
        while (hold) {
            co_await Engine::WaitFrame{};
        }
        events.push_back(label + "@" + std::to_string(Engine::Time::FrameCount()));
    }

    Engine::Sequence WaitsForOther(Engine::SequenceHandle other) {
        co_await Engine::WaitSequence{other};
        events.push_back("waiter@" + std::to_string(Engine::Time::FrameCount()));
    }
};

// Leaves a trace when the coroutine's locals are destroyed, which shows that a stopped sequence
// gives up its variables and not just its turn.
struct Guard {
    std::string label;
    ~Guard() { events.push_back(label + ".destroyed"); }
};

class Holder : public Engine::Component {
public:
    Engine::Sequence HoldsGuard() {
        Guard guard{"guard"};
        co_await Engine::WaitFrame{};
        co_await Engine::WaitFrame{};
        events.push_back("guard.never");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        object = &fixture.Scene().CreateObject("owner");
        sequencer = &object->AddComponent<Sequencer>();
    }
    HeadlessFixture fixture;
    Engine::GameObject* object = nullptr;
    Sequencer* sequencer = nullptr;
};

TEST_F(SequenceTest, FirstPassRunsInsideStartThenOncePerFrame) {
    sequencer->StartSequence(sequencer->Frames("a", 2));
    events.push_back("after-start");
    fixture.Frames(1);
    sequencer->StartSequence(sequencer->Frames("b", 1));
    fixture.Frames(3);
    std::vector<std::string> expected = {"a.start", "after-start", "a.1", "b.start", "a.2", "a.end", "b.1", "b.end"};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, GameTimeStandsStillAtScaleZeroWhileRealTimeRuns) {
    sequencer->StartSequence(sequencer->GameSeconds("game", 0.1f));
    sequencer->StartSequence(sequencer->RealSeconds("real", 0.1f));
    Engine::Time::SetTimeScale(0.0f);
    // Game time is frozen for these ten frames, so the game wait still has its full 0.1 s to go
    // afterwards: 10 + 6 = frame 16.
    fixture.Frames(10);
    Engine::Time::SetTimeScale(1.0f);
    fixture.Frames(10);
    // 0.1 s at 1/60 s a frame is reached on the 6th frame (rounding may give the 7th).
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0] == "real@6" || events[0] == "real@7") << events[0];
    EXPECT_TRUE(events[1] == "game@16" || events[1] == "game@17") << events[1];
}

TEST_F(SequenceTest, StopsOnDeactivationDestructionAndFromInsideItself) {
    auto running = sequencer->StartSequence(sequencer->Frames("x", 100));
    EXPECT_TRUE(running.IsRunning());
    object->SetActive(false);
    EXPECT_FALSE(running.IsRunning());
    // Reactivating the owner must not bring the stopped sequence back, or x.1 and x.2 would appear
    // in the next two frames.
    object->SetActive(true);
    fixture.Frames(2);

    sequencer->self = sequencer->StartSequence(sequencer->StopsItself());
    fixture.Frames(3);
    EXPECT_FALSE(sequencer->self.IsRunning());

    auto& other = fixture.Scene().CreateObject("holder");
    auto& holder = other.AddComponent<Holder>();
    auto guarded = holder.StartSequence(holder.HoldsGuard());
    // One frame moves HoldsGuard from its first wait to its second, so the object is destroyed
    // while the guard lives in a suspended coroutine.
    fixture.Frames(1);
    fixture.Scene().Destroy(other);
    EXPECT_FALSE(guarded.IsRunning());
    fixture.Frames(2);

    std::vector<std::string> expected = {"x.start", "self.start", "self.after-stop", "guard.destroyed"};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, WaitsForAnotherSequenceAndRefusesInactiveOwners) {
    auto worker = sequencer->StartSequence(sequencer->Frames("w", 2));
    sequencer->StartSequence(sequencer->WaitsForOther(worker));
    fixture.Frames(4);
    // The worker ends in frame 2 and the waiter goes on within that same frame, hence waiter@2 and
    // not waiter@3.
    std::vector<std::string> expected = {"w.start", "w.1", "w.2", "w.end", "waiter@2"};
    EXPECT_EQ(events, expected);

    object->SetActive(false);
    // Calling Frames only creates the coroutine; its body first runs in StartSequence, so a
    // refused start leaves no r.start behind.
    auto refused = sequencer->StartSequence(sequencer->Frames("r", 1));
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_EQ(events.size(), expected.size());
}

}  // namespace

namespace {

TEST_F(SequenceTest, ConditionWaitsGoOnInTheFrameTheHandWrittenLoopWould) {
    struct Case {
        int heldFrames;  // 0: the condition is false from the start
    };
    const Case cases[] = {{0}, {1}, {4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldFrames);
        events.clear();
        sequencer->hold = c.heldFrames > 0;
        // The frame count runs on across the cases, so expectations are relative to it. With 4
        // held frames the waits end at start + 5; with 0 they end inside StartSequence, at start
        // itself.
        uint64_t start = Engine::Time::FrameCount();
        sequencer->StartSequence(sequencer->LoopsWhile("loop"));
        sequencer->StartSequence(sequencer->HoldsWhile("while"));
        sequencer->StartSequence(sequencer->HoldsUntil("until"));
        fixture.Frames(c.heldFrames);
        sequencer->hold = false;
        fixture.Frames(2);
        // Released between frames, the condition is next checked in the following frame.
        std::string at = "@" + std::to_string(c.heldFrames == 0 ? start : start + c.heldFrames + 1);
        // Within one frame sequences resume in the order of their scheduler slots, which are reused.
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, (std::vector<std::string>{"loop" + at, "until" + at, "while" + at}));
    }
}

TEST_F(SequenceTest, AConditionWaitStopsWithItsOwnerAndHoldsWhileTheConditionDoes) {
    sequencer->hold = true;
    auto waiting = sequencer->StartSequence(sequencer->HoldsWhile("while"));
    fixture.Frames(30);
    EXPECT_TRUE(waiting.IsRunning());
    EXPECT_TRUE(events.empty());
    object->SetActive(false);
    EXPECT_FALSE(waiting.IsRunning());
    // Released only after the stop: a wait that had merely been paused would now finish and write
    // an event.
    sequencer->hold = false;
    object->SetActive(true);
    fixture.Frames(2);
    EXPECT_TRUE(events.empty());
}

}  // namespace
