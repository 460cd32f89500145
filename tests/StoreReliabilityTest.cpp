/*
 * Puts a SQLite-backed store in places where it cannot be written, or not even read, and checks
 * what the game still sees and what reaches the file later. Most tests first make a good store,
 * then hinder it with file modes, a file size limit or a lock held by another process. Work that
 * changes a process's rights or limits runs in a child, which reports through its exit code, while
 * the parent examines the files afterwards. Time is simulated by ticks, so a retry is expected
 * within a given stretch of them and not of real time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "tests/ChildProcess.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/StoreTestSupport.h"
#include "tests/NativeOnly.h"

// Stores that are on disk but hard to reach: the stored checkpoint must be read whenever the file
// can be read at all, and changes made while the file cannot be written must reach it later.
namespace Engine {
namespace {

using Testing::ChildOutcome;
using Testing::KillableChild;
using Testing::Lines;
using Testing::LogCapture;
using Testing::ReadFromFile;
using Testing::RunInChild;
using Testing::SendMarker;
using Testing::TempFolder;
using Testing::Value;

constexpr const char* CheckpointKey = "MaxPassedLevel";
// Tests that save a newer checkpoint use this plus one, so reading 7 means the old value and 8 the
// new one.
constexpr int32_t StoredCheckpoint = 7;

// A good store holding a checkpoint, closed cleanly, as the game leaves it.
void MakeStoreWithCheckpoint(const std::string& path) {
    // Nothing is flushed explicitly: both values reach the file when the store is destroyed at the
    // end of this function.
    KeyValueStore store(path);
    store.SetInt(CheckpointKey, StoredCheckpoint);
    store.SetString("name", "Ada");
}

// The tests use this to show that a file which is only out of reach is not set aside as a damaged
// one.
bool HasMovedAsideFile(const TempFolder& folder) {
    for (const std::string& name : folder.FileNames()) {
        if (name.find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Child exit codes, so that a failing child says what went wrong.
enum ChildResult : int {
    Passed = 0,
    CheckpointNotRead = 20,
    WrongLines = 21,
    SavedWhenItCannot = 22,
    NotSavedOnceItCan = 23,
    SetupFailed = 24,
};

// Every case runs with the writer on its own thread and with it on the caller, as a build
// without threads has it.
class StoreReliabilityTest : public testing::TestWithParam<StoreWriting> {
protected:
    static StoreWriting Writing() { return GetParam(); }
};

// Runs a stretch of frames' store calls at a fixed frame time, letting the writer finish each
// frame's work so that the outcome does not depend on thread timing.
void TickFor(KeyValueStore& store, double& now, double seconds) {
    // The clock is the caller's and runs on between calls: 2.0 seconds from 0 make eight ticks, at
    // 0 to 1.75, and the next call starts at 2.0. Steps of 0.25 are exact in binary, so the number
    // of ticks does not drift.
    for (double end = now + seconds; now < end; now += 0.25) {
        store.Tick(now);
        store.WaitForWriter();
    }
}

TEST_P(StoreReliabilityTest, AReadOnlyFolderStillGivesTheStoredValuesWithSavesOff) {
    SKIP_UNDER_NODE("child processes and file permissions");
    TempFolder root;
    ASSERT_TRUE(root.Valid());
    const std::string folder = root.File("data");
    const std::string path = folder + "/store.db";
    std::filesystem::create_directory(folder);
    MakeStoreWithCheckpoint(path);
    const std::vector<uint8_t> before = Testing::FileBytes(path);
    // Root writes through any mode bits, so the child gives up root first.
    chmod(root.Path().c_str(), 0755);
    chmod(path.c_str(), 0444);
    // The folder's mode keeps new files, such as SQLite's log and shared-memory index, from being
    // made beside the database; the file's own mode blocks writes to it.
    chmod(folder.c_str(), 0555);

    ChildOutcome outcome = RunInChild([&] {
        // The group is changed first, because after giving up root as user the process may no
        // longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return SetupFailed;
        }
        // If the folder can still be written, the modes have no effect here and the test would
        // prove nothing, so this counts as a failed setup.
        if (access(folder.c_str(), W_OK) == 0) {
            return SetupFailed;
        }
        std::vector<std::string> lines;
        // The sink is in place before the store opens, since the line about saves being off is
        // expected from the opening.
        Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        KeyValueStore store(path, Writing());
        if (store.GetInt(CheckpointKey) != StoredCheckpoint || store.GetString("name") != "Ada") {
            return CheckpointNotRead;
        }
        if (lines.size() != 1 || lines[0].find("saves off") == std::string::npos) {
            return WrongLines;
        }
        store.SetInt(CheckpointKey, StoredCheckpoint + 1);
        store.Flush();
        store.WaitForWriter();
        double now = 0;
        TickFor(store, now, 3.0);
        // The game runs on what it read and what it set.
        if (!store.HasUnflushedChanges() || store.GetInt(CheckpointKey) != StoredCheckpoint + 1) {
            return SavedWhenItCannot;
        }
        // Three seconds of ticks may not add a second line, so failed saves must not repeat the
        // message. The count is read before the store is destroyed, so a line logged on closing
        // would not be seen here.
        return lines.size() == 1 ? Passed : WrongLines;
    });
    // The modes are restored before the assertion, which leaves the test when it fails; otherwise
    // the folder would stay read-only.
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0644);
    ASSERT_EQ(outcome.exitCode, Passed) << outcome.stderrText;
    EXPECT_EQ(Testing::FileBytes(path), before) << "a file that cannot be written is left as it was";
    EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint});
}

// A killed process leaves its last changes in the log, with a shared-memory index that a copy or a
// cleanup may lose; a read-only folder must still give those changes, and keep both files as they were.
TEST_P(StoreReliabilityTest, AReadOnlyFolderWithALeftoverLogGivesTheChangesInTheLog) {
    SKIP_UNDER_NODE("child processes and file permissions");
    TempFolder root;
    ASSERT_TRUE(root.Valid());
    const std::string folder = root.File("data");
    const std::string path = folder + "/store.db";
    std::filesystem::create_directory(folder);
    MakeStoreWithCheckpoint(path);
    {
        // The child must be killed with the store open: when SQLite's last connection closes
        // cleanly, it moves the log into the main file and removes it, and no leftover would
        // remain.
        KillableChild writer([&](int progressFd) {
            KeyValueStore store(path, Writing());
            store.SetInt(CheckpointKey, StoredCheckpoint + 1);
            store.Flush();
            store.WaitForWriter();
            // Sent only once the writer is done, so the change is in the log before the parent may
            // end the child.
            SendMarker(progressFd, 1);
            for (;;) {
                pause();
            }
        });
        ASSERT_EQ(writer.NextMarker(), 1);
    }
    // SQLite normally rebuilds this index from the log, but that needs a folder it can write to.
    std::filesystem::remove(path + "-shm");
    // Without a filled log the rest would pass or fail for the wrong reason.
    ASSERT_GT(Testing::FileBytes(path + "-wal").size(), 0u);
    const std::vector<uint8_t> fileBefore = Testing::FileBytes(path);
    const std::vector<uint8_t> logBefore = Testing::FileBytes(path + "-wal");
    chmod(root.Path().c_str(), 0755);
    chmod(path.c_str(), 0444);
    chmod((path + "-wal").c_str(), 0444);
    chmod(folder.c_str(), 0555);

    ChildOutcome outcome = RunInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return SetupFailed;
        }
        if (access(folder.c_str(), W_OK) == 0) {
            return SetupFailed;
        }
        std::vector<std::string> lines;
        Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        KeyValueStore store(path, Writing());
        // A checkpoint of 7 would mean that only the main file was read; 8 exists in the log
        // alone.
        if (store.GetInt(CheckpointKey) != StoredCheckpoint + 1 || store.GetString("name") != "Ada") {
            return CheckpointNotRead;
        }
        if (lines.size() != 1 || lines[0].find("saves off") == std::string::npos) {
            return WrongLines;
        }
        store.SetInt("coins", 3);
        double now = 0;
        TickFor(store, now, 2.0);
        // A second log line also ends in SavedWhenItCannot here, so that code alone does not prove
        // that a save happened.
        return store.HasUnflushedChanges() && lines.size() == 1 ? Passed : SavedWhenItCannot;
    });
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0644);
    chmod((path + "-wal").c_str(), 0644);
    ASSERT_EQ(outcome.exitCode, Passed) << outcome.stderrText;
    EXPECT_EQ(Testing::FileBytes(path), fileBefore) << "the copy is never written back";
    EXPECT_EQ(Testing::FileBytes(path + "-wal"), logBefore);
    // With the modes restored, an ordinary read finds the same 8 that the child saw.
    EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint + 1});
}

// A file size limit below the store's size stands in for a full disk: the file reads, but no
// write (not even the shared-memory index) can grow anything.
TEST_P(StoreReliabilityTest, AFullDiskGivesTheStoredValuesAndSavesOnceThereIsRoom) {
    SKIP_UNDER_NODE("child processes and file permissions");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.File("store.db");
    MakeStoreWithCheckpoint(path);

    ChildOutcome outcome = RunInChild([&] {
        // Writing past the limit raises this signal, which ends the process by default. Ignored,
        // it lets the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        // Only the soft limit is lowered; the hard limit stays, so the child can raise it again
        // later without special rights.
        tight.rlim_cur = 1;
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) {
            return SetupFailed;
        }
        std::vector<std::string> lines;
        Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        KeyValueStore store(path, Writing());
        if (store.GetInt(CheckpointKey) != StoredCheckpoint) {
            return CheckpointNotRead;
        }
        if (lines.size() != 1 || lines[0].find("saves off") == std::string::npos) {
            return WrongLines;
        }
        store.SetInt("coins", 40);
        double now = 0;
        TickFor(store, now, 2.0);
        // Coins 40 must still be waiting after eight ticks; a store that dropped it or reported it
        // as saved would fail here.
        if (!store.HasUnflushedChanges()) {
            return SavedWhenItCannot;
        }
        setrlimit(RLIMIT_FSIZE, &original);
        store.SetInt("coins", 41);  // changed while it could not save, then room appears
        // The clock goes on from 2.0 to 3.5, so the next retry has to fall within these 1.5
        // seconds.
        TickFor(store, now, 1.5);
        if (store.HasUnflushedChanges()) {
            return NotSavedOnceItCan;
        }
        return Passed;
    });
    ASSERT_EQ(outcome.exitCode, Passed) << outcome.stderrText;
    EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint});
    // The file must hold the later 41, not the 40 that was waiting when the disk was full.
    EXPECT_EQ(ReadFromFile(path, "coins"), Value{41});
    EXPECT_FALSE(HasMovedAsideFile(folder));
}

// The disk fills up during the run: the schedule alone, with no explicit flush, saves once there
// is room again.
TEST(StoreReliabilityTest, ADiskThatFillsDuringTheRunIsSavedOnTheScheduleOnceThereIsRoom) {
    SKIP_UNDER_NODE("child processes and file permissions");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.File("store.db");
    MakeStoreWithCheckpoint(path);
    ChildOutcome outcome = RunInChild([&] {
        // This is a plain TEST, so it runs once, with the store's default way of writing.
        KeyValueStore store(path);
        store.SetInt(CheckpointKey, StoredCheckpoint + 1);
        store.Flush();
        // The first save must be finished before the limit is set, so that the trouble meets a
        // store that is already open and saving.
        store.WaitForWriter();
        signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        tight.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) {
            return SetupFailed;
        }
        // One mebibyte is sixteen times the 64 KiB limit, so this value cannot fit in a file under
        // it, whereas small writes still might.
        store.SetString("big", std::string(1 << 20, 'z'));
        double now = 0;
        TickFor(store, now, 3.0);
        if (!store.HasUnflushedChanges()) {
            return SavedWhenItCannot;
        }
        setrlimit(RLIMIT_FSIZE, &original);
        TickFor(store, now, 1.5);
        return store.HasUnflushedChanges() ? NotSavedOnceItCan : Passed;
    });
    ASSERT_EQ(outcome.exitCode, Passed) << outcome.stderrText;
    // Saved before the limit, this value must survive the failed attempts that followed.
    EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint + 1});
    EXPECT_EQ(ReadFromFile(path, "big"), Value{std::string(1 << 20, 'z')});
}

// Another process holds a lock until it is killed; the marker says the lock is taken.
void HoldLock(const std::string& path, const char* sql, int progressFd) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Leaves at once without running the exit handlers and static destructors that the child
        // shares with the test program.
        _exit(SetupFailed);
    }
    SendMarker(progressFd, 1);
    for (;;) {
        pause();
    }
}

// In both cases the same store object stays open throughout: it starts against the lock, keeps its
// changes in memory, and has to read and save by itself once the holder is gone.
TEST_P(StoreReliabilityTest, AStoreLockedAtStartIsRetriedAndKeepsTheChangesMadeMeanwhile) {
    SKIP_UNDER_NODE("child processes and file permissions");
    struct LockCase {
        const char* name;
        const char* sql;
        // With a write-ahead log, another process's write transaction does not stop readers, so
        // the first case reads the checkpoint at the start and the second does not.
        bool readableAtStart;
    };
    const LockCase cases[] = {
        {"another writer's transaction", "BEGIN IMMEDIATE", true},
        {"an exclusive lock that blocks reading too",
         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries", false},
    };
    for (const LockCase& lockCase : cases) {
        SCOPED_TRACE(lockCase.name);
        TempFolder folder;
        const std::string path = folder.File("store.db");
        MakeStoreWithCheckpoint(path);
        // Held by pointer so that the lock can be released in the middle of the test by destroying
        // the child.
        auto holder = std::make_unique<KillableChild>([&](int fd) { HoldLock(path, lockCase.sql, fd); });
        ASSERT_EQ(holder->NextMarker(), 1);

        LogCapture capture;
        KeyValueStore store(path, Writing());
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_NE(capture.Lines()[0].find("'" + path + "'"), std::string::npos) << capture.Lines()[0];
        // The fallback of 1 differs from the stored 7, so the result tells whether the file was
        // read.
        EXPECT_EQ(store.GetInt(CheckpointKey, 1), lockCase.readableAtStart ? StoredCheckpoint : 1);
        store.SetInt("coins", 40);
        double now = 0;
        TickFor(store, now, 2.0);
        EXPECT_TRUE(store.HasUnflushedChanges());

        holder.reset();  // the other process ends, and its lock with it
        store.SetInt("coins", 41);
        TickFor(store, now, 1.5);
        EXPECT_FALSE(store.HasUnflushedChanges()) << "saving starts once the lock is gone";
        // Where reading was blocked too, this call gave 1 before; now it gives 7 without the store
        // being reopened.
        EXPECT_EQ(store.GetInt(CheckpointKey, 1), StoredCheckpoint) << "the stored checkpoint is read then";
        EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint});
        EXPECT_EQ(ReadFromFile(path, "coins"), Value{41});
        EXPECT_FALSE(HasMovedAsideFile(folder));
    }
}

// Adds what the run changed to the stored number: stored plus this run's value, minus the value
// the run started from. Without a known start the difference cannot be worked out, so it returns
// no value. The entries must hold int32_t, since std::get throws on another type.
std::optional<StoreValue> AddTheRunsChange(const StoreMergeCase& merge) {
    if (merge.startedFrom == nullptr) {
        return std::nullopt;
    }
    return std::optional<StoreValue>(std::in_place, std::in_place_type<int32_t>,
                                     std::get<int32_t>(merge.stored) + std::get<int32_t>(merge.thisRun) -
                                         std::get<int32_t>(*merge.startedFrom));
}

// Takes the larger number and needs no starting value, so it also works when the run never learned
// one.
std::optional<StoreValue> KeepTheHigher(const StoreMergeCase& merge) {
    return std::optional<StoreValue>(std::in_place, std::in_place_type<int32_t>,
                                     std::max(std::get<int32_t>(merge.stored), std::get<int32_t>(merge.thisRun)));
}

// Ignores the stored value altogether, which suits a switch where the latest choice counts.
std::optional<StoreValue> KeepThisRuns(const StoreMergeCase& merge) { return merge.thisRun; }

// The SELECT needs the entries table, so the file must already be a store; otherwise the holder
// exits with SetupFailed and does not take the lock.
constexpr const char* UnreadableLockSql =
    "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries";

// A file that could not be read at the start holds values the run never saw: the run's changes
// are combined with them by each key's rule, and nothing of the run goes over them unread.
TEST(StoreReliabilityTest, ChangesMadeBeforeALockedFileCouldBeReadAreCombinedWithWhatItHolds) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    const std::string path = folder.File("store.db");
    {
        // The block closes this store before the holder starts, so that the exclusive lock can be
        // taken.
        KeyValueStore store(path);
        store.SetInt(CheckpointKey, 31);
        store.SetInt("coins", 136);
        store.SetInt("music", 1);
        store.SetString("name", "Ada");
    }
    auto holder = std::make_unique<KillableChild>([&](int fd) { HoldLock(path, UnreadableLockSql, fd); });
    ASSERT_EQ(holder->NextMarker(), 1);

    LogCapture capture;
    auto store = std::make_unique<KeyValueStore>(path);
    // The rules are set while the file is still locked, so they are in place when its values are
    // first read.
    store->SetMergeRule("coins", AddTheRunsChange);
    store->SetMergeRule(CheckpointKey, KeepTheHigher);
    store->SetMergeRule("music", KeepThisRuns);
    int adopted = 0;
    store->SetValuesAdoptedHandler([&] { ++adopted; });
    // The file holds coins 136, but the run cannot know that; if it could, the lock would not be
    // blocking reads.
    ASSERT_FALSE(store->HasKey("coins"));
    store->SetInt("coins", store->GetInt("coins", 0) + 18);  // started from the default it was shown
    store->SetInt(CheckpointKey, 3);
    store->SetInt("music", 0);
    // No rule is set for this key and the file has no value for it, so there is nothing to combine
    // and it is saved as it is.
    store->SetInt("new", 5);
    double now = 0;
    TickFor(*store, now, 2.0);
    EXPECT_TRUE(store->HasUnflushedChanges());

    holder.reset();
    TickFor(*store, now, 1.5);
    EXPECT_FALSE(store->HasUnflushedChanges());
    // The handler has to run once for the whole file, not once per key or per tick.
    EXPECT_EQ(adopted, 1);
    struct Expected {
        const char* key;
        Value value;
    };
    // The checkpoint is the higher of 31 and 3. Coins are 136 + 18 - 0 = 154, so the run's gain is
    // added to what was stored. Music takes this run's 0 over the stored 1, and the name comes
    // from the file because the run never set it.
    const Expected expected[] = {
        {CheckpointKey, 31}, {"coins", 154}, {"music", 0}, {"name", std::string("Ada")}, {"new", 5}};
    for (const Expected& entry : expected) {
        SCOPED_TRACE(entry.key);
        // Memory and file are both checked, since the combined values must reach the running game
        // as well as the disk.
        EXPECT_EQ(Testing::Read(*store, entry.key), entry.value);
        EXPECT_EQ(ReadFromFile(path, entry.key), entry.value);
    }
    // The store is closed before the lines are counted, so a message logged while closing would be
    // counted too.
    store.reset();
    EXPECT_EQ(capture.Lines().size(), 2u) << "the locked start and the first save: " << capture.Text();
    EXPECT_FALSE(HasMovedAsideFile(folder));
}

// One key without a rule holds back the whole save: the checkpoint could be combined, but writing
// it alone would leave the file with part of the run.
TEST(StoreReliabilityTest, AChangeNoRuleCanCombineKeepsSavesOffAndTheFileAsItWas) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    const std::string path = folder.File("store.db");
    MakeStoreWithCheckpoint(path);
    auto holder = std::make_unique<KillableChild>([&](int fd) { HoldLock(path, UnreadableLockSql, fd); });
    ASSERT_EQ(holder->NextMarker(), 1);
    LogCapture capture;
    {
        KeyValueStore store(path);
        store.SetMergeRule(CheckpointKey, KeepTheHigher);
        store.SetString("name", "Bob");  // no rule says how a name combines
        // Lower than the stored 7, so the higher value must win in memory.
        store.SetInt(CheckpointKey, 3);
        double now = 0;
        TickFor(store, now, 1.0);
        holder.reset();
        // The lock is gone during these eight ticks, so what keeps saves off from here on is the
        // name and no longer the lock.
        TickFor(store, now, 2.0);
        EXPECT_TRUE(store.SavesOff());
        EXPECT_TRUE(store.HasUnflushedChanges());
        // The stored checkpoint is available to the game although nothing may be written.
        EXPECT_EQ(store.GetInt(CheckpointKey), StoredCheckpoint);
    }
    // Read after the block, so lines from closing the store are included: one for the locked start
    // and one naming the key that cannot be combined.
    ASSERT_EQ(capture.Lines().size(), 2u) << capture.Text();
    EXPECT_NE(capture.Lines()[1].find("'name'"), std::string::npos) << capture.Lines()[1];
    EXPECT_NE(capture.Lines()[1].find("keeps saves off"), std::string::npos) << capture.Lines()[1];
    // Closing the store must not write Bob over Ada either.
    EXPECT_EQ(ReadFromFile(path, "name"), Value{std::string("Ada")});
    EXPECT_EQ(ReadFromFile(path, CheckpointKey), Value{StoredCheckpoint});
}

// Both processes wait at a closed pipe, so that their opens start together.
TEST_P(StoreReliabilityTest, TwoProcessesCreatingAFreshStoreAtOnceBothSave) {
    SKIP_UNDER_NODE("child processes and file permissions");
    // Which process gets ahead differs from run to run, so the race is repeated, each time in a
    // new folder with no store in it.
    constexpr int Rounds = 15;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TempFolder folder;
        const std::string path = folder.File("store.db");
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<std::unique_ptr<KillableChild>> creators;
        for (int child = 0; child < 2; ++child) {
            creators.push_back(std::make_unique<KillableChild>([&, child](int) {
                // Each child has to close its own copy of the write end, or its read below would
                // never reach the end of the pipe.
                close(gate[1]);
                char unused;
                // Nobody writes to the pipe, so read blocks until the last write end is closed and
                // then returns 0.
                while (read(gate[0], &unused, 1) > 0) {
                }
                int lineCount = 0;
                Log::ScopedSink sink([&](std::string_view) { ++lineCount; });
                {
                    KeyValueStore store(path, Writing());
                    // Each child writes its own key, so a lost save shows up as a missing value
                    // and cannot be hidden by the other's.
                    store.SetInt("creator " + std::to_string(child), round);
                    store.Flush();
                    store.WaitForWriter();
                    if (store.HasUnflushedChanges()) {
                        _exit(NotSavedOnceItCan);
                    }
                }
                // The store is already closed at this point, so the count covers opening, saving
                // and closing. Meeting the other process must not cause even one log line.
                _exit(lineCount == 0 ? Passed : WrongLines);
            }));
        }
        close(gate[0]);
        // Closing the parent's write end opens the gate for both children.
        close(gate[1]);
        for (auto& creator : creators) {
            EXPECT_EQ(creator->Wait(), Passed);
        }
        // Opened only after both children have ended, so it sees what they left on disk.
        KeyValueStore reader(path, Writing());
        EXPECT_EQ(reader.GetInt("creator 0", -1), round);
        EXPECT_EQ(reader.GetInt("creator 1", -1), round);
        EXPECT_FALSE(HasMovedAsideFile(folder));
        // EXPECT does not leave the loop, so this stops after the first bad round instead of
        // repeating its failure.
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST_P(StoreReliabilityTest, APathThatIsNotARegularFileIsRefusedAtOnce) {
    SKIP_UNDER_NODE("child processes and file permissions");
    struct NotAFile {
        const char* name;
        // The words the log line must contain for this case.
        const char* kind;
        std::function<void(const std::string& path)> make;
    };
    const NotAFile cases[] = {
        {"a FIFO, whose open would wait for a writer", "a FIFO",
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", "a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a link to a device", "a device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
    };
    for (const NotAFile& notAFile : cases) {
        SCOPED_TRACE(notAFile.name);
        TempFolder folder;
        const std::string path = folder.File("store.db");
        // An ASSERT that fails inside make returns from make only, and the test goes on to the
        // child.
        notAFile.make(path);
        ChildOutcome outcome = RunInChild([&] {
            alarm(20);  // a blocked open fails the test instead of hanging it
            std::vector<std::string> lines;
            Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
            KeyValueStore store(path, Writing());
            store.SetInt("kept", 3);
            store.Flush();
            store.WaitForWriter();
            // The value must stay readable in memory and still count as unsaved, even after an
            // explicit flush.
            if (store.GetInt("kept") != 3 || !store.HasUnflushedChanges()) {
                return SavedWhenItCannot;
            }
            bool named = lines.size() == 1 && lines[0].find(notAFile.kind) != std::string::npos &&
                         lines[0].find("'" + path + "'") != std::string::npos;
            return named ? Passed : WrongLines;
        });
        EXPECT_EQ(outcome.exitCode, Passed) << outcome.stderrText;
        // An exact match, so neither a log, an index nor a moved-aside copy may appear, and the
        // odd path itself must still be there.
        EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"store.db"}) << "nothing made beside it";
    }
}

// Each TEST_P above runs once per value listed here; the plain TEST cases are not affected.
INSTANTIATE_TEST_SUITE_P(Writing, StoreReliabilityTest, testing::Values(StoreWriting::OwnThread, StoreWriting::OnCaller),
                         [](const testing::TestParamInfo<StoreWriting>& info) {
                             return info.param == StoreWriting::OwnThread ? "OwnThread" : "OnCaller";
                         });

}  // namespace
}  // namespace Engine
