#include "engine/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/Clock.h"
#include "engine/OutsideFile.h"

namespace Engine {

namespace {

// Compared with the text SQLite keeps in sqlite_master (which drops "IF NOT EXISTS"), so any
// other layout is not a store.
constexpr const char* LayoutSql =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";
constexpr const char* CreateSql =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = "
    "'text' OR (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// Rides out a second process checking the same file at start. Only the start-up open and the
// writer thread ever wait on a lock, never a frame.
constexpr int OpenBusyTimeoutMilliseconds = 500;
// A file another process is creating is locked through the creation's disk syncs, which a busy
// disk can stretch past a second; it is finished soon, so it is worth waiting for.
constexpr int CreationBusyTimeoutMilliseconds = 5000;
// A read-only try after a busy open; a lock that blocks reading too will not go soon.
constexpr int ReadBusyTimeoutMilliseconds = 200;
// The writer thread may wait on another process's write (its disk sync can take long on a busy
// disk) without touching a frame; past this the store retries a second later anyway.
constexpr int WriteBusyTimeoutMilliseconds = 1000;

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

StatementPtr PrepareOnce(sqlite3* db, const char* sql, int& resultCode) {
    sqlite3_stmt* statement = nullptr;
    resultCode = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return StatementPtr(statement, &sqlite3_finalize);
}

// Steps a statement that returns no rows we need, leaving it ready for the next run.
int Run(sqlite3_stmt* statement) {
    int resultCode = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return (resultCode == SQLITE_DONE || resultCode == SQLITE_ROW) ? SQLITE_OK : resultCode;
}

bool IsDamage(int resultCode) {
    int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    auto size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
    return text == nullptr ? std::string{} : std::string(text, size);
}

// Empty when the path is missing or a regular file; else what it is. Asked before anything
// opens it, since opening a FIFO for reading would wait for a writer for ever.
std::string NotRegularFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return {};
    }
    return KindOfFile(info.st_mode);
}

// True when the file has bytes that do not start like an SQLite database. Checked before SQLite
// opens it, since SQLite would delete journals beside it that do not fit.
bool HoldsSomethingElse(const std::string& path) {
    static constexpr char Header[] = "SQLite format 3";  // with its '\0', 16 bytes
    char start[sizeof Header] = {};
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    ssize_t count = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? pread(fd, start, sizeof start, 0) : 0;
    close(fd);
    return count > 0 && std::memcmp(start, Header, sizeof Header) != 0;
}

// True for a path with no finished store yet: missing, shorter than a header, or not yet switched
// to the write-ahead log (header bytes 18 and 19), which every store does as it is created.
bool BeingCreated(const std::string& path) {
    unsigned char header[20] = {};
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    struct stat info {};
    ssize_t count = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? pread(fd, header, sizeof header, 0) : 0;
    close(fd);
    return count < static_cast<ssize_t>(sizeof header) || header[18] != 2 || header[19] != 2;
}

