#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/StoreChanges.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The SQLite file behind the key-value store: opening it with its layout and integrity checks,
// the journal mode, moving a bad file aside with its sidecar files, and writing one batch. It never
// reports; it returns what happened so that the store can report on the frame thread.
class StoreFile {
public:
    enum class Access {
        Writable,  // read and saving
        ReadOnly,  // values read, saves off until a later Write can open it for writing
        Closed,    // nothing read (locked or unreachable); a later Write retries the whole open
        Refused,   // not a regular file: never touched
        SavesOff,  // read for a run that never writes it
    };

    struct Opened {
        Access access = Access::Closed;
        StoreValues values;
        std::vector<std::string> notes;  // one line each, for the store to report
    };

    struct Written {
        bool ok = false;
        int resultCode = 0;
        std::string message;
        bool reopened = false;
        Access accessBefore = Access::Writable;
        // The file was opened for writing and read instead of written: its values, for the store
        // to combine its changes with before they go over them (a merged batch).
        bool valuesRead = false;
        StoreValues valuesFound;
        std::string note;  // a line to report even though nothing failed
    };

    explicit StoreFile(std::string path);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens or creates the file and reads it; a file that is not a store is moved aside and an
    // empty store starts in its place.
    Opened Open();
    // Reads the file under its locks and never writes it, for a run that keeps saves off; a
    // missing file reads as empty.
    Opened Read();
    // Writes the batch in one transaction. A file not yet open for writing is opened and read
    // first, and then only written by a merged batch or one that deletes everything: the values
    // it held are handed back, so that no change goes over values the store has not seen.
    void Write(const StoreBatch& batch, Written& written);
    // Writes the log's first frame now, so that its one-time syncs (the log's header and the
    // folder it was created in) are not paid by the first batch. Does nothing to a file that is
    // not open for writing or keeps no log; a failure here only leaves that cost to the batch.
    void StartLog();
    Access CurrentAccess() const { return access; }
    const std::string& Path() const { return path; }

    // Where a corrupt file at path is moved: the dated name, or with "-1", "-2", ... while taken.
    static std::string CorruptFileName(const std::string& path, int64_t localTicks);

private:
    struct Statements {
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* deleteAll = nullptr;
    };

    enum class Verdict { Ready, NotAStore, Unavailable, Busy };

    struct Step {
        Verdict verdict = Verdict::Ready;
        std::string reason;
    };

    int OpenBusyTimeout() const;
    Step OpenForWriting(StoreValues& values, int busyTimeoutMilliseconds);
    Step OpenForReading(StoreValues& values, bool mayIgnoreLocks);
    Step ReadACopy(StoreValues& values);
    Step ReadWith(int flags, const std::string& name, StoreValues& values);
    Step CheckLayout(bool& isNew);
    Step CheckIntegrity();
    Step CreateLayout();
    Step LoadEntries(StoreValues& values);
    std::string DroppedRowsNote(size_t keptCount, const std::string& movedTo);
    std::string ReplaceWithGoodRows(const StoreValues& values);
    int WriteValues(const StoreValues& values);
    Step ConfigureJournal();
    std::string SwitchToTheLog();
    Step PrepareStatements();
    Step Failure(int resultCode) const;
    Step MoveAside(const std::string& reason, std::string& movedTo);
    void Close();
    int WriteChanges(const StoreBatch& batch);
    int WriteValue(const std::string& key, const StoreValue& value);
    void ChooseSync(bool fullSync);

    std::string path;
    sqlite3* db = nullptr;
    Statements statements;
    Access access = Access::Closed;
    bool usesLog = false;
    bool syncIsFull = false;
    std::vector<std::string> droppedRows;  // keys of rows the last read could not hold
};

}  // namespace Engine
