#include "engine/StoreWriter.h"

#if ENGINE_STORE_WRITER_THREADS
#include <pthread.h>
#include <sched.h>
#endif

#include <utility>

namespace Engine {

StoreWriter::StoreWriter(std::unique_ptr<StoreFile> file, size_t keyRoom, StoreWriting writingMode)
    : file(std::move(file)), writing(ENGINE_STORE_WRITER_THREADS ? writingMode : StoreWriting::OnCaller) {
    for (StoreBatch* batch : {&incoming, &arrived, &waiting}) {
        batch->changes.Reserve(keyRoom);
    }
#if ENGINE_STORE_WRITER_THREADS
    if (writing == StoreWriting::OwnThread) {
        thread = std::thread([this] { Run(); });
        return;
    }
#endif
    this->file->StartLog();
}

StoreWriter::~StoreWriter() { Stop(); }

void StoreWriter::Hand(StoreBatch& batch) {
    {
        std::lock_guard lock(mutex);
        incoming.TakeFrom(batch);
        ++handed;
        hasWork.store(true, std::memory_order_release);
    }
    if (writing == StoreWriting::OnCaller) {
        Turn(false);
        return;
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
    // Without a thread every hand-over was written before it returned.
    tried.wait(lock, [&] { return done >= target || stopped; });
}

void StoreWriter::Stop() {
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        stopping = true;
        ++handed;
    }
    if (writing == StoreWriting::OnCaller) {
        Turn(false);
        return;
    }
#if ENGINE_STORE_WRITER_THREADS
    wake.notify_one();
    thread.join();
#endif
}

#if ENGINE_STORE_WRITER_THREADS
// Waking the writer must not push the frame thread off its core: a batch-class thread yields
// to the others on wake-up. Where the class is missing the writer just runs at normal priority.
static void RunBehindTheFrame() {
#ifdef SCHED_BATCH
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
#endif
}
#endif

void StoreWriter::Run() {
#if ENGINE_STORE_WRITER_THREADS
    RunBehindTheFrame();
#endif
    // While the game's first second passes, so that its first save costs no more than the next.
    file->StartLog();
    while (Turn(true)) {
    }
}

bool StoreWriter::Turn(bool waitForWork) {
    uint64_t target = 0;
    bool last = false;
    {
        std::unique_lock lock(mutex);
        if (waitForWork) {
            wake.wait(lock, [&] { return handed > done; });
        } else if (handed <= done) {
            return !stopping;
        }
        target = handed;
        last = stopping;
        arrived.TakeFrom(incoming);
        lock.unlock();
        waiting.TakeFrom(arrived);
    }
    WriteWaiting();
    {
        std::lock_guard lock(mutex);
        done = target;
        failed.store(!waiting.Empty(), std::memory_order_release);
        if (waiting.Empty() && incoming.Empty()) {
            hasWork.store(false, std::memory_order_release);
        }
        stopped = last;
    }
    tried.notify_all();
    if (last) {
        if (!waiting.Empty()) {
            Tell("store '" + file->Path() + "' could not save its last " +
                 std::to_string(waiting.changes.Size() + (waiting.deleteAll ? 1 : 0)) + " changes before quitting");
        }
        return false;
    }
    return true;
}

void StoreWriter::WriteWaiting() {
    if (waiting.Empty()) {
        return;
    }
    file->Write(waiting, written);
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
        waiting.Clear();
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
