/*
 * Tests how Engine::Event calls its handlers while subscriptions are reset, moved, replaced or
 * destroyed, also in the middle of a Raise. A handler stays subscribed for as long as its
 * Subscription is held, so the tests steer it through that object's lifetime. Most handlers append
 * to a shared log, whose numbers tell who was called, with what and in which order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"

namespace {

// Logs id * 100 + value, so 201 means that subscriber 2 received 1. Join passes `this` to the
// sink, so a joined Subscriber must stay at its address.
struct Subscriber {
    std::vector<int>* log;
    int id;
    Engine::EventSink<int> sink;
    bool leaveOnCall = false;
    Engine::Subscription subscription;

    void Join() { subscription = sink.Subscribe<&Subscriber::Handle>(this); }
    void Handle(int value) {
        log->push_back(id * 100 + value);
        if (leaveOnCall) {
            subscription.Reset();
        }
    }
};

TEST(EventTest, HandlersRunInOrderAndMayLeaveWhileRaised) {
    Engine::Event<int> event;
    std::vector<int> log;
    Subscriber first{&log, 1, event.Sink(), true, {}};
    Subscriber second{&log, 2, event.Sink(), false, {}};
    Subscriber third{&log, 3, event.Sink(), false, {}};
    first.Join();
    second.Join();
    // In the first Raise this handler runs before third's turn and drops it, so no 301 appears. It
    // also joins first again, but a handler added during a Raise waits for the next one.
    Engine::Subscription free = event.Sink().Subscribe([&](int value) {
        log.push_back(900 + value);
        third.subscription.Reset();
        if (!first.subscription.IsActive()) {
            first.Join();
        }
    });
    third.Join();
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201, 901}));
    log.clear();
    first.leaveOnCall = false;
    event.Raise(2);
    // Having rejoined, first now stands at the end of the order, hence 102 after 902.
    EXPECT_EQ(log, (std::vector<int>{202, 902, 102}));
}

TEST(EventTest, SubscriptionLetsGoWhenResetMovedOrDestroyed) {
    Engine::Event<int> event;
    std::vector<int> log;
    Engine::Subscription kept = event.Sink().Subscribe([&](int value) { log.push_back(value); });
    {
        Engine::Subscription scoped = event.Sink().Subscribe([&](int value) { log.push_back(10 + value); });
        event.Raise(1);
    }
    event.Raise(2);
    Engine::Subscription moved = std::move(kept);
    EXPECT_FALSE(kept.IsActive());
    event.Raise(3);
    // Assigning over a live subscription lets the old handler go.
    moved = event.Sink().Subscribe([&](int value) { log.push_back(20 + value); });
    event.Raise(4);
    moved.Reset();
    event.Raise(5);
    // 11 comes from the scoped handler before its block ends, 3 arrives through the moved
    // subscription, and 24 comes from the replacement alone. The value 5 finds no one.
    EXPECT_EQ(log, (std::vector<int>{1, 11, 2, 3, 24}));
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(EventTest, SubscriptionDestroyedWhileRaisedStopsItsHandler) {
    Engine::Event<int> event;
    std::vector<int> log;
    // Optional, so that the first handler can destroy the subscription itself, not just reset it.
    // No 101 is logged, because that happens before the second handler's turn.
    std::optional<Engine::Subscription> second;
    Engine::Subscription first = event.Sink().Subscribe([&](int value) {
        log.push_back(value);
        second.reset();
    });
    second = event.Sink().Subscribe([&](int value) { log.push_back(100 + value); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(EventTest, ClearAndResetLeaveHeldSubscriptionsHarmless) {
    Engine::Event<int> plain;
    Engine::Event<int> withEmpty{Engine::Event<int>::WithEmptyHandler};
    EXPECT_EQ(plain.SubscriberCount(), 0u);
    EXPECT_EQ(withEmpty.SubscriberCount(), 1u);
    withEmpty.Raise(1);

    int calls = 0;
    Engine::Subscription a = plain.Sink().Subscribe([&](int) { ++calls; });
    Engine::Subscription b = withEmpty.Sink().Subscribe([&](int) { ++calls; });
    plain.Clear();
    // Reset returns this event to its one empty handler, whereas Clear leaves the plain one with
    // none.
    withEmpty.Reset();
    plain.Raise(1);
    withEmpty.Raise(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(plain.SubscriberCount(), 0u);
    EXPECT_EQ(withEmpty.SubscriberCount(), 1u);
    // A later subscriber is not removed by the stale subscription letting go.
    Engine::Subscription c = withEmpty.Sink().Subscribe([&](int) { ++calls; });
    a.Reset();
    b.Reset();
    withEmpty.Raise(1);
    EXPECT_EQ(calls, 1);
    // The empty handler and c.
    EXPECT_EQ(withEmpty.SubscriberCount(), 2u);
}

TEST(EventTest, ASubscriptionOutlivingItsEventLetsGoOfNothing) {
    Engine::Subscription outlived;
    Engine::Subscription moved;
    {
        auto event = std::make_unique<Engine::Event<int>>();
        outlived = event->Sink().Subscribe([](int) {});
        moved = event->Sink().Subscribe([](int) {});
        EXPECT_TRUE(outlived.IsActive());
    }
    EXPECT_FALSE(outlived.IsActive());
    // This subscription's event is already gone; moving it and then assigning over it must not
    // reach into the destroyed event.
    Engine::Subscription taken = std::move(moved);
    outlived.Reset();
    taken = Engine::Subscription();
    EXPECT_FALSE(taken.IsActive());
}

}  // namespace
