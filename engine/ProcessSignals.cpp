#include "engine/ProcessSignals.h"

#include <signal.h>

#include <atomic>

namespace Engine {

namespace {

// A handler can reach nothing but a value of its own, so the one request lives here. A
// lock-free atomic is safe to write from a handler on any thread, the store's writer included.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void RecordStop(int signal) { stopSignal.store(signal, std::memory_order_relaxed); }

}  // namespace

void ProcessSignals::IgnoreFileSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

void ProcessSignals::CatchStopRequests() {
    struct sigaction action {};
    action.sa_handler = RecordStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int ProcessSignals::StopRequested() { return stopSignal.load(std::memory_order_relaxed); }

const char* ProcessSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

}  // namespace Engine
