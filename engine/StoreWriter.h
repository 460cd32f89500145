#pragma once

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/StoreFile.h"
#include "engine/StoreWriting.h"

namespace Engine {

// What owns the store's SQLite file. On its own thread the frame thread hands it batches and
// asks it to retry, and never waits on the file's lock or a disk sync; the only lock between
// them guards the hand-over itself, which the writer holds for a swap, never across file work.
// Without a thread each hand-over is written at once, by the same turn the thread would run.
class StoreWriter {
public:

    // What the writer has to tell the frame thread, which alone may report or touch the cache.
    struct News {
        std::vector<std::string> lines;
        StoreValues valuesFound;  // read from a file that could not be read at start
        bool hasValuesFound = false;
    };

    // keyRoom: how many keys its batches have room for from the start. Where threads are
    // missing, OwnThread writes on the caller too.
    StoreWriter(std::unique_ptr<StoreFile> file, size_t keyRoom, StoreWriting writing = DefaultStoreWriting);
    // Drains: the last handed batch gets its write before the thread ends.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Merges the batch into what waits to be written and wakes the writer (without a thread,
    // writes it before returning); with an empty batch it only asks for another try of what failed. The batch is left empty, with its storage
    // kept for the next one.
    void Hand(StoreBatch& batch);
    // True while anything handed over is not yet in the file.
    bool HasWork() const { return hasWork.load(std::memory_order_acquire); }
    // True when the last try failed and nothing is being tried now: the store schedules a retry.
    bool Failed() const { return failed.load(std::memory_order_acquire); }
    bool HasNews() const { return hasNews.load(std::memory_order_acquire); }
    void TakeNews(News& news);
    // Waits until every batch handed so far was tried once: for quitting and for tests.
    void Drain();
    // Stops the thread after a last try; what is then still unwritten is lost with the process.
    void Stop();

    StoreWriting Writing() const { return writing; }

private:
    void Run();
    // One turn of the writer: takes what was handed over (waiting for it on the thread), writes
    // it and reports. False once the turn that stopping asked for is done.
    bool Turn(bool waitForWork);
    void WriteWaiting();
    void Tell(std::string line);

    std::unique_ptr<StoreFile> file;
    StoreWriting writing;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable tried;
    StoreBatch incoming;
    // Writer thread only; kept across writes, so that their storage is reused.
    StoreBatch arrived;
    StoreBatch waiting;  // what failed to reach the file so far, with everything handed since
    StoreFile::Written written;  // the last write's outcome
    uint64_t handed = 0;
    uint64_t done = 0;
    bool stopping = false;
    bool stopped = false;
    News news;
    std::atomic<bool> hasWork{false};
    std::atomic<bool> hasNews{false};
    std::atomic<bool> failed{false};
    std::bitset<256> reportedErrors;  // writer thread only
#if ENGINE_STORE_WRITER_THREADS
    std::thread thread;
#endif
};

}  // namespace Engine