// A log with frames beside the file: changes a killed process committed but never copied back.
bool HasLog(const std::string& path) {
    struct stat info {};
    return stat((path + "-wal").c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool PathTaken(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// A journal belongs to its database file, so it goes with it; the shared-memory index is rebuilt.
void MoveSidecars(const std::string& from, const std::string& to) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-journal"}) {
        if (PathTaken(from + suffix)) {
            std::filesystem::rename(from + suffix, to + suffix, error);
        }
    }
    std::filesystem::remove(from + "-shm", error);
}

// SQLite's immutable open reads a file that no lock or shared-memory index can be made for, as
// in a read-only folder or on a full disk.
std::string ImmutableUri(const std::string& path) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

StoreFile::StoreFile(std::string path) : path(std::move(path)) {}

StoreFile::~StoreFile() { Close(); }

StoreFile::Opened StoreFile::Open() {
    Opened opened;
    if (std::string kind = NotRegularFile(path); !kind.empty()) {
        access = Access::Refused;
        opened.access = access;
        opened.notes.push_back("store '" + path + "' is " + kind + ", not a file; keeping its values in memory only");
        return opened;
    }
    Step step = HoldsSomethingElse(path) ? Step{Verdict::NotAStore, "not an SQLite file"}
                                         : OpenForWriting(opened.values, OpenBusyTimeout());
    if (step.verdict == Verdict::Unavailable || step.verdict == Verdict::Busy) {
        Close();
        opened.values.clear();
        // A locked file is read only under its lock: ignoring a writer's lock could read it torn.
        Step read = OpenForReading(opened.values, step.verdict != Verdict::Busy);
        if (read.verdict == Verdict::Ready) {
            access = Access::ReadOnly;
            opened.access = access;
            opened.notes.push_back("store '" + path + "' cannot be written (" + step.reason +
                                   "); running on its values in memory with saves off until it can be written");
            if (!droppedRows.empty()) {
                opened.notes.push_back(DroppedRowsNote(opened.values.size(), {}));
            }
            return opened;
        }
        if (read.verdict != Verdict::NotAStore) {
            opened.values.clear();
            opened.notes.push_back("cannot open store '" + path + "' (" + step.reason +
                                   "); keeping its values in memory only until it can be opened");
            return opened;
        }
        step = read;
    }
    if (step.verdict == Verdict::NotAStore) {
        Close();
        opened.values.clear();
        std::string movedTo;
        if (Step moved = MoveAside(step.reason, movedTo); moved.verdict != Verdict::Ready) {
            opened.notes.push_back("cannot open store '" + path + "' (" + moved.reason +
                                   "); keeping its values in memory only");
            access = Access::Refused;
            opened.access = access;
            return opened;
        }
        opened.notes.push_back("store '" + path + "' was not a valid store (" + step.reason + "); moved it to '" +
                               movedTo + "' and started empty");
        step = OpenForWriting(opened.values, OpenBusyTimeout());
        if (step.verdict != Verdict::Ready) {
            Close();
            opened.values.clear();
            opened.notes.push_back("cannot open store '" + path + "' (" + step.reason +
                                   "); keeping its values in memory only until it can be opened");
            return opened;
        }
    }
    if (!step.reason.empty()) {
        opened.notes.push_back(step.reason);
    }
    access = Access::Writable;
    if (!droppedRows.empty()) {
        opened.notes.push_back(ReplaceWithGoodRows(opened.values));
    }
    opened.access = access;
    return opened;
}

std::string StoreFile::DroppedRowsNote(size_t keptCount, const std::string& movedTo) {
    std::string keys;
    for (const std::string& key : droppedRows) {
        std::string shown = key;
        for (char& c : shown) {
            c = static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
        }
        keys += (keys.empty() ? "'" : ", '") + shown + "'";
    }
    std::string row = droppedRows.size() == 1 ? "a row" : std::to_string(droppedRows.size()) + " rows";
    std::string note = "store '" + path + "' held " + row + " it cannot hold (" + keys + "); dropped " +
                       (droppedRows.size() == 1 ? "it" : "them") + " and kept its other " + std::to_string(keptCount) +
                       " values";
    droppedRows.clear();
    return movedTo.empty() ? note : note + ", moving the old file to '" + movedTo + "'";
}

// The old file goes aside whole, as a damaged one does, and a fresh one takes the good rows.
std::string StoreFile::ReplaceWithGoodRows(const StoreValues& values) {
    Close();
    std::string movedTo;
    if (Step moved = MoveAside("rows it cannot hold", movedTo); moved.verdict != Verdict::Ready) {
        access = Access::Refused;
        return DroppedRowsNote(values.size(), {}) + " in memory only (" + moved.reason + ")";
    }
    StoreValues none;
    Step fresh = OpenForWriting(none, OpenBusyTimeout());
    int resultCode = fresh.verdict == Verdict::Ready ? WriteValues(values) : SQLITE_OK;
    if (fresh.verdict != Verdict::Ready || resultCode != SQLITE_OK) {
        Close();
        access = Access::Closed;
        return DroppedRowsNote(values.size(), movedTo) + "; the new file cannot be written yet";
    }
    return DroppedRowsNote(values.size(), movedTo);
}

int StoreFile::WriteValues(const StoreValues& values) {
    int resultCode = Run(statements.begin);
    for (auto entry = values.begin(); resultCode == SQLITE_OK && entry != values.end(); ++entry) {
        resultCode = WriteValue(entry->first, entry->second);
    }
    resultCode = resultCode == SQLITE_OK ? Run(statements.commit) : resultCode;
    if (resultCode != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
        Run(statements.rollback);
    }
    return resultCode;
}

StoreFile::Opened StoreFile::Read() {
    Opened opened;
    if (std::string kind = NotRegularFile(path); !kind.empty()) {
        access = Access::Refused;
        opened.access = access;
        opened.notes.push_back("store '" + path + "' is " + kind + ", not a file; keeping its values in memory only");
        return opened;
    }
    access = Access::SavesOff;
    opened.access = access;
    if (!PathTaken(path)) {
        return opened;
    }
    if (Step read = OpenForReading(opened.values, false); read.verdict != Verdict::Ready) {
        opened.values.clear();
        opened.notes.push_back("cannot read store '" + path + "' (" + read.reason + "); starting empty");
    } else if (!droppedRows.empty()) {
        opened.notes.push_back(DroppedRowsNote(opened.values.size(), {}));
    }
    return opened;
}

int StoreFile::OpenBusyTimeout() const {
    return BeingCreated(path) ? CreationBusyTimeoutMilliseconds : OpenBusyTimeoutMilliseconds;
}

void StoreFile::Write(const StoreBatch& batch, Written& written) {
    // Filled in place, so that a write failing again and again (a lock held for long) reuses the
    // room its message had.
    written.ok = false;
    written.resultCode = 0;
    written.message.clear();
    written.reopened = false;
    written.valuesRead = false;
    written.valuesFound.clear();
    written.note.clear();
    written.accessBefore = access;
    if (access == Access::Refused || access == Access::SavesOff) {
        written.message = "the store is not a usable file";
        return;
    }
    if (access != Access::Writable) {
        if (!NotRegularFile(path).empty() || HoldsSomethingElse(path)) {
            written.message = "the file is no longer a store";
            return;
        }
        StoreValues found;
        Step step = OpenForWriting(found, WriteBusyTimeoutMilliseconds);
        if (step.verdict != Verdict::Ready) {
            Close();
            written.message = step.reason;
            return;
        }
        written.reopened = true;
        access = Access::Writable;
        if (!droppedRows.empty()) {
            written.note = ReplaceWithGoodRows(found);
            if (access != Access::Writable) {
                written.message = written.note;
                return;
            }
        }
        // What the file holds now may not be what the batch's values were made from.
        if (!batch.merged && !batch.deleteAll) {
            written.valuesRead = true;
            written.valuesFound = std::move(found);
            return;
        }
    }
    ChooseSync(batch.fullSync);
    written.resultCode = WriteChanges(batch);
    written.ok = written.resultCode == SQLITE_OK;
    if (!written.ok) {
        written.message.assign(sqlite3_errmsg(db));
        if (sqlite3_get_autocommit(db) == 0) {
            Run(statements.rollback);
        }
    }
}

// Rewriting the header page with the version it holds changes nothing but puts a frame in the log.
void StoreFile::StartLog() {
    if (access != Access::Writable || !usesLog) {
        return;
    }
    int resultCode = SQLITE_OK;
    StatementPtr read = PrepareOnce(db, "PRAGMA user_version", resultCode);
    if (resultCode != SQLITE_OK || sqlite3_step(read.get()) != SQLITE_ROW) {
        return;
    }
    std::string rewrite = "PRAGMA user_version = " + std::to_string(sqlite3_column_int64(read.get(), 0));
    read.reset();
    if (Run(statements.begin) != SQLITE_OK) {
        return;
    }
    bool written = sqlite3_exec(db, rewrite.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written || Run(statements.commit) != SQLITE_OK) {
        Run(statements.rollback);
    }
}

std::string StoreFile::CorruptFileName(const std::string& path, int64_t localTicks) {
    CivilTime time = CivilFromTicks(localTicks);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    std::string dated = path + ".corrupt-" + stamp;
    std::string candidate = dated;
    for (int counter = 1; PathTaken(candidate); ++counter) {
        candidate = dated + "-" + std::to_string(counter);
    }
    return candidate;
}

// The emptiness check, the creation and the first read are one transaction, so a second process
// creating the same file at once waits for it and then finds a finished store.
StoreFile::Step StoreFile::OpenForWriting(StoreValues& values, int busyTimeoutMilliseconds) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int resultCode = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {Verdict::Unavailable, "the file is read-only"};
    }
    if (int resultCode = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    bool isNew = false;
    // Checked before anything writes, so a file that is not ours is moved aside unchanged.
    Step step = CheckLayout(isNew);
    if (step.verdict == Verdict::Ready && isNew) {
        step = CreateLayout();
    }
    if (step.verdict == Verdict::Ready && !isNew) {
        step = LoadEntries(values);
    }
    if (step.verdict == Verdict::Ready) {
        if (int resultCode = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); resultCode != SQLITE_OK) {
            step = Failure(resultCode);
        }
    }
    if (step.verdict != Verdict::Ready) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return step;
    }
    Step journal = ConfigureJournal();
    if (Step prepared = PrepareStatements(); prepared.verdict != Verdict::Ready) {
        return prepared;
    }
    sqlite3_busy_timeout(db, WriteBusyTimeoutMilliseconds);
    return journal;
}

