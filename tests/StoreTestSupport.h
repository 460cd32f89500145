#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/KeyValueStore.h"

// Reading and building store files for the store's tests.
namespace Engine::Testing {

using Value = std::variant<int32_t, std::string>;

inline std::optional<Value> Read(const KeyValueStore& store, const std::string& key) {
    for (const KeyValueStore::Entry& entry : store.Entries()) {
        if (entry.key == key) {
            return entry.isInt ? Value{entry.intValue} : Value{entry.stringValue};
        }
    }
    return std::nullopt;
}

inline void Write(KeyValueStore& store, const std::string& key, const Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        store.SetInt(key, *number);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// What a fresh process would find in the file now.
inline std::optional<Value> ReadFromFile(const std::string& path, const std::string& key) {
    KeyValueStore reader(path);
    return Read(reader, key);
}

// Runs SQL straight on a file, to build files the store did not write.
inline void ExecOnFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Holds the write lock through a second connection, as a tool or second instance could.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        // The store's writer writes once as it starts; the lock waits that out instead of losing.
        sqlite3_busy_timeout(db, 5000);
        held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { sqlite3_close_v2(db); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return held; }

private:
    sqlite3* db = nullptr;
    bool held = false;
};

}  // namespace Engine::Testing
