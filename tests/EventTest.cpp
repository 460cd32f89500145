#include <gtest/gtest.h>

#include <vector>

#include "engine/Event.h"

namespace {

struct Subscriber {
    std::vector<int>* log;
    int id;
    Engine::Event<int>* event;
    bool leaveOnCall = false;
    void Handle(int value) {
        log->push_back(id * 100 + value);
        if (leaveOnCall) {
            event->Unsubscribe<Subscriber, &Subscriber::Handle>(this);
        }
    }
};

TEST(EventTest, HandlersRunInOrderAndMayLeaveWhileRaised) {
    Engine::Event<int> event;
    std::vector<int> log;
    Subscriber first{&log, 1, &event, true};
    Subscriber second{&log, 2, &event};
    Subscriber third{&log, 3, &event};
    event.Subscribe<Subscriber, &Subscriber::Handle>(&first);
    event.Subscribe<Subscriber, &Subscriber::Handle>(&second);
    event.Subscribe([&](int value) {
        log.push_back(900 + value);
        event.Unsubscribe<Subscriber, &Subscriber::Handle>(&third);
        event.Subscribe<Subscriber, &Subscriber::Handle>(&first);
    });
    event.Subscribe<Subscriber, &Subscriber::Handle>(&third);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201, 901}));
    log.clear();
    first.leaveOnCall = false;
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<int>{202, 902, 102}));
}

}  // namespace
