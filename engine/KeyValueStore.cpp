#include "engine/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Clock.h"

namespace Engine {

namespace {

// Compared with the text SQLite keeps in sqlite_master, so any other layout is not a store.
constexpr const char* LayoutSql =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// Long enough to ride out a tool reading the file, short enough not to freeze a frame for long.
constexpr int BusyTimeoutMilliseconds = 200;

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

// Keys and SQLite reports may hold line breaks; a report must stay on one line.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return line;
}

// True when the file has bytes that do not start like an SQLite database. Checked before SQLite
// opens it, since SQLite would delete journals beside it that do not fit.
bool HoldsSomethingElse(const std::string& path) {
    static constexpr char Header[] = "SQLite format 3";  // with its '\0', 16 bytes
    char start[sizeof Header] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    size_t count = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    return count > 0 && std::memcmp(start, Header, sizeof Header) != 0;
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

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath) : filePath(std::move(filePath)) { Open(); }

KeyValueStore::~KeyValueStore() {
    Flush();
    Close();
}

bool KeyValueStore::HasKey(std::string_view key) const { return slots.find(key) != slots.end(); }

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto found = slots.find(key);
    if (found == slots.end()) {
        return defaultValue;
    }
    if (const auto* value = std::get_if<int32_t>(&found->second.value)) {
        return *value;
    }
    ReportTypeMismatch(key, found->second, "an int");
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto found = slots.find(key);
    if (found == slots.end()) {
        return std::string(defaultValue);
    }
    if (const auto* value = std::get_if<std::string>(&found->second.value)) {
        return *value;
    }
    ReportTypeMismatch(key, found->second, "a string");
    return std::string(defaultValue);
}

