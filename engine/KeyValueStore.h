#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/StoreFile.h"
#include "engine/StoreWriting.h"
#include "engine/StoreMerge.h"

namespace Engine {

class StoreWriter;

// Persistent int32 and string values in one SQLite file. Reads come from memory; writes mark keys
// dirty and are handed to the store's writer thread in Flush (or Tick), which writes each batch in
// one transaction. The frame thread never waits on the file, so a crash loses at most the changes
// not yet handed over and written. (A build without threads writes inside Flush and Tick instead.)
//
// A file that is not a store (not SQLite, damaged, or SQLite with any other layout) is moved aside
// as "<path>.corrupt-YYYYMMDD-HHMMSS" (local time) and an empty store starts; an empty file is a new
// store. A file that can be read but not written (read-only folder, full disk, locked) gives its
// values and the store runs on them with saves off, retrying on its schedule; a file that cannot be
// read at all (locked, folder missing) starts empty and is read when it can be. A path that is not a
// regular file is never touched. Each case reports one line.
//
// Nothing is written over values the store has not read: when the file is opened for writing only
// during the run, what it holds is read first and the run's changes are combined with it by the
// keys' merge rules before anything is written; a changed key without a rule keeps saves off.
class KeyValueStore {
public:
    enum class Saving {
        On,
        Off,  // the file is read and never written (another process owns it)
    };

    struct Entry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string stringValue;
    };

    static constexpr double FlushDelaySeconds = 1.0;

    // The writing is the build's (a thread of its own where there are threads) unless a test
    // asks for the other.
    explicit KeyValueStore(std::string filePath, Saving saving = Saving::On,
                           StoreWriting writing = DefaultStoreWriting);
    KeyValueStore(std::string filePath, StoreWriting writing) : KeyValueStore(std::move(filePath), Saving::On, writing) {}
    // Hands over what is left with a full sync and waits for the writer to finish.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    // A key holding the other type reads as the default, with one line per key.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // As GetString, into a buffer the caller keeps, so a value read every frame costs no heap.
    void ReadString(std::string_view key, std::string& out, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    // A key the game will store: its slot is made now, absent until set, so that the first
    // value stored under it (in play, say) touches no heap.
    void KeepRoomFor(std::string_view key);
    void DeleteAll();

    // Hands every unflushed change to the writer, to be written in one transaction with a full
    // sync, and asks it to retry what failed before; returns at once. A change that fails to
    // reach the file stays unflushed for the next try; each kind of error is reported once until
    // a write succeeds.
    void Flush();
    // Flushes once the oldest unflushed change is FlushDelaySeconds old, timing a change from the
    // first Tick that sees it. A failed write is retried FlushDelaySeconds after it was handed over.
    void Tick(double realTimeSeconds);
    // True while a change waits for a flush: not yet handed to the writer, or handed over and its
    // write failed. A write in progress counts as flushed until it fails.
    bool HasUnflushedChanges() const;
    // Waits until the writer has tried everything handed over so far, then reports what it found.
    // For quitting and tests; a frame never calls it.
    void WaitForWriter();

    // How a key this run changed meets the value the file holds when it is read only later.
    void SetMergeRule(std::string_view key, StoreMergeRule rule);
    // The rule of every key without one of its own.
    void SetMergeRuleForOtherKeys(StoreMergeRule rule);
    // Called on the frame thread once values read late are in, so that whoever keeps a copy of
    // a stored value can read it again.
    void SetValuesAdoptedHandler(std::function<void()> handler);
    // True when this run writes nothing: saving was off from the start, or the run's changes
    // could not be combined with values read late.
    bool SavesOff() const { return savesOff; }

    const std::string& FilePath() const;
    std::vector<Entry> Entries() const;  // sorted by key

    static std::string CorruptFileName(const std::string& path, int64_t localTicks);

private:
    // A key keeps its slot for the store's life, also through DeleteAll (absent then), so
    // that batches handed to the writer can name it by its id and its text without a copy.
    struct Slot {
        StoreValue value;
        uint32_t id = 0;
        bool present = true;
        bool dirty = false;
        // Set by this run since the file was last read, so combined with it if read again.
        bool changedSinceRead = false;
        std::optional<StoreValue> readFromFile{};  // the file's value when last read
        mutable bool typeMismatchReported = false;
    };

    const Slot* Find(std::string_view key) const;
    void NoteDefaultShown(std::string_view key, StoreValue defaultValue) const;
    void Adopt(StoreValues found);
    bool Combine(const std::string& key, Slot& slot, const StoreValue& stored);
    void TurnSavesOff(const std::string& reason);
    void Store(std::string_view key, StoreValue value);
    void MarkDirty(Slot& slot);
    void HandOver(bool fullSync);
    bool NeedsAFlush() const;
    // True when it took in values read late.
    bool ReadWriterNews();
    void ReportTypeMismatch(std::string_view key, const Slot& slot, const char* wanted) const;

    std::string filePath;
    std::map<std::string, Slot, std::less<>> slots;
    StoreBatch outgoing;  // filled at each hand-over, its storage kept for the next
    std::unique_ptr<StoreWriter> writer;
    size_t dirtyCount = 0;
    bool deleteAllPending = false;
    bool deletedAllSinceRead = false;
    bool savesOff = false;
    // The file was not opened for writing at the start, so it is read again before a write.
    bool readAgainPending = false;
    bool mergedPending = false;  // the next hand-over answers a read with the combined values
    // Defaults handed out for keys missing while the file may still be read: what a change of
    // such a key started from.
    mutable StoreValues defaultsShown;
    std::map<std::string, StoreMergeRule, std::less<>> mergeRules;
    StoreMergeRule otherKeysRule = nullptr;
    std::function<void()> valuesAdopted;
    std::optional<double> dirtySince;
    std::optional<double> lastTick;
    std::optional<double> handedAt;
};

}  // namespace Engine
