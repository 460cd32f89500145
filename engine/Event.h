#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class EventSink;

// A subscriber's hold on one handler of an event: it unsubscribes the handler when it is reset,
// reassigned or destroyed. An empty one holds nothing, and so does one whose event has gone
// first (a button destroyed before the panel that listened to it).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept
        : event(std::exchange(other.event, nullptr)), alive(std::move(other.alive)), remove(other.remove), id(other.id) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event = std::exchange(other.event, nullptr);
            alive = std::move(other.alive);
            remove = other.remove;
            id = other.id;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        void* target = std::exchange(event, nullptr);
        if (target != nullptr && !alive.expired()) {
            remove(target, id);
        }
        alive.reset();
    }
    bool IsActive() const { return event != nullptr && !alive.expired(); }

private:
    template <class... Args>
    friend class Event;
    using Remove = void (*)(void* event, uint64_t id);
    Subscription(void* owner, std::weak_ptr<const bool> ownerAlive, Remove removeHandler, uint64_t handlerId)
        : event(owner), alive(std::move(ownerAlive)), remove(removeHandler), id(handlerId) {}

    void* event = nullptr;
    std::weak_ptr<const bool> alive;
    Remove remove = nullptr;
    uint64_t id = 0;
};

// A multicast event, kept private by its publisher, which alone raises and clears it; others
// subscribe through the EventSink it hands out. Handlers run synchronously in subscription
// order. A handler removed while the event is being raised is not called any more; one added
// then waits for the next raise.
template <class... Args>
class Event {
public:
    // An event that holds one handler doing nothing from the start, and again after Reset.
    struct WithEmptyHandlerTag {};
    static constexpr WithEmptyHandlerTag WithEmptyHandler{};

    Event() = default;
    explicit Event(WithEmptyHandlerTag) : keepsEmptyHandler(true) { AddEmptyHandler(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventSink<Args...> Sink() { return EventSink<Args...>(*this); }

    void Raise(Args... args) {
        ++raising;
        size_t count = handlers.size();
        for (size_t i = 0; i < count; ++i) {
            Handler& handler = handlers[i];
            if (handler.removed) {
                continue;
            }
            if (handler.call != nullptr) {
                handler.call(handler.target, args...);
            } else if (handler.function) {
                handler.function(args...);
            }
        }
        if (--raising == 0) {
            Settle();
        }
    }

    size_t SubscriberCount() const {
        size_t count = 0;
        for (const Handler& handler : handlers) {
            count += handler.removed ? 0 : 1;
        }
        return count;
    }

    // Removes every handler; subscriptions still held become harmless.
    void Clear() {
        for (auto* list : {&handlers, &added}) {
            for (Handler& handler : *list) {
                handler.removed = true;
            }
        }
        hasRemoved = true;
        if (raising == 0) {
            Settle();
        }
    }

    // Back to the state it was made in: no handlers, or only the empty one.
    void Reset() {
        Clear();
        if (keepsEmptyHandler) {
            AddEmptyHandler();
        }
    }

private:
    friend class EventSink<Args...>;
    using Call = void (*)(void*, Args...);
    struct Handler {
        uint64_t id;
        void* target;
        Call call;
        std::function<void(Args...)> function;
        bool removed = false;
    };

    template <auto Method, class T>
    static void Thunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }

    static void RemoveById(void* event, uint64_t id) { static_cast<Event*>(event)->Remove(id); }

    void AddEmptyHandler() { Add({nextId++, nullptr, nullptr, [](Args...) {}}); }

    Subscription Subscribe(void* target, Call call, std::function<void(Args...)> function) {
        uint64_t id = nextId++;
        Add({id, target, call, std::move(function)});
        return Subscription(this, alive, &RemoveById, id);
    }

    // While raising, the list must not move: additions wait in `added` until the raise ends.
    void Add(Handler handler) {
        if (raising > 0) {
            added.push_back(std::move(handler));
            return;
        }
        handlers.push_back(std::move(handler));
    }

    void Remove(uint64_t id) {
        for (auto* list : {&handlers, &added}) {
            for (Handler& handler : *list) {
                if (!handler.removed && handler.id == id) {
                    handler.removed = true;
                    hasRemoved = true;
                    if (raising == 0) {
                        Settle();
                    }
                    return;
                }
            }
        }
    }

    void Settle() {
        if (hasRemoved) {
            std::erase_if(handlers, [](const Handler& handler) { return handler.removed; });
            std::erase_if(added, [](const Handler& handler) { return handler.removed; });
            hasRemoved = false;
        }
        for (Handler& handler : added) {
            handlers.push_back(std::move(handler));
        }
        added.clear();
    }

    std::vector<Handler> handlers;
    std::vector<Handler> added;
    // Expires with the event, so subscriptions that outlive it know not to reach it.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
    uint64_t nextId = 1;
    int raising = 0;
    bool hasRemoved = false;
    bool keepsEmptyHandler = false;
};

// What a publisher hands out: subscribing only. The handler stays until the returned
// Subscription lets it go.
template <class... Args>
class EventSink {
public:
    explicit EventSink(Event<Args...>& target) : event(&target) {}

    // A member handler: Subscribe<&T::Handler>(object).
    template <auto Method, class T>
    Subscription Subscribe(T* target) {
        return event->Subscribe(target, &Event<Args...>::template Thunk<Method, T>, {});
    }
    // A free handler (tests, tools).
    Subscription Subscribe(std::function<void(Args...)> handler) {
        return event->Subscribe(nullptr, nullptr, std::move(handler));
    }
    size_t SubscriberCount() const { return event->SubscriberCount(); }

private:
    Event<Args...>* event;
};

}  // namespace Engine