void KeyValueStore::ReadString(std::string_view key, std::string& out, std::string_view defaultValue) const {
    auto found = slots.find(key);
    if (found != slots.end()) {
        if (const auto* value = std::get_if<std::string>(&found->second.value)) {
            out.assign(*value);
            return;
        }
        ReportTypeMismatch(key, found->second, "a string");
    }
    out.assign(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Store(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

void KeyValueStore::DeleteAll() {
    slots.clear();
    dirtyCount = 0;
    deleteAllPending = true;
}

void KeyValueStore::Flush() {
    if (!HasUnflushedChanges() || db == nullptr) {
        return;
    }
    int resultCode = WriteChanges();
    if (resultCode == SQLITE_OK) {
        MarkClean();
        return;
    }
    std::string message = sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) {
        Run(statements.rollback);
    }
    ReportFlushError(resultCode, message);
}

void KeyValueStore::Tick(double realTimeSeconds) {
    if (!HasUnflushedChanges()) {
        return;
    }
    if (!dirtySince) {
        dirtySince = realTimeSeconds;
        return;
    }
    if (realTimeSeconds - *dirtySince < FlushDelaySeconds) {
        return;
    }
    Flush();
    if (HasUnflushedChanges()) {
        dirtySince = realTimeSeconds;
    }
}

bool KeyValueStore::HasUnflushedChanges() const { return dirtyCount > 0 || deleteAllPending; }

const std::string& KeyValueStore::FilePath() const { return filePath; }

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(slots.size());
    for (const auto& [key, slot] : slots) {
        if (const auto* number = std::get_if<int32_t>(&slot.value)) {
            entries.push_back({key, true, *number, {}});
        } else {
            entries.push_back({key, false, 0, std::get<std::string>(slot.value)});
        }
    }
    return entries;
}

std::string KeyValueStore::CorruptFileName(const std::string& path, int64_t localTicks) {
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

void KeyValueStore::Open() {
    OpenResult result = TryOpen();
    if (result.status == OpenStatus::Ready) {
        return;
    }
    Close();
    slots.clear();
    if (result.status == OpenStatus::NotAStore) {
        MoveAsideAndStartEmpty(result.reason);
    } else {
        WorkInMemory(result.reason);
    }
}

KeyValueStore::OpenResult KeyValueStore::TryOpen() {
    if (HoldsSomethingElse(filePath)) {
        return {OpenStatus::NotAStore, "not an SQLite file"};
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int resultCode = sqlite3_open_v2(filePath.c_str(), &db, flags, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    bool isNew = false;
    // Checked before anything writes, so a file that is not ours is moved aside unchanged.
    if (OpenResult result = CheckLayout(isNew); result.status != OpenStatus::Ready) {
        return result;
    }
    ConfigureJournal();
    if (isNew) {
        if (OpenResult result = CreateLayout(); result.status != OpenStatus::Ready) {
            return result;
        }
    }
    if (OpenResult result = LoadEntries(); result.status != OpenStatus::Ready) {
        return result;
    }
    return PrepareStatements();
}

KeyValueStore::OpenResult KeyValueStore::CheckLayout(bool& isNew) {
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
        return {OpenStatus::NotAStore, "an SQLite database with another layout"};
    }
    return CheckIntegrity();
}

KeyValueStore::OpenResult KeyValueStore::CheckIntegrity() {
    int resultCode = SQLITE_OK;
    StatementPtr check = PrepareOnce(db, "PRAGMA quick_check", resultCode);
    if (resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    if ((resultCode = sqlite3_step(check.get())) != SQLITE_ROW) {
        return Failure(resultCode);
    }
    if (std::string verdict = ColumnText(check.get(), 0); verdict != "ok") {
        return {OpenStatus::NotAStore, "damaged: " + verdict};
    }
    return {OpenStatus::Ready, {}};
}

void KeyValueStore::ConfigureJournal() {
    // WAL appends each commit to the log with one sync, so a kill at any moment leaves the last
    // committed state; FULL makes that sync happen before the commit returns.
    int resultCode = SQLITE_OK;
    StatementPtr mode = PrepareOnce(db, "PRAGMA journal_mode = WAL", resultCode);
    if (resultCode == SQLITE_OK) {
        resultCode = sqlite3_step(mode.get());
    }
    std::string chosen = resultCode == SQLITE_ROW ? ColumnText(mode.get(), 0) : std::string(sqlite3_errmsg(db));
    if (chosen != "wal") {
        // Still safe: the rollback journal with FULL sync survives a kill too, only slower.
        std::fprintf(stderr, "Rollway: store '%s' cannot use a write-ahead log (%s); using the rollback journal\n",
                     filePath.c_str(), OneLine(chosen).c_str());
    }
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

KeyValueStore::OpenResult KeyValueStore::CreateLayout() {
    if (int resultCode = sqlite3_exec(db, LayoutSql, nullptr, nullptr, nullptr); resultCode != SQLITE_OK) {
        return Failure(resultCode);
    }
    return {OpenStatus::Ready, {}};
}

KeyValueStore::OpenResult KeyValueStore::LoadEntries() {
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
            return {OpenStatus::NotAStore, "a row holds a value the store cannot hold"};
        }
        Value value = isInt ? Value{static_cast<int32_t>(number)} : Value{ColumnText(query.get(), 1)};
        slots.emplace(ColumnText(query.get(), 0), Slot{std::move(value)});
    }
    if (resultCode != SQLITE_DONE) {
        return Failure(resultCode);
    }
    return {OpenStatus::Ready, {}};
}

KeyValueStore::OpenResult KeyValueStore::PrepareStatements() {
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
    return {OpenStatus::Ready, {}};
}

KeyValueStore::OpenResult KeyValueStore::Failure(int resultCode) const {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    return {IsDamage(resultCode) ? OpenStatus::NotAStore : OpenStatus::Unavailable, reason};
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** statement : {&statements.begin, &statements.commit, &statements.rollback,
                                     &statements.upsert, &statements.deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

void KeyValueStore::MoveAsideAndStartEmpty(const std::string& reason) {
    std::string target = CorruptFileName(filePath, SystemClock().LocalNowTicks());
    std::error_code error;
    std::filesystem::rename(filePath, target, error);
    if (error) {
        WorkInMemory(reason + ", and moving it aside failed: " + error.message());
        return;
    }
    MoveSidecars(filePath, target);
    std::fprintf(stderr, "Rollway: store '%s' was not a valid store (%s); moved it to '%s' and started empty\n",
                 filePath.c_str(), OneLine(reason).c_str(), target.c_str());
    if (OpenResult fresh = TryOpen(); fresh.status != OpenStatus::Ready) {
        Close();
        slots.clear();
        WorkInMemory(fresh.reason);
    }
}

void KeyValueStore::WorkInMemory(const std::string& reason) {
    std::fprintf(stderr, "Rollway: cannot open store '%s' (%s); keeping its values in memory only\n",
                 filePath.c_str(), OneLine(reason).c_str());
}

void KeyValueStore::Store(std::string_view key, Value value) {
    auto found = slots.find(key);
    if (found == slots.end()) {
        slots.emplace(std::string(key), Slot{std::move(value), true});
        ++dirtyCount;
        return;
    }
    Slot& slot = found->second;
    if (slot.value == value) {
        return;
    }
    slot.value = std::move(value);
    slot.typeMismatchReported = false;
    if (!slot.dirty) {
        slot.dirty = true;
        ++dirtyCount;
    }
}

int KeyValueStore::WriteChanges() {
    int resultCode = Run(statements.begin);
    if (resultCode == SQLITE_OK && deleteAllPending) {
        resultCode = Run(statements.deleteAll);
    }
    for (auto slot = slots.begin(); resultCode == SQLITE_OK && slot != slots.end(); ++slot) {
        if (slot->second.dirty) {
            resultCode = WriteSlot(slot->first, slot->second);
        }
    }
    return resultCode == SQLITE_OK ? Run(statements.commit) : resultCode;
}

int KeyValueStore::WriteSlot(const std::string& key, const Slot& slot) {
    sqlite3_stmt* upsert = statements.upsert;
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* number = std::get_if<int32_t>(&slot.value)) {
        sqlite3_bind_int(upsert, 2, *number);
    } else {
        const std::string& text = std::get<std::string>(slot.value);
        sqlite3_bind_text64(upsert, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return Run(upsert);
}

void KeyValueStore::MarkClean() {
    for (auto& entry : slots) {
        entry.second.dirty = false;
    }
    dirtyCount = 0;
    deleteAllPending = false;
    dirtySince.reset();
    reportedFlushErrors.reset();
}

void KeyValueStore::ReportFlushError(int resultCode, const std::string& message) {
    size_t kind = static_cast<size_t>(resultCode & 0xff);
    if (reportedFlushErrors.test(kind)) {
        return;
    }
    reportedFlushErrors.set(kind);
    std::fprintf(stderr, "Rollway: cannot save store '%s' (%s); keeping the changes in memory to retry\n",
                 filePath.c_str(), OneLine(message).c_str());
}

void KeyValueStore::ReportTypeMismatch(std::string_view key, const Slot& slot, const char* wanted) const {
    if (slot.typeMismatchReported) {
        return;
    }
    slot.typeMismatchReported = true;
    std::fprintf(stderr, "Rollway: store key '%s' in '%s' is not %s; using the default\n", OneLine(key).c_str(),
                 filePath.c_str(), wanted);
}

}  // namespace Engine
