#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

namespace Engine {

// A multicast event. Handlers run synchronously in subscription order. A handler removed
// while the event is being raised is not called any more; one added then waits for the next
// raise. Member handlers are subscribed with the object and the member function, so the same
// pair unsubscribes them.
template <class... Args>
class Event {
public:
    template <class T, void (T::*Method)(Args...)>
    void Subscribe(T* target) {
        Add({target, &Thunk<T, Method>, {}});
    }
    template <class T, void (T::*Method)(Args...)>
    void Unsubscribe(T* target) {
        Remove(target, &Thunk<T, Method>);
    }

    // Free handlers (tests, tools, the initial empty handler); they cannot be unsubscribed
    // one by one.
    void Subscribe(std::function<void(Args...)> handler) {
        Add({nullptr, nullptr, std::move(handler)});
    }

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

private:
    using Call = void (*)(void*, Args...);
    struct Handler {
        void* target;
        Call call;
        std::function<void(Args...)> function;
        bool removed = false;
    };

    template <class T, void (T::*Method)(Args...)>
    static void Thunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }

    // While raising, the list must not move: additions wait in `added` until the raise ends.
    void Add(Handler handler) {
        if (raising > 0) {
            added.push_back(std::move(handler));
            return;
        }
        handlers.push_back(std::move(handler));
    }

    void Remove(void* target, Call call) {
        for (auto* list : {&handlers, &added}) {
            for (Handler& handler : *list) {
                if (!handler.removed && handler.target == target && handler.call == call) {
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
    int raising = 0;
    bool hasRemoved = false;
};

}  // namespace Engine