StoreFile::Step StoreFile::OpenForReading(StoreValues& values, bool mayIgnoreLocks) {
    Step step = ReadWith(SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, path, values);
    if (step.verdict == Verdict::Unavailable && mayIgnoreLocks && PathTaken(path)) {
        Close();
        values.clear();
        // The immutable open ignores a log, so a file with one is read from a copy instead.
        step = HasLog(path) ? ReadACopy(values) : Step{Verdict::Unavailable, {}};
        if (step.verdict != Verdict::Ready) {
            Close();
            values.clear();
            step = ReadWith(SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, ImmutableUri(path), values);
        }
        // Without locks a damaged read may be a torn one; never move a file aside on that.
        if (step.verdict == Verdict::NotAStore) {
            step.verdict = Verdict::Unavailable;
        }
    }
    Close();
    return step;
}

// The file and its log, copied into a private folder where SQLite can make the shared-memory
// index that applying the log needs; the copy is read and removed, never written back.
StoreFile::Step StoreFile::ReadACopy(StoreValues& values) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string folder = ((error ? std::filesystem::path("/tmp") : base) / "rollway-store-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return {Verdict::Unavailable, "no private folder to read its log in"};
    }
    const std::string copy = folder + "/store";
    Step step{Verdict::Unavailable, "cannot copy the file to read its log"};
    bool copied = std::filesystem::copy_file(path, copy, error) &&
                  std::filesystem::copy_file(path + "-wal", copy + "-wal", error);
    if (copied) {
        for (const std::string& name : {copy, copy + "-wal"}) {
            std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         error);
        }
        step = ReadWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, copy, values);
        Close();
    }
    std::filesystem::remove_all(folder, error);
    return step;
}

