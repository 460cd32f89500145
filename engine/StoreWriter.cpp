#include "engine/StoreWriter.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace Engine {

namespace {

// Later changes of the same key replace earlier ones; a delete-all drops what came before it.
void MergeInto(StoreBatch& into, StoreBatch& from) {
    if (from.deleteAll) {
        into.changes.clear();
        into.deleteAll = true;
    }
    if (into.changes.empty()) {
        into.changes.swap(from.changes);
    } else {
        for (auto& [key, value] : from.changes) {
            into.changes.insert_or_assign(key, std::move(value));
        }
    }
    into.fullSync = into.fullSync || from.fullSync;
    from = StoreBatch{};
}

bool IsEmpty(const StoreBatch& batch) { return !batch.deleteAll && batch.changes.empty(); }

}  // namespace

StoreWriter::StoreWriter(std::unique_ptr<StoreFile> file) : file(std::move(file)) {
    thread = std::thread([this] { Run(); });
}

StoreWriter::~StoreWriter() { Stop(); }

void StoreWriter::Hand(StoreBatch&& batch) {
    {
        std::lock_guard lock(mutex);
        MergeInto(incoming, batch);
        ++handed;
        hasWork.store(true, std::memory_order_release);
    }
    wake.notify_one();
}

void StoreWriter::TakeNews(News& taken) {
    std::lock_guard lock(mutex);
    taken = std::move(news);
    news = News{};
    hasNews.store(false, std::memory_order_release);
}

void StoreWriter::Drain() {
    std::unique_lock lock(mutex);
    uint64_t target = handed;
    tried.wait(lock, [&] { return done >= target || !thread.joinable(); });
}

void StoreWriter::Stop() {
    if (!thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
        ++handed;
    }
    wake.notify_one();
    thread.join();
}

// Waking the writer must not push the frame thread off its core: a batch-class thread yields
// to the others on wake-up. Where the class is missing the writer just runs at normal priority.
static void RunBehindTheFrame() {
#ifdef SCHED_BATCH
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
#endif
}

void StoreWriter::Run() {
    RunBehindTheFrame();
    StoreBatch waiting;  // what failed to reach the file so far, with everything handed since
    for (;;) {
        uint64_t target = 0;
        bool last = false;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return handed > done; });
            target = handed;
            last = stopping;
            StoreBatch arrived;
            arrived.changes.swap(incoming.changes);
            arrived.deleteAll = std::exchange(incoming.deleteAll, false);
            arrived.fullSync = std::exchange(incoming.fullSync, false);
            lock.unlock();
            MergeInto(waiting, arrived);
        }
        WriteWaiting(waiting);
        {
            std::lock_guard lock(mutex);
            done = target;
            failed.store(!IsEmpty(waiting), std::memory_order_release);
            if (IsEmpty(waiting) && IsEmpty(incoming)) {
                hasWork.store(false, std::memory_order_release);
            }
        }
        tried.notify_all();
        if (last) {
            if (!IsEmpty(waiting)) {
                Tell("store '" + file->Path() + "' could not save its last " +
                     std::to_string(waiting.changes.size() + (waiting.deleteAll ? 1 : 0)) + " changes before quitting");
            }
            return;
        }
    }
}

void StoreWriter::WriteWaiting(StoreBatch& waiting) {
    if (IsEmpty(waiting)) {
        return;
    }
    StoreFile::Written written = file->Write(waiting);
    // After a delete-all the file's old values are gone in the same transaction.
    if (written.reopened && written.accessBefore == StoreFile::Access::Closed && !waiting.deleteAll) {
        std::lock_guard lock(mutex);
        news.valuesFound = std::move(written.valuesFound);
        news.hasValuesFound = true;
        hasNews.store(true, std::memory_order_release);
    }
    if (written.ok) {
        if (written.reopened) {
            Tell("store '" + file->Path() + "' can be written again; saving");
        }
        waiting = StoreBatch{};
        reportedErrors.reset();
        return;
    }
    // A file that was not writable at start was reported then; its retries stay quiet.
    if (written.accessBefore != StoreFile::Access::Writable) {
        return;
    }
    size_t kind = static_cast<size_t>(written.resultCode & 0xff);
    if (!reportedErrors.test(kind)) {
        reportedErrors.set(kind);
        Tell("cannot save store '" + file->Path() + "' (" + written.message + "); keeping the changes in memory to retry");
    }
}

void StoreWriter::Tell(std::string line) {
    std::lock_guard lock(mutex);
    news.lines.push_back(std::move(line));
    hasNews.store(true, std::memory_order_release);
}

}  // namespace Engine
