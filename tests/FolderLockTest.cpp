/*
 * Checks that a folder lock excludes other processes and that its file is private and is not
 * reached through something planted under its name. The first test holds the lock in a child
 * process, waits for its marker, tries again from the test process and then kills the child. The
 * second looks at the file's mode, then puts a link, a FIFO or a folder in its place and expects a
 * refusal that names the path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/FolderLock.h"
#include "tests/ChildProcess.h"
#include "tests/NativeOnly.h"
#include "tests/PersistenceTestSupport.h"

namespace Engine {
namespace {

using Testing::KillableChild;
using Testing::SendMarker;
using Testing::TempFolder;

TEST(FolderLockTest, OneProcessAtATimeOwnsAFolderUntilItEnds) {
    SKIP_UNDER_NODE("file locks between processes");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    auto owner = std::make_unique<KillableChild>([&](int fd) {
        FolderLock lock(folder.Path());
        // Sent after the lock was tried, so a parent that has read 1 knows the folder is taken;
        // without this wait the second lock could come first.
        SendMarker(fd, lock.Held() ? 1 : 0);
        for (;;) {
            // Keeps the lock in scope until the kill, so its release comes from the process ending
            // and not from the destructor.
            pause();
        }
    });
    ASSERT_EQ(owner->NextMarker(), 1);
    {
        FolderLock second(folder.Path());
        EXPECT_FALSE(second.Held());
        EXPECT_NE(second.Problem().find("used by another running process"), std::string::npos) << second.Problem();
    }
    owner.reset();  // killed: the system lets its lock go
    FolderLock after(folder.Path());
    EXPECT_TRUE(after.Held()) << after.Problem();
    EXPECT_EQ(after.Problem(), "");
}

TEST(FolderLockTest, TheLockFileIsTheOwnersAloneAndNeverALink) {
    SKIP_UNDER_NODE("FIFOs, links and file permissions");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string lockFile = folder.File(FolderLock::FileName);
    {
        // A zero umask takes nothing off the mode given at creation, so 0600 has to come from the
        // lock itself.
        mode_t old = umask(0);
        FolderLock lock(folder.Path());
        umask(old);
        ASSERT_TRUE(lock.Held()) << lock.Problem();
        struct stat info {};
        ASSERT_EQ(stat(lockFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    struct Planted {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const std::string target = folder.File("elsewhere");
    const Planted cases[] = {
        {"a link to a missing file, which must not be made",
         [&](const std::string& path) { std::filesystem::create_symlink(target, path); }},
        {"a link to a file, which must stay as it is",
         [&](const std::string& path) {
             Testing::WriteBytes(target, {'k', 'e', 'e', 'p'});
             std::filesystem::create_symlink(target, path);
         }},
        {"a FIFO, whose open must not wait", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.name);
        std::filesystem::remove_all(lockFile);
        std::filesystem::remove_all(target);
        planted.make(lockFile);
        // Read after planting, because one case writes the target itself. For the link to a
        // missing file this is false, and a lock that created the target through the link would
        // make it true.
        const bool targetExisted = std::filesystem::exists(target);
        const std::vector<uint8_t> before = targetExisted ? Testing::FileBytes(target) : std::vector<uint8_t>{};
        FolderLock lock(folder.Path());
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(lock.Problem().find(lockFile), std::string::npos) << lock.Problem();
        ASSERT_EQ(std::filesystem::exists(target), targetExisted) << "the link was followed";
        if (targetExisted) {
            EXPECT_EQ(Testing::FileBytes(target), before);
        }
    }
}

}  // namespace
}  // namespace Engine