StoreFile::Step StoreFile::ReadWith(int flags, const std::string& name, StoreValues& values) {
    if (int resultCode = sqlite3_open_v2(name.c_str(), &db, flags, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    sqlite3_busy_timeout(db, ReadBusyTimeoutMilliseconds);
    if (int resultCode = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    bool isNew = false;
    Step step = CheckLayout(isNew);
    if (step.verdict == Verdict::Ready && !isNew) {
        step = LoadEntries(values);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return step;
}

StoreFile::Step StoreFile::CheckLayout(bool& isNew) {
    int resultCode = SQLITE_OK;
    StatementPtr query = PrepareOnce(db, "SELECT type, name, sql FROM sqlite_master", resultCode);
    if (resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    int objectCount = 0;
    bool isOurs = false;
    while ((resultCode = sqlite3_step(query.get())) == SQLITE_ROW) {
        ++objectCount;
        isOurs = ColumnText(query.get(), 0) == "table" && ColumnText(query.get(), 1) == "entries" &&
                 ColumnText(query.get(), 2) == LayoutSql;
    }
    if (resultCode != SQLITE_DONE) {
        return Failure(resultCode);
    }
    isNew = objectCount == 0;
    if (!isNew && !(objectCount == 1 && isOurs)) {
        return {Verdict::NotAStore, "an SQLite database with another layout"};
    }
    return CheckIntegrity();
}

StoreFile::Step StoreFile::CheckIntegrity() {
    int resultCode = SQLITE_OK;
    StatementPtr check = PrepareOnce(db, "PRAGMA quick_check", resultCode);
    if (resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    // A row whose value breaks the layout's check is a bad row, which the read drops; anything
    // else the check finds is damage.
    std::string damage;
    while ((resultCode = sqlite3_step(check.get())) == SQLITE_ROW) {
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok" && !verdict.starts_with("CHECK constraint failed in entries") && damage.empty()) {
            damage = verdict;
        }
    }
    if (resultCode != SQLITE_DONE) {
        return Failure(resultCode);
    }
    if (!damage.empty()) {
        return {Verdict::NotAStore, "damaged: " + damage};
    }
    return {};
}

StoreFile::Step StoreFile::CreateLayout() {
    if (int resultCode = sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    return {};
}

StoreFile::Step StoreFile::LoadEntries(StoreValues& values) {
    droppedRows.clear();
    int resultCode = SQLITE_OK;
    StatementPtr query = PrepareOnce(db, "SELECT key, value FROM entries", resultCode);
    if (resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    while ((resultCode = sqlite3_step(query.get())) == SQLITE_ROW) {
        int valueType = sqlite3_column_type(query.get(), 1);
        sqlite3_int64 number = sqlite3_column_int64(query.get(), 1);
        bool isInt = valueType == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX;
        if (sqlite3_column_type(query.get(), 0) != SQLITE_TEXT || !(isInt || valueType == SQLITE_TEXT)) {
            // One bad row (a real number, bytes) costs that row, not the store.
            droppedRows.push_back(ColumnText(query.get(), 0));
            continue;
        }
        StoreValue value = isInt ? StoreValue{static_cast<int32_t>(number)} : StoreValue{ColumnText(query.get(), 1)};
        values.insert_or_assign(ColumnText(query.get(), 0), std::move(value));
    }
    if (resultCode != SQLITE_DONE) {
        return Failure(resultCode);
    }
    return {};
}

// The journal mode now in use, or why it could not be chosen. The switch takes the whole file for
// a moment, and a second process opening it at once can refuse it past the busy timeout (SQLite
// does not wait where waiting could deadlock), so a busy refusal is tried again for a while.
std::string StoreFile::SwitchToTheLog() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CreationBusyTimeoutMilliseconds);
    for (;;) {
        int resultCode = SQLITE_OK;
        StatementPtr mode = PrepareOnce(db, "PRAGMA journal_mode = WAL", resultCode);
        if (resultCode == SQLITE_OK) {
            resultCode = sqlite3_step(mode.get());
        }
        if (resultCode == SQLITE_ROW) {
            return ColumnText(mode.get(), 0);
        }
        int primary = resultCode & 0xff;
        bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            return sqlite3_errmsg(db);
        }
        mode.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Ready with a reason when the store works but the caller should say how.
StoreFile::Step StoreFile::ConfigureJournal() {
    // WAL appends each commit to the log, so a kill at any moment leaves the last committed state;
    // with NORMAL sync the log reaches the disk at checkpoints, which an app crash cannot undo.
    std::string chosen = SwitchToTheLog();
    usesLog = chosen == "wal";
    syncIsFull = !usesLog;
    sqlite3_exec(db, usesLog ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr, nullptr,
                 nullptr);
    if (!usesLog) {
        // Still safe: the rollback journal with FULL sync survives a kill too, only slower.
        return {Verdict::Ready,
                "store '" + path + "' cannot use a write-ahead log (" + chosen + "); using the rollback journal"};
    }
    return {};
}

StoreFile::Step StoreFile::PrepareStatements() {
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // Keys and values are only ever bound as parameters, never spliced into SQL.
    const Wanted wanted[] = {
        {&statements.begin, "BEGIN IMMEDIATE"},
        {&statements.commit, "COMMIT"},
        {&statements.rollback, "ROLLBACK"},
        {&statements.upsert, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)"},
        {&statements.deleteAll, "DELETE FROM entries"},
    };
    for (const Wanted& item : wanted) {
        int resultCode = sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.statement, nullptr);
        if (resultCode != SQLITE_OK) {
            return Failure(resultCode);
        }
    }
    return {};
}

StoreFile::Step StoreFile::Failure(int resultCode) const {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return {Verdict::Busy, reason};
    }
    return {IsDamage(resultCode) ? Verdict::NotAStore : Verdict::Unavailable, reason};
}

StoreFile::Step StoreFile::MoveAside(const std::string& reason, std::string& movedTo) {
    movedTo = CorruptFileName(path, SystemClock().LocalNowTicks());
    std::error_code error;
    std::filesystem::rename(path, movedTo, error);
    if (error) {
        return {Verdict::Unavailable, reason + ", and moving it aside failed: " + error.message()};
    }
    MoveSidecars(path, movedTo);
    return {};
}

void StoreFile::Close() {
    for (sqlite3_stmt** statement : {&statements.begin, &statements.commit, &statements.rollback,
                                     &statements.upsert, &statements.deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

int StoreFile::WriteChanges(const StoreBatch& batch) {
    int resultCode = Run(statements.begin);
    if (resultCode == SQLITE_OK && batch.deleteAll) {
        resultCode = Run(statements.deleteAll);
    }
    for (size_t index = 0; resultCode == SQLITE_OK && index < batch.changes.Size(); ++index) {
        resultCode = WriteValue(*batch.changes[index].key, batch.changes[index].value);
    }
    return resultCode == SQLITE_OK ? Run(statements.commit) : resultCode;
}

int StoreFile::WriteValue(const std::string& key, const StoreValue& value) {
    sqlite3_stmt* upsert = statements.upsert;
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, *number);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(upsert, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return Run(upsert);
}

// An explicit flush syncs the log before it returns; scheduled ones leave that to the checkpoint.
void StoreFile::ChooseSync(bool fullSync) {
    if (!usesLog || fullSync == syncIsFull) {
        return;
    }
    sqlite3_exec(db, fullSync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr, nullptr,
                 nullptr);
    syncIsFull = fullSync;
}

}  // namespace Engine
