/*
 * Checks what the key-value store leaves on disk by writing through one store and then looking at
 * the file with a second store, with raw SQLite or as plain bytes. The cases of the parameterised
 * fixture run once per writing mode, each in a temp folder of its own. A flush may merely hand
 * work to a background writer, so checks of the file come after WaitForWriter or after the store
 * under test is closed, which also saves. Failures are staged from outside the store: a competing
 * lock, a file size limit, a killed child process, damaged bytes or foreign SQL. Log output is
 * captured and its lines counted, since a problem is to be reported once.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <variant>

#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "engine/StoreFile.h"
#include "tests/ChildProcess.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/StoreTestSupport.h"
#include "tests/NativeOnly.h"

namespace Engine {
namespace {

using Testing::ChildOutcome;
using Testing::ExecOnFile;
using Testing::FileBytes;
using Testing::KillableChild;
using Testing::Lines;
using Testing::LogCapture;
using Testing::ReadFromFile;
using Testing::RunInChild;
using Testing::SendMarker;
using Testing::TempFolder;
using Testing::Value;
using Testing::Write;
using Testing::WriteLock;

// Every case runs with the writer on its own thread and with it on the caller, as a build
// without threads has it: the same schedule, the same outcomes.
class StoreTest : public testing::TestWithParam<StoreWriting> {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no case goes on with a
    // path in a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(folder.Valid()); }
    std::string StorePath() const { return folder.File("store.db"); }
    // GetParam works while a parameterised case is running; KilledWriter, which stands outside the
    // fixture, takes the mode as an argument instead.
    static StoreWriting Writing() { return GetParam(); }

    // gtest builds a new fixture object for each case, so no two cases share a store file. Stores
    // that are locals of a test body are closed before this member is destroyed.
    TempFolder folder;
};

TEST_P(StoreTest, ValuesKeepTheirTypeAndBytesAcrossAReopen) {
    // The map sorts its keys by their bytes, and the loop below walks it in step with Entries(),
    // so it also sets the expected order: the empty key first, then the ones starting with a
    // quote, a percent sign and a digit. Strings holding a NUL are given a length, or they would
    // end at it.
    const std::map<std::string, Value> values = {
        {"int.zero", 0},
        {"int.min", INT32_MIN},
        {"int.max", INT32_MAX},
        {"int.negative", -42},
        {"text.empty", std::string()},
        {"text.digits", std::string("123")},  // must stay a string
        {"text.unicode", std::string("Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x8e\xb2")},
        {"text.nul", std::string("a\0b", 3)},
        {"text.invalid-utf8", std::string("\xff\xfe\x80")},
        {"text.sql", std::string("x'); DELETE FROM entries; --")},
        {"text.long", std::string(100'000, 'q') + "end"},
        {"a'); DROP TABLE x;--", 7},
        {"\"; DROP TABLE entries; --", std::string("quoted")},
        {"%s%n%d", 8},
        {"", std::string("empty key")},
        {std::string("k\0ey", 4), 9},
        {"42", std::string("digit key")},
    };
    {
        // No Flush is called here; closing the store at the end of the scope has to write out what
        // is still queued.
        KeyValueStore store(StorePath(), Writing());
        for (const auto& [key, value] : values) {
            Write(store, key, value);
        }
    }
    KeyValueStore reopened(StorePath(), Writing());
    std::vector<KeyValueStore::Entry> entries = reopened.Entries();
    // Has to be fatal: the loop moves the map iterator once per entry, and surplus entries would
    // carry it past the end.
    ASSERT_EQ(entries.size(), values.size());
    auto expected = values.begin();
    for (const KeyValueStore::Entry& entry : entries) {
        SCOPED_TRACE(expected->first);
        EXPECT_EQ(entry.key, expected->first) << "entries must come sorted by key";
        // Both sides are variants, and these compare the held type before the value, so the text
        // "123" coming back as the number 123 would fail.
        EXPECT_EQ(entry.isInt ? Value{entry.intValue} : Value{entry.stringValue}, expected->second);
        EXPECT_TRUE(reopened.HasKey(expected->first));
        ++expected;
    }
    EXPECT_EQ(reopened.FilePath(), StorePath());
}

TEST_P(StoreTest, SetsAreVisibleAtOnceAndFlushClearsThem) {
    // Emscripten maps the WAL index once per connection, so a second one misreads an open store.
    SKIP_UNDER_NODE("reading the file beside the open store");
    KeyValueStore store(StorePath(), Writing());
    EXPECT_FALSE(store.HasUnflushedChanges());
    store.SetInt("score", 10);
    store.SetString("name", "Ada");
    EXPECT_EQ(store.GetInt("score"), 10);
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_TRUE(store.HasUnflushedChanges());
    // The second store opened by this call sees the file alone, which shows that the new values so
    // far live in memory.
    EXPECT_EQ(ReadFromFile(StorePath(), "score"), std::nullopt);

    // With the writer on its own thread Flush returns before the values are written, so the wait
    // has to come before the file or the unflushed state is checked.
    store.Flush();
    store.WaitForWriter();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(ReadFromFile(StorePath(), "score"), Value{10});

    // Writing what is already stored changes nothing, so there is nothing to flush.
    store.SetInt("score", 10);
    store.SetString("name", "Ada");
    EXPECT_FALSE(store.HasUnflushedChanges());

    // The last write wins, whatever its type.
    store.SetInt("name", 5);
    // Both keys change type, number to text and text to number, so a stored row must be able to
    // take on the other type.
    store.SetString("score", "ten");
    store.Flush();
    store.WaitForWriter();
    EXPECT_EQ(ReadFromFile(StorePath(), "name"), Value{5});
    EXPECT_EQ(ReadFromFile(StorePath(), "score"), Value{std::string("ten")});
}

TEST_P(StoreTest, WrongTypeAndMissingReadsGiveTheDefaultWarningOncePerKey) {
    {
        // The values go through the file first, so the reads further down meet types that were
        // loaded and not just set.
        KeyValueStore store(StorePath(), Writing());
        store.SetInt("number", 7);
        store.SetString("word", "seven");
        store.SetInt("two\nlines", 2);
    }
    KeyValueStore store(StorePath(), Writing());
    struct IntRead {
        const char* key;
        int32_t fallback;
        int32_t expected;
    };
    struct StringRead {
        const char* key;
        const char* fallback;
        const char* expected;
    };
    // A read of the wrong type gives back the caller's fallback without converting: "word" holds
    // text, so GetInt returns the -1 passed in.
    const IntRead intReads[] = {{"number", -1, 7}, {"word", -1, -1}, {"missing", 5, 5}};
    const StringRead stringReads[] = {
        {"word", "x", "seven"}, {"number", "x", "x"}, {"two\nlines", "x", "x"}, {"missing", "", ""}};

    LogCapture capture;
    // The second pass repeats the same reads and must add no lines. The three expected ones come
    // from the first pass: "word" read as a number, then "number" and the key with the line break
    // read as text. The missing key gives its fallback without a warning.
    for (int pass = 0; pass < 2; ++pass) {
        for (const IntRead& read : intReads) {
            EXPECT_EQ(store.GetInt(read.key, read.fallback), read.expected) << read.key;
        }
        for (const StringRead& read : stringReads) {
            EXPECT_EQ(store.GetString(read.key, read.fallback), read.expected) << read.key;
        }
    }
    // Without a fallback argument a missing key reads as 0 or as the empty string.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
    const std::vector<std::string>& lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u) << "one line per key, even for a key with a line break";
    EXPECT_NE(lines[0].find("'word'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("'number'"), std::string::npos) << lines[1];
    // The line break inside the key is logged as a space, which keeps the warning on one line.
    EXPECT_NE(lines[2].find("'two lines'"), std::string::npos) << lines[2];
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_P(StoreTest, DeleteAllClearsTheFileToo) {
    {
        KeyValueStore store(StorePath(), Writing());
        store.SetInt("old", 1);
        store.SetString("older", "x");
        store.Flush();
        // Nothing waits for the writer between the flush and this call, so with a thread the old
        // values may still be on their way to the file. They must not reappear after the delete.
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
        // The store is empty in memory, yet the delete itself is a change that the file has still
        // to receive.
        EXPECT_TRUE(store.HasUnflushedChanges());
        store.SetInt("new", 2);
    }
    {
        KeyValueStore store(StorePath(), Writing());
        ASSERT_EQ(store.Entries().size(), 1u);
        EXPECT_EQ(store.GetInt("new"), 2);
        // No value is set after this delete, so closing the store must carry a bare delete-all to
        // the file; the fresh store below checks that.
        store.DeleteAll();
    }
    EXPECT_TRUE(KeyValueStore(StorePath()).Entries().empty());
}

// Keys keep their place through a delete-all; only the ones set again may come back.
TEST_P(StoreTest, AKeySetAgainAfterDeleteAllIsSavedAndTheOthersStayGone) {
    {
        KeyValueStore store(StorePath(), Writing());
        store.SetInt("coins", 1);
        store.SetString("name", "Ada");
        store.SetInt("level", 4);
        store.Flush();
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_EQ(store.GetString("name", "none"), "none");
        // Setting a value equal to the stored one normally counts as no change. Here that shortcut
        // must not compare with the deleted 1, or the key would be missing after the reopen.
        store.SetInt("coins", 1);  // the value it had before the delete-all
        // This key was a number before the delete-all and comes back as text, so its old type must
        // not stick either.
        store.SetString("level", "five");
        EXPECT_EQ(store.Entries().size(), 2u);
    }
    KeyValueStore store(StorePath(), Writing());
    ASSERT_EQ(store.Entries().size(), 2u);
    EXPECT_EQ(store.GetInt("coins"), 1);
    EXPECT_EQ(store.GetString("level"), "five");
    EXPECT_FALSE(store.HasKey("name"));
}

// A key given room ahead reads as missing until it is set; its first value, even the slot's own
// zero, is saved; a key that already holds a value keeps it.
TEST_P(StoreTest, AKeyWithRoomKeptIsMissingUntilSetAndThenSavedAsAnyOther) {
    {
        KeyValueStore store(StorePath(), Writing());
        store.SetInt("level", 4);
    }
    {
        KeyValueStore store(StorePath(), Writing());
        // Two of these keys are new, while "level" was loaded from the file and has to keep its 4.
        for (const char* key : {"coins", "name", "level"}) {
            store.KeepRoomFor(key);
        }
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetInt("coins", 7), 7);
        EXPECT_EQ(store.GetString("name", "none"), "none");
        EXPECT_EQ(store.GetInt("level"), 4);
        // Keeping room is not a change: the two reserved keys are neither listed as entries nor
        // waiting to be flushed.
        EXPECT_EQ(store.Entries().size(), 1u);
        EXPECT_FALSE(store.HasUnflushedChanges());
        store.SetInt("coins", 0);
        EXPECT_TRUE(store.HasKey("coins"));
        EXPECT_TRUE(store.HasUnflushedChanges());
    }
    KeyValueStore store(StorePath(), Writing());
    ASSERT_EQ(store.Entries().size(), 2u);
    EXPECT_TRUE(store.HasKey("coins"));
    // The fallback of 7 tells a saved 0 apart from a key that is missing.
    EXPECT_EQ(store.GetInt("coins", 7), 0);
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(store.GetInt("level"), 4);
}

TEST_P(StoreTest, TickFlushesOnlyOnceTheOldestChangeIsASecondOld) {
    // Emscripten maps the WAL index once per connection, so a second one misreads an open store.
    SKIP_UNDER_NODE("reading the file beside the open store");
    // A row is played in a fixed order: set the value, flush if asked, tick at the given time,
    // wait for the writer, then compare. A change made in a row is therefore first seen by that
    // same row's tick.
    struct Step {
        double time;
        std::optional<int32_t> setBefore;
        bool flushBefore;
        bool expectUnflushed;
        std::optional<int32_t> expectInFile;
    };
    // The store gets its time from Tick alone. The change seen at 100.0 is due at 101.0, so
    // 100.999 is still too early. The 2 seen at 101.25 is due at 102.25; the 3 set meanwhile rides
    // along, and the file goes from 1 to 3. After the explicit flush at 200.0 the 5 is seen at
    // 200.5 and due at 201.5; a wait still counted from 200.0 would wrongly write it at 201.0.
    const Step steps[] = {
        {100.0, 1, false, true, std::nullopt},  // first seen here
        {100.5, std::nullopt, false, true, std::nullopt},
        {100.999, std::nullopt, false, true, std::nullopt},
        {101.0, std::nullopt, false, false, 1},
        {101.25, 2, false, true, 1},  // first seen here
        {102.0, 3, false, true, 1},   // a newer change does not restart the wait
        {102.25, std::nullopt, false, false, 3},
        {110.0, std::nullopt, false, false, 3},
        {200.0, 4, true, false, 4},  // an explicit flush empties the queue
        {200.5, 5, false, true, 4},  // so this change waits its own full second
        {201.0, std::nullopt, false, true, 4},
        {201.5, std::nullopt, false, false, 5},
    };
    KeyValueStore store(StorePath(), Writing());
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "t=" << step.time);
        if (step.setBefore) {
            store.SetInt("k", *step.setBefore);
        }
        if (step.flushBefore) {
            store.Flush();
        }
        store.Tick(step.time);
        store.WaitForWriter();
        EXPECT_EQ(store.HasUnflushedChanges(), step.expectUnflushed);
        // A new reader is opened for each step because it must find what the file holds at that
        // moment. A missing key shows as -1 on both sides of the last comparison, which no step
        // stores.
        KeyValueStore reader(StorePath(), Writing());
        EXPECT_EQ(reader.HasKey("k"), step.expectInFile.has_value());
        EXPECT_EQ(reader.GetInt("k", -1), step.expectInFile.value_or(-1));
    }
}

TEST_P(StoreTest, AFailedFlushKeepsTheChangesAndRetriesASecondLater) {
    // Emscripten maps the WAL index once per connection, so a second one misreads an open store.
    SKIP_UNDER_NODE("reading the file beside the open store");
    KeyValueStore store(StorePath(), Writing());
    store.SetInt("kept", 5);
    std::string text;
    {
        // BEGIN IMMEDIATE on a second connection takes SQLite's single write lock, so the store's
        // flushes fail until this scope ends and the lock's connection closes.
        WriteLock lock(StorePath());
        ASSERT_TRUE(lock.Held());
        LogCapture capture;
        store.Flush();
        store.WaitForWriter();
        store.Flush();
        store.WaitForWriter();
        // This tick gives the waiting change its starting time, which makes the one at 11.0 a full
        // second later and so due.
        store.Tick(10.0);
        store.Tick(11.0);  // a due flush that fails
        store.WaitForWriter();
        // Copied inside the scope because the capture ends with it, while the lines are checked
        // afterwards.
        text = capture.Text();
        EXPECT_TRUE(store.HasUnflushedChanges());
        EXPECT_EQ(store.GetInt("kept"), 5);
    }
    std::vector<std::string> lines = Lines(text);
    // Three flushes failed, two explicit and one from a tick, but the same kind of error is
    // reported once.
    ASSERT_EQ(lines.size(), 1u) << "one line per kind of error: " << text;
    EXPECT_NE(lines[0].find(StorePath()), std::string::npos);

    // The failure at 11.0 starts a new wait, so the retry is due at 12.0 and this tick, half a
    // second on, must leave the change queued.
    store.Tick(11.5);
    store.WaitForWriter();
    EXPECT_TRUE(store.HasUnflushedChanges()) << "the retry waits a second after the failure";
    store.Tick(12.0);
    store.WaitForWriter();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(ReadFromFile(StorePath(), "kept"), Value{5});
}

TEST_P(StoreTest, AWriteErrorKeepsTheChangesForTheNextFlush) {
    SKIP_UNDER_NODE("child processes");
    const std::string big(1 << 20, 'z');
    const std::string path = StorePath();
    // The ignored signal and the size limit hold for a whole process, so they are set in a child
    // and cannot disturb the other tests.
    ChildOutcome outcome = RunInChild([&] {
        KeyValueStore store(path, Writing());
        store.SetString("big", big);
        // A file size limit below the value makes every write to the log fail, like a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error to the caller; by default
        // the signal would end the process.
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        // The limit is 64 KiB against a value of 1 MiB. Just the soft limit is lowered, since an
        // ordinary process may raise it again up to the untouched hard limit.
        tight.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &tight);
        store.Flush();
        store.WaitForWriter();
        store.Flush();
        store.WaitForWriter();
        // Taken while the limit still holds, after two failed flushes: the value must be readable
        // from memory and still be marked as unflushed.
        bool keptAfterFailure = store.HasUnflushedChanges() && store.GetString("big") == big;
        setrlimit(RLIMIT_FSIZE, &original);
        if (!keptAfterFailure) {
            return 10;
        }
        store.Flush();
        store.WaitForWriter();
        // The result is worked out before the store is destroyed, so a save made on closing cannot
        // hide a retry that failed.
        return store.HasUnflushedChanges() ? 11 : 0;
    });
    ASSERT_EQ(outcome.exitCode, 0) << "10: lost on failure, 11: retry failed\n" << outcome.stderrText;
    std::vector<std::string> lines = Lines(outcome.stderrText);
    // The second failure repeats the first error and adds no line, and neither does the successful
    // retry.
    ASSERT_EQ(lines.size(), 1u) << outcome.stderrText;
    EXPECT_NE(lines[0].find("cannot save"), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFromFile(path, "big"), Value{big});
}

// The fixed markers are negative so that they cannot be mistaken for batch numbers, which count up
// from 0 and travel through the same pipe.
constexpr int32_t OpenedMarker = -1;
constexpr int32_t FlushedMarker = -2;
constexpr int32_t UnflushedMarker = -3;
// One batch comes to 32 values of a little over 400 bytes, some 13 KB, so a flush that was half
// applied would show up as slots from different batches.
constexpr int LoopSlots = 32;

// Batch and slot are part of the text, so a value left over from another batch or stored under the
// wrong slot cannot pass: batch 2, slot 5 begins with "batch 2 slot 5".
std::string Payload(int32_t batch, int slot) {
    return "batch " + std::to_string(batch) + " slot " + std::to_string(slot) + " " + std::string(400, '#');
}

// Opens, flushes two values, changes them without a flush, then loops setting a batch of slot
// values and a batch counter and flushing them, marking each point. It waits to be killed at
// stopAt, or with stopAt 0 runs the loop, marking each batch just before its flush starts so
// that a kill right after the mark lands inside that flush.
void KilledWriter(const std::string& path, int32_t stopAt, int progressFd, StoreWriting writing) {
    // The marker is sent before the wait, so the parent knows the point was reached when it kills
    // the child. The loop is there because pause returns once a signal has been handled.
    auto mark = [&](int32_t marker) {
        SendMarker(progressFd, marker);
        if (marker == stopAt) {
            for (;;) {
                pause();
            }
        }
    };
    KeyValueStore store(path, writing);
    mark(OpenedMarker);
    store.SetInt("lives", 3);
    store.SetString("name", "Ada");
    store.Flush();
    // The marker that follows promises values that are in the file, so the writer must be done
    // before it is sent.
    store.WaitForWriter();
    mark(FlushedMarker);
    store.SetInt("lives", 99);
    store.SetString("unflushed", "lost");
    mark(UnflushedMarker);
    for (int32_t batch = 0; batch < 100'000; ++batch) {
        for (int slot = 0; slot < LoopSlots; ++slot) {
            store.SetString("slot " + std::to_string(slot), Payload(batch, slot));
        }
        store.SetInt("batch", batch);
        // Sent directly and not through mark: the loop runs with stopAt 0, and mark would take
        // batch 0 for the stopping point and wait there forever.
        SendMarker(progressFd, batch);
        store.Flush();
        // Waiting here keeps at most one batch under way. ExpectLoopSurvivors relies on that when
        // it accepts just the killed batch or the one before it.
        store.WaitForWriter();
    }
}

// What the file must hold once the flush of batch killedIn (or of none, for -1) was cut short.
void ExpectLoopSurvivors(const KeyValueStore& store, int32_t killedIn) {
    // The fallback -1 means that no loop flush reached the file. After a kill in batch 0, both 0
    // and -1 are valid outcomes.
    int32_t batch = store.GetInt("batch", -1);
    EXPECT_TRUE(batch == killedIn || batch == killedIn - 1) << "batch " << batch << ", killed in " << killedIn;
    EXPECT_EQ(store.GetString("name"), "Ada");
    // The first loop flush also carried the earlier unflushed changes: all of them or none.
    EXPECT_EQ(store.GetInt("lives"), batch >= 0 ? 99 : 3);
    EXPECT_EQ(store.HasKey("unflushed"), batch >= 0);
    // The slots must match the batch counter exactly, since they were handed over in the same
    // flush; a mix of two batches means the flush was not applied as a whole.
    for (int slot = 0; slot < LoopSlots; ++slot) {
        std::string key = "slot " + std::to_string(slot);
        EXPECT_EQ(store.GetString(key), batch >= 0 ? Payload(batch, slot) : "") << key;
    }
}

TEST_P(StoreTest, KillNineLosesAtMostTheUnflushedValues) {
    SKIP_UNDER_NODE("child processes");
    struct KillPoint {
        const char* name;
        int32_t stopAt;         // the child waits there to be killed; 0 runs the loop
        int32_t killInFlushOf;  // with the loop running, kill as this batch's flush starts
    };
    const KillPoint points[] = {
        {"right after opening", OpenedMarker, 0},
        {"after a flush", FlushedMarker, 0},
        {"with unflushed changes", UnflushedMarker, 0},
        {"in the first flush of a set and flush loop", 0, 0},
        {"in the second flush of the loop", 0, 1},
        {"in the third flush of the loop", 0, 2},
        {"later in the loop", 0, 10},
        {"much later in the loop", 0, 60},
        {"in the loop past a log checkpoint", 0, 400},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        TempFolder caseFolder;
        const std::string path = caseFolder.File("store.db");
        int32_t killedIn = 0;
        {
            KillableChild child([&](int fd) { KilledWriter(path, point.stopAt, fd, Writing()); });
            ASSERT_TRUE(child.Started());
            const int32_t until = point.stopAt != 0 ? point.stopAt : point.killInFlushOf;
            // An empty marker, meaning the child has ended, also differs from the awaited one. The
            // body then runs and the assertion leaves the test, where a plain loop would spin
            // forever. Earlier markers are simply skipped.
            for (std::optional<int32_t> marker; (marker = child.NextMarker()) != until;) {
                ASSERT_TRUE(marker.has_value()) << "the child stopped early";
            }
            child.Kill();
            killedIn = until;
            // A flush may have finished and the next one begun between the mark and the kill.
            for (std::optional<int32_t> late; (late = child.NextMarker());) {
                // The last marker left in the pipe names the batch that may have been cut short. A
                // child paused at a stopping point sends no more, so the value stays as it was.
                killedIn = *late;
            }
        }

        LogCapture capture;
        // Held in an optional so that it can be closed by reset further down, before the file is
        // read. The capture starts first, to catch whatever opening the file logs.
        std::optional<KeyValueStore> store(std::in_place, path, Writing());
        EXPECT_EQ(capture.Text(), "") << "the file must open as a good store";
        for (const std::string& name : caseFolder.FileNames()) {
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
        }
        if (point.stopAt == OpenedMarker) {
            EXPECT_TRUE(store->Entries().empty());
        } else if (point.stopAt != 0) {
            EXPECT_EQ(store->GetString("name"), "Ada");
            // The 99 and the "unflushed" key were set without a flush, so a kill must bring back
            // the flushed 3.
            EXPECT_EQ(store->GetInt("lives"), 3);
            EXPECT_FALSE(store->HasKey("unflushed"));
            EXPECT_FALSE(store->HasKey("batch"));
        } else {
            ExpectLoopSurvivors(*store, killedIn);
        }
        // Surviving the kill is not enough: the recovered store must also take a new value and
        // save it when closed.
        store->SetInt("after", 1);
        store.reset();
        EXPECT_EQ(ReadFromFile(path, "after"), Value{1});
    }
}

// The function builds the file at a path that holds none yet. The test reads the bytes before a
// store opens them, to compare with the file moved aside.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// The values are saved as the store closes on return. Letters repeat after 26 keys, so key 27
// holds a hundred times 'b'. With 400 keys the values alone take 40,000 bytes, which is more than
// the three pages the damaged page case needs.
void MakeOwnStore(const std::string& path, int keyCount) {
    KeyValueStore store(path);
    for (int i = 0; i < keyCount; ++i) {
        store.SetString("key " + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    }
}

std::vector<CorruptCase> CorruptCases() {
    return {
        {"random bytes",
         [](const std::string& path) { Testing::WriteBytes(path, Testing::PseudoRandomBytes(4096, 1)); }},
        {"an SQLite header over garbage",
         [](const std::string& path) {
             // The explicit length keeps the closing NUL, which belongs to SQLite's 16-byte file
             // signature.
             std::string header("SQLite format 3\0", 16);
             std::vector<uint8_t> bytes(header.begin(), header.end());
             // With the 16 header bytes this makes 8192, two whole pages of 4096, so the file's
             // length alone does not give it away.
             std::vector<uint8_t> garbage = Testing::PseudoRandomBytes(8176, 2);
             bytes.insert(bytes.end(), garbage.begin(), garbage.end());
             Testing::WriteBytes(path, bytes);
         }},
        {"an SQLite database of another app",
         [](const std::string& path) {
             // This is a sound SQLite file, so it has to be turned down for its tables and not for
             // a read error.
             ExecOnFile(path, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
         }},
        {"a table named like ours with other columns",
         [](const std::string& path) {
             ExecOnFile(path, "CREATE TABLE entries (key TEXT PRIMARY KEY, value INTEGER, note TEXT);");
         }},
        {"our store with a foreign table added",
         [](const std::string& path) {
             // The store's own rows are intact here; the extra table alone is enough for the file
             // to be moved aside and an empty store started.
             MakeOwnStore(path, 3);
             ExecOnFile(path, "CREATE TABLE extra (x);");
         }},
        {"our store with damaged pages",
         [](const std::string& path) {
             MakeOwnStore(path, 400);
             std::vector<uint8_t> bytes = FileBytes(path);
             // The garbage replaces bytes 8192 to 12287, so the file must reach at least that far
             // or the copy would run past the end of the vector.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             std::vector<uint8_t> garbage = Testing::PseudoRandomBytes(4096, 3);
             // With pages of 4096 bytes this hits the third one. The first, with the file header
             // and the table definitions, stays whole, so a look at the definitions would not find
             // the damage.
             std::copy(garbage.begin(), garbage.end(), bytes.begin() + 2 * 4096);
             Testing::WriteBytes(path, bytes);
         }},
    };
}

// "<file>.corrupt-" then YYYYMMDD-HHMMSS and nothing more.
bool IsDatedCorruptName(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".corrupt-";
    const std::string shape = "dddddddd-dddddd";
    // The exact length is checked first, which keeps the indexing below in range and turns down
    // names with something added, such as a "-1" or "-wal" ending.
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // A 'd' in the shape stands for one digit and other characters for themselves, so
        // "20240305-070809" fits. Just the form is checked: a month of 99 would pass too.
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) {
            return false;
        }
    }
    return true;
}

// Zero-padded fields from year down to second make text order the same as time order, which the
// comparison of before, moved and after depends on. 5 March 2024, 07:08:09 becomes
// "20240305-070809".
std::string DatedName(const std::string& path, int64_t localTicks) {
    CivilTime t = CivilFromTicks(localTicks);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return path + ".corrupt-" + stamp;
}

TEST_P(StoreTest, ACorruptFileIsMovedAsideWholeAndAnEmptyStoreStarts) {
    for (const CorruptCase& corrupt : CorruptCases()) {
        SCOPED_TRACE(corrupt.name);
        TempFolder caseFolder;
        const std::string path = caseFolder.File("store.db");
        corrupt.make(path);
        const std::vector<uint8_t> original = FileBytes(path);
        ASSERT_FALSE(original.empty());

        // The stamp has whole seconds and the clock keeps running, so the name is not compared
        // with one value but must lie between those made just before and just after the opening.
        std::string before = DatedName(path, SystemClock().LocalNowTicks());
        LogCapture capture;
        std::optional<KeyValueStore> store(std::in_place, path, Writing());
        std::string text = capture.Text();
        std::string after = DatedName(path, SystemClock().LocalNowTicks());

        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("fresh", 1);
        store.reset();

        std::vector<std::string> names = caseFolder.FileNames();
        // Two names also mean that the closed store left no journal files behind. "store.db" is
        // the beginning of the other name and sorts before it, so index 1 is the moved file.
        ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
        const std::string moved = caseFolder.File(names[1]);
        EXPECT_TRUE(IsDatedCorruptName(names[1], "store.db")) << names[1];
        EXPECT_TRUE(before <= moved && moved <= after) << moved << " is not stamped with the local time";
        EXPECT_EQ(FileBytes(moved), original);

        std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find("'" + path + "'"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("'" + moved + "'"), std::string::npos) << lines[0];

        // The replacement must be a good store itself: reopening it logs nothing and moves nothing
        // aside a second time.
        LogCapture reopenCapture;
        EXPECT_EQ(ReadFromFile(path, "fresh"), Value{1});
        EXPECT_EQ(reopenCapture.Text(), "");
        EXPECT_EQ(caseFolder.FileNames(), names);
    }
}

TEST_P(StoreTest, ARowItCannotHoldIsDroppedAloneAndTheOldFileKeptAside) {
    struct BadRow {
        const char* name;
        const char* sql;
        const char* key;
    };
    // The three values are a fraction, raw bytes and 4294967296, which is 2 to the power of 32 and
    // would turn into 0 if it were simply cut down to 32 bits.
    const BadRow rows[] = {
        {"a real number", "INSERT INTO entries VALUES ('real', 1.5)", "real"},
        {"bytes", "INSERT INTO entries VALUES ('blob', x'00ff')", "blob"},
        {"an integer beyond 32 bits", "INSERT INTO entries VALUES ('huge', 4294967296)", "huge"},
    };
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder caseFolder;
        const std::string path = caseFolder.File("store.db");
        {
            KeyValueStore store(path, Writing());
            store.SetInt("MaxPassedLevel", 31);
            store.SetString("name", "Ada");
        }
        ExecOnFile(path, (std::string("PRAGMA ignore_check_constraints = ON; ") + row.sql).c_str());
        const std::vector<uint8_t> original = FileBytes(path);
        {
            LogCapture capture;
            KeyValueStore store(path, Writing());
            EXPECT_EQ(store.GetInt("MaxPassedLevel"), 31);
            EXPECT_EQ(store.GetString("name"), "Ada");
            EXPECT_FALSE(store.HasKey(row.key));
            // The single line must name the dropped key, so that a reader of the log can tell
            // which value was lost.
            ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
            EXPECT_NE(capture.Lines()[0].find(std::string("'") + row.key + "'"), std::string::npos) << capture.Text();
            // Set after the bad row was dropped; it must land in the new file beside the rescued
            // rows, while the one moved aside keeps its old bytes.
            store.SetInt("coins", 5);
        }
        std::vector<std::string> names = caseFolder.FileNames();
        ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
        EXPECT_TRUE(IsDatedCorruptName(names[1], "store.db")) << names[1];
        EXPECT_EQ(FileBytes(caseFolder.File(names[1])), original) << "the old file is kept as it was";
        LogCapture reopenCapture;
        KeyValueStore reopened(path, Writing());
        EXPECT_EQ(reopenCapture.Text(), "") << "the good rows and the new one are a good store";
        EXPECT_EQ(reopened.GetInt("MaxPassedLevel"), 31);
        EXPECT_EQ(reopened.GetString("name"), "Ada");
        EXPECT_EQ(reopened.GetInt("coins"), 5);
    }
}

TEST_P(StoreTest, ACorruptFileTakesItsJournalsAlong) {
    // A journal left beside a new store could be replayed into it, so it must go too.
    const std::vector<uint8_t> log = Testing::PseudoRandomBytes(1000, 5);
    const std::vector<uint8_t> journal = Testing::PseudoRandomBytes(600, 6);
    Testing::WriteBytes(StorePath(), Testing::PseudoRandomBytes(4096, 4));
    Testing::WriteBytes(StorePath() + "-wal", log);
    Testing::WriteBytes(StorePath() + "-journal", journal);
    Testing::WriteBytes(StorePath() + "-shm", Testing::PseudoRandomBytes(32768, 7));
    {
        LogCapture capture;
        KeyValueStore store(StorePath(), Writing());
        store.SetInt("fresh", 1);
        EXPECT_EQ(Lines(capture.Text()).size(), 1u);
    }
    std::vector<std::string> names = folder.FileNames();
    // The four are the new store, the old file and its two journals. The -shm file is not kept
    // under either name; it is an index that SQLite can rebuild from the log.
    ASSERT_EQ(names.size(), 4u) << testing::PrintToString(names);
    EXPECT_EQ(names[0], "store.db");
    ASSERT_TRUE(IsDatedCorruptName(names[1], "store.db")) << names[1];
    // The journals take the dated name with their own endings, so they still belong to the moved
    // file by SQLite's naming rule.
    EXPECT_EQ(names[2], names[1] + "-journal");
    EXPECT_EQ(names[3], names[1] + "-wal");
    EXPECT_EQ(FileBytes(folder.File(names[2])), journal);
    EXPECT_EQ(FileBytes(folder.File(names[3])), log);
    EXPECT_EQ(ReadFromFile(StorePath(), "fresh"), Value{1});
}

TEST_P(StoreTest, AnEmptyFileIsANewStore) {
    // SQLite takes a file of zero bytes for an empty database, so this must pass without a warning
    // and without a file moved aside.
    Testing::WriteBytes(StorePath(), {});
    LogCapture capture;
    {
        KeyValueStore store(StorePath(), Writing());
        EXPECT_TRUE(store.Entries().empty());
        store.SetString("first", "yes");
    }
    EXPECT_EQ(ReadFromFile(StorePath(), "first"), Value{std::string("yes")});
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"store.db"});
}

// A missing file gives -1 through the error code and does not throw, so a caller can treat a log
// that is absent and one that is empty alike, as "at most 0".
int64_t FileSize(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// Asks through a read-only connection of its own, so it sees what is committed, the log included,
// and changes nothing. An answer without a row becomes -1.
int64_t UserVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr);
    int64_t version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return version;
}

// The log's first frame carries one-time syncs; the writer pays them before the first batch.
TEST_P(StoreTest, StartingTheLogWritesItsFirstFrameAndChangesNoValue) {
    struct Case {
        const char* name;
        bool withValues;
    };
    for (const Case& testCase : {Case{"a new store", false}, Case{"a store with values", true}}) {
        SCOPED_TRACE(testCase.name);
        TempFolder caseFolder;
        const std::string path = caseFolder.File("store.db");
        if (testCase.withValues) {
            KeyValueStore store(path, Writing());
            store.SetInt("level", 7);
        }
        if (testCase.withValues) {
            // A number other than the default 0 shows that starting the log keeps the version it
            // finds and does not reset it.
            ExecOnFile(path, "PRAGMA user_version = 5");
        }
        // The file layer is used directly, because a KeyValueStore has a writer that writes once
        // as it starts, and the state before that could not be seen.
        StoreFile file(path);
        ASSERT_EQ(file.Open().access, StoreFile::Access::Writable);
        const int64_t version = UserVersion(path);
        EXPECT_EQ(version, testCase.withValues ? 5 : 0);
        EXPECT_LE(FileSize(path + "-wal"), 0) << "nothing is in the log before it is started";
        file.StartLog();
        // A write-ahead log opens with a header of 32 bytes, so a larger size means that frame
        // data follows it.
        EXPECT_GT(FileSize(path + "-wal"), 32) << "a header and a frame";
        EXPECT_EQ(UserVersion(path), version);
        EXPECT_EQ(ReadFromFile(path, "level"), testCase.withValues ? std::optional<Value>(Value{7}) : std::nullopt);
    }
}

TEST_P(StoreTest, CorruptFileNameCountsUpWhileTheDatedNameIsTaken) {
    const int64_t moment = TicksFromCivil(2024, 3, 5, 7, 8, 9);
    const std::string base = StorePath() + ".corrupt-20240305-070809";
    for (const std::string& expected : {base, base + "-1", base + "-2"}) {
        std::string name = KeyValueStore::CorruptFileName(StorePath(), moment);
        EXPECT_EQ(name, expected);
        // CorruptFileName only picks a name, so the test makes the file itself. That takes the
        // name, and the next round has to move on to "-1" and then "-2".
        Testing::WriteBytes(name, {1});
    }
}

TEST_P(StoreTest, AStoreInAMissingFolderKeepsValuesInMemoryOnly) {
    const std::string path = folder.File("missing/store.db");
    LogCapture capture;
    KeyValueStore store(path, Writing());
    // Copied before the flush, so the count covers just what opening the store reported.
    std::string text = capture.Text();
    EXPECT_EQ(Lines(text).size(), 1u) << text;
    store.SetInt("kept", 4);
    store.Flush();
    store.WaitForWriter();
    EXPECT_EQ(store.GetInt("kept"), 4);
    // The flush has nowhere to write, so the value must stay readable and still count as
    // unflushed; reporting it as saved would be wrong.
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_TRUE(folder.FileNames().empty()) << "the store makes no folders";
}

// Without a thread the writes happen inside the calls that hand them over, on the same
// schedule: nothing needs waiting for, and nothing is written between those calls.
TEST(StoreOnCallerTest, WritesInsideFlushAndTheTickThatIsDueAndNowhereElse) {
    TempFolder folder;
    const std::string path = folder.File("store.db");
    // The mode is fixed, so this is a plain test outside the parameterised fixture. It has no
    // WaitForWriter calls, since a write that needed one would break the promise being checked.
    KeyValueStore store(path, StoreWriting::OnCaller);
    store.SetInt("lives", 3);
    store.Flush();
    EXPECT_EQ(ReadFromFile(path, "lives"), Value{3});
    EXPECT_FALSE(store.HasUnflushedChanges());

    store.SetInt("lives", 2);
    store.Tick(10.0);
    // At 10.9 the change has been known for 0.9 seconds, so the file must still hold 3; the tick
    // at 11.0 completes the second and writes before it returns.
    store.Tick(10.9);
    EXPECT_EQ(ReadFromFile(path, "lives"), Value{3});
    EXPECT_TRUE(store.HasUnflushedChanges());
    store.Tick(11.0);
    EXPECT_EQ(ReadFromFile(path, "lives"), Value{2});
    EXPECT_FALSE(store.HasUnflushedChanges());
}

INSTANTIATE_TEST_SUITE_P(Writing, StoreTest, testing::Values(StoreWriting::OwnThread, StoreWriting::OnCaller),
                         [](const testing::TestParamInfo<StoreWriting>& info) {
                             // The returned text becomes the ending of the test's name, so it must
                             // be unique for each mode and hold just letters, digits or
                             // underscores.
                             return info.param == StoreWriting::OwnThread ? "OwnThread" : "OnCaller";
                         });

}  // namespace
}  // namespace Engine
