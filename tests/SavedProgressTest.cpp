/*
 * Runs the game's simulator and the store tools as separate processes on a temporary data folder,
 * then judges them by exit code, error output and the values left in the SQLite file. Program
 * starts a process and sends its output to files, so a test calls Wait before it takes Out or Err
 * as complete. Where a lock has to be in place first, the test waits for a marker from a child or
 * for a process id in the lock file, so the order of events does not rest on timing alone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderLock.h"
#include "tests/ChildProcess.h"
#include "tests/NativeOnly.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/StoreTestSupport.h"

// The game's saved progress with real processes on a real data folder: a store locked at start,
// two games on one folder, and the tools that need the store.
namespace {

using Engine::FolderLock;
using Engine::Testing::KillableChild;
using Engine::Testing::ReadFromFile;
using Engine::Testing::SendMarker;
using Engine::Testing::TempFolder;
using Engine::Testing::Value;

// A missing or empty file gives an empty string, not an error. WaitForOwner relies on this, as it
// starts polling before the lock file need exist.
std::string ReadWhole(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A program started in the background, its output in two files of the folder.
class Program {
public:
    // The arguments come by value because execv wants writable char pointers, and the child points
    // them into its own copy of these strings.
    Program(const TempFolder& folder, const std::string& name, std::vector<std::string> args)
        : outPath(folder.File(name + ".out")), errPath(folder.File(name + ".err")) {
        // If fork fails, pid is -1: the destructor then signals nothing and Wait returns -1.
        pid = fork();
        if (pid == 0) {
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int none = open("/dev/null", O_RDONLY);
            dup2(out, 1);
            dup2(err, 2);
            // Standard input is the null device, so a program that reads it meets the end of the
            // file instead of waiting on a terminal.
            dup2(none, 0);
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, which would otherwise run or print twice; 127 is the
            // shell's code for a command that was not found.
            _exit(127);
        }
    }
    // An ASSERT that leaves a test early can leave the program running, so it is killed here and
    // then reaped. After a successful Wait pid is -1 and no signal goes out, as the system may
    // have given the old id to another process.
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
    }
    // A copy would hold the same process id, and both objects would try to kill and reap it.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return pid; }
    // Gives the exit code, or 128 plus the signal number for a program ended by a signal: SIGKILL
    // is 9, so 137. A second call finds pid at -1 and returns -1.
    int Wait() {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Out() const { return ReadWhole(outPath); }
    std::string Err() const { return ReadWhole(errPath); }

private:
    std::string outPath;
    std::string errPath;
    pid_t pid = -1;
};

// The error file is read after the program has ended, so err is complete. A name used again
// truncates the files of the run before it.
int RunToEnd(const TempFolder& folder, const std::string& name, std::vector<std::string> args, std::string& err) {
    Program program(folder, name, std::move(args));
    int exitCode = program.Wait();
    err = program.Err();
    return exitCode;
}

// An integer member of the summary, wherever it is: "name": value.
std::optional<int> SummaryInt(const std::string& json, const std::string& name) {
    // The quotes are part of the search, so a name does not match inside a longer one. For
    // "coinsCollected": 42 the search moves on to the colon, and strtol skips the space and yields
    // 42.
    size_t at = json.find("\"" + name + "\"");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    at = json.find(':', at);
    char* end = nullptr;
    long value = std::strtol(json.c_str() + at + 1, &end, 10);
    // strtol leaves end where it began when it finds no digits, which tells a value that is no
    // number from a real 0.
    if (end == json.c_str() + at + 1) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::vector<std::string> SimArgs(const std::string& data, const std::string& seed, const std::string& frames) {
    return {ROLLWAY_SIM_PATH, "--bot", "perfect", "--seed", seed, "--frames", frames, "--data-dir", data};
}

// Returns void because ASSERT_EQ leaves the function with a plain return.
void PutInt(const TempFolder& folder, const std::string& data, const std::string& key, int value) {
    std::string err;
    ASSERT_EQ(RunToEnd(folder, "put", {ROLLWAY_STORE_PUT_PATH, data, key, std::to_string(value)}, err), 0) << err;
}

std::optional<Value> Stored(const std::string& data, const std::string& key) {
    return ReadFromFile(data + "/store.sqlite", key);
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
size_t LineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

TEST(SavedProgressTest, AGameThatFindsItsStoreLockedKeepsTheStoredProgressAndAddsItsCoins) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string data = folder.File("data");
    PutInt(folder, data, "MaxPassedLevel", 31);
    PutInt(folder, data, "ZARVO_COINS", 136);
    // Another process holds a lock that blocks reading for three seconds, from before the game
    // starts: long enough that a loaded machine still starts the game inside it.
    const std::string path = data + "/store.sqlite";
    // The connection is opened inside the child, since an SQLite connection must not be carried
    // across a fork.
    KillableChild holder([&](int fd) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // In WAL mode BEGIN EXCLUSIVE alone would still let others read; the exclusive locking
        // mode shuts readers out too. The SELECT shows that the table can be read under the lock.
        bool locked = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
        SendMarker(fd, locked ? 1 : 0);
        std::this_thread::sleep_for(std::chrono::seconds(3));
    });
    // The game may start only once the child has reported the lock, or it could open the store
    // before it is locked.
    ASSERT_EQ(holder.NextMarker(), 1);

    Program game(folder, "game", SimArgs(data, "1", "4000"));
    ASSERT_EQ(game.Wait(), 0) << game.Err();
    // Proves that the game did meet the lock. Without this the checks below would also pass on a
    // store that opened normally.
    EXPECT_NE(game.Err().find("cannot open store"), std::string::npos) << "the store was not locked at the start:\n"
                                                                        << game.Err();
    // The run plays a few levels from level 1 and collects a few dozen coins, which go on top of
    // the stored ones, whether the file was read during the run or only by its last save.
    std::optional<int> collected = SummaryInt(game.Out(), "coinsCollected");
    ASSERT_TRUE(collected.has_value()) << game.Out();
    EXPECT_GT(*collected, 0);
    // With 40 coins collected the store must hold 176. A game that took the locked store for an
    // empty one would leave 40.
    EXPECT_EQ(Stored(data, "ZARVO_COINS"), Value{136 + *collected}) << game.Err();
    std::optional<Value> checkpoint = Stored(data, "MaxPassedLevel");
    ASSERT_TRUE(checkpoint && std::holds_alternative<int32_t>(*checkpoint));
    // The run starts at level 1, so a save that ignored the stored checkpoint would put a lower
    // level here.
    EXPECT_GE(std::get<int32_t>(*checkpoint), 31) << game.Err();
}

// The first game's process id in the lock file: it owns the folder.
bool WaitForOwner(const std::string& data, pid_t owner) {
    const std::string expected = std::to_string(owner) + "\n";
    for (int tries = 0; tries < 3000; ++tries) {
        if (ReadWhole(data + "/" + FolderLock::FileName) == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SavedProgressTest, ASecondGameOnOneDataFolderSaysSoAndKeepsSavesOff) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string data = folder.File("data");
    PutInt(folder, data, "ZARVO_COINS", 136);
    // The second game starts later and plays longer, so its saves would come last.
    Program first(folder, "first", SimArgs(data, "5", "6000"));
    // Kept now because Wait sets the id back to -1, and the message checked below names this
    // process.
    const pid_t firstPid = first.Pid();
    ASSERT_TRUE(WaitForOwner(data, firstPid)) << "the first game never took its data folder\n" << first.Err();
    Program second(folder, "second", SimArgs(data, "6", "14000"));
    ASSERT_EQ(first.Wait(), 0) << first.Err();
    ASSERT_EQ(second.Wait(), 0) << second.Err();

    std::string said = second.Err();
    EXPECT_EQ(LineCount(said), 1u) << said;
    EXPECT_NE(said.find("used by another running process (" + std::to_string(firstPid) + ")"), std::string::npos)
        << said;
    EXPECT_NE(said.find("keeps saves off"), std::string::npos) << said;
    EXPECT_EQ(first.Err(), "");
    std::optional<int> collected = SummaryInt(first.Out(), "coinsCollected");
    ASSERT_TRUE(collected.has_value()) << first.Out();
    // Coins saved by the second game would change this sum, so the equality also shows that its
    // saves stayed off.
    EXPECT_EQ(Stored(data, "ZARVO_COINS"), Value{136 + *collected}) << "the first game's coins are kept";
}

TEST(SavedProgressTest, ToolsThatNeedTheStoreRefuseAFolderAnotherProcessOwns) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string data = folder.File("data");
    // No tool has run on this folder yet, so the test creates it for the lock file.
    std::filesystem::create_directory(data);
    KillableChild owner([&](int fd) {
        FolderLock lock(data);
        SendMarker(fd, lock.Held() ? 1 : 0);
        // Keeps the lock object alive until the child is killed. pause returns after a handled
        // signal, hence the loop.
        for (;;) {
            pause();
        }
    });
    ASSERT_EQ(owner.NextMarker(), 1);
    const std::vector<std::vector<std::string>> tools = {
        {ROLLWAY_STORE_PUT_PATH, data, "ZARVO_COINS", "5"},
        {ROLLWAY_STORE_SOAK_PATH, "play", data},
        {ROLLWAY_STORE_SOAK_PATH, "check", data, "0"},
    };
    for (const std::vector<std::string>& tool : tools) {
        SCOPED_TRACE(tool[0] + " " + tool[1]);
        std::string err;
        // An exit code of 2 is the tool's own refusal; 127 would mean that it never started.
        EXPECT_EQ(RunToEnd(folder, "tool", tool, err), 2);
        EXPECT_EQ(LineCount(err), 1u) << err;
        EXPECT_NE(err.find("used by another running process"), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(data + "/store.sqlite")) << "a refusing tool touches no store";
}

}  // namespace
