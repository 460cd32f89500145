#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Persistent int32 and string values in one SQLite file. Reads come from memory; writes mark keys
// dirty and reach the file only in Flush (or Tick), so a crash loses at most unflushed changes.
//
// A file that is not a store (not SQLite, damaged, or SQLite with any other layout) is moved aside
// as "<path>.corrupt-YYYYMMDD-HHMMSS" (local time) and an empty store starts; an empty file is a new
// store. When the file cannot be opened at all (locked, folder missing) the store works in memory
// only. Either case prints one line on stderr.
class KeyValueStore {
public:
    struct Entry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string stringValue;
    };

    static constexpr double FlushDelaySeconds = 1.0;

    explicit KeyValueStore(std::string filePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    // A key holding the other type reads as the default, with one line on stderr per key.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // As GetString, into a buffer the caller keeps, so a value read every frame costs no heap.
    void ReadString(std::string_view key, std::string& out, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    // Writes every unflushed change in one transaction. On failure the changes stay in memory and
    // unflushed for the next try; each kind of error is reported once until a flush succeeds.
    void Flush();
    // Flushes once the oldest unflushed change is FlushDelaySeconds old, timing a change from the
    // first Tick that sees it. A failed flush is retried FlushDelaySeconds later.
    void Tick(double realTimeSeconds);
    bool HasUnflushedChanges() const;

    const std::string& FilePath() const;
    std::vector<Entry> Entries() const;  // sorted by key

    // Where a corrupt file at path is moved: the dated name, or with "-1", "-2", ... while taken.
    static std::string CorruptFileName(const std::string& path, int64_t localTicks);

private:
    using Value = std::variant<int32_t, std::string>;

    struct Slot {
        Value value;
        bool dirty = false;
        mutable bool typeMismatchReported = false;
    };

    struct Statements {
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* deleteAll = nullptr;
    };

    enum class OpenStatus { Ready, NotAStore, Unavailable };

    struct OpenResult {
        OpenStatus status;
        std::string reason;
    };

    void Open();
    OpenResult TryOpen();
    OpenResult CheckLayout(bool& isNew);
    OpenResult CheckIntegrity();
    void ConfigureJournal();
    OpenResult CreateLayout();
    OpenResult LoadEntries();
    OpenResult PrepareStatements();
    OpenResult Failure(int resultCode) const;
    void Close();
    void MoveAsideAndStartEmpty(const std::string& reason);
    void WorkInMemory(const std::string& reason);

    void Store(std::string_view key, Value value);
    int WriteChanges();
    int WriteSlot(const std::string& key, const Slot& slot);
    void MarkClean();
    void ReportFlushError(int resultCode, const std::string& message);
    void ReportTypeMismatch(std::string_view key, const Slot& slot, const char* wanted) const;

    std::string filePath;
    std::map<std::string, Slot, std::less<>> slots;
    sqlite3* db = nullptr;
    Statements statements;
    size_t dirtyCount = 0;
    bool deleteAllPending = false;
    std::optional<double> dirtySince;
    std::bitset<256> reportedFlushErrors;
};

}  // namespace Engine
