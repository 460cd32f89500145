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

namespace Engine {

// The thread that owns the store's SQLite file. The frame thread hands it batches and asks it to
// retry; it never waits on the file's lock or a disk sync. The only lock between them guards the
// hand-over itself, which the writer holds for a swap, never across file work.
class StoreWriter {
public:
    // What the writer has to tell the frame thread, which alone may report or touch the cache.
    struct News {
        std::vector<std::string> lines;
        // Read from a file opened for writing only now; nothing more is written until a merged
        // batch comes back.
        StoreValues valuesFound;
        bool hasValuesFound = false;
    };

    // keyRoom: how many keys its batches have room for from the start.
    StoreWriter(std::unique_ptr<StoreFile> file, size_t keyRoom);
    // Drains: the last handed batch gets its write before the thread ends.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Merges the batch into what waits to be written and wakes the writer; with an empty batch
    // it only asks for another try of what failed. The batch is left empty, with its storage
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
    // Drops what waits and writes nothing more: the run keeps saves off from now on.
    void StopSaving();

private:
    void Run();
    void WriteWaiting();
    void Tell(std::string line);

    std::unique_ptr<StoreFile> file;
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
    News news;
    std::atomic<bool> hasWork{false};
    std::atomic<bool> hasNews{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> savingStopped{false};
    // Writer thread only.
    std::bitset<256> reportedErrors;
    bool awaitingMerge = false;  // the file was read; only a merged batch may be written now
    bool sayWhenSaved = false;   // the file became writable; the first save says so
    std::thread thread;
};

}  // namespace Engine
