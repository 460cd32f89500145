/*
 * Points ROLLWAY_DATA_DIR, XDG_DATA_HOME, HOME and TMPDIR at folders of the test's own, calls
 * ResolveDataFolder, and checks the returned path, what stands on disk there and what was logged.
 * A configured folder that works is taken with an empty log; the fallback under TMPDIR logs one
 * line that names the folder. The variables are set before the call in every row and stay in scope
 * until its checks are done. JoinPath is tested apart from these, on plain strings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/DataFolder.h"
#include "tests/PersistenceTestSupport.h"

namespace Engine {
namespace {

using Testing::LogCapture;
using Testing::ScopedEnv;
using Testing::TempFolder;

TEST(DataFolderTest, UsesTheFirstConfiguredFolderAndCreatesIt) {
    TempFolder root;
    ASSERT_TRUE(root.Valid());
    const std::string base = root.Path();
    struct Choice {
        const char* name;
        std::optional<std::string> custom;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // The expected folders all differ, so the is_directory check can't be met by a folder that an
    // earlier row left behind. The row with "/xdg2/" also shows that a trailing slash in the
    // variable isn't doubled in the result.
    const Choice choices[] = {
        {"ROLLWAY_DATA_DIR first", base + "/custom/deep", base + "/xdg", base + "/home", base + "/custom/deep"},
        {"empty ROLLWAY_DATA_DIR is unset", std::string(), base + "/xdg", base + "/home", base + "/xdg/rollway"},
        {"XDG_DATA_HOME next", std::nullopt, base + "/xdg2/", base + "/home", base + "/xdg2/rollway"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "relative", base + "/home",
         base + "/home/.local/share/rollway"},
        {"HOME last", std::nullopt, std::nullopt, base + "/home2", base + "/home2/.local/share/rollway"},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        ScopedEnv custom("ROLLWAY_DATA_DIR", choice.custom);
        ScopedEnv xdg("XDG_DATA_HOME", choice.xdg);
        ScopedEnv home("HOME", choice.home);
        LogCapture capture;
        EXPECT_EQ(ResolveDataFolder(), choice.expected);
        EXPECT_EQ(capture.Text(), "");
        // The parents are missing too: for HOME, ".local" and "share" have to be made before
        // "rollway" can be.
        EXPECT_TRUE(std::filesystem::is_directory(choice.expected));
    }
}

TEST(DataFolderTest, FallsBackUnderTheTempFolderWithOneLine) {
    TempFolder root;
    ASSERT_TRUE(root.Valid());
    // A plain file in the way stops a folder being made at or below it even when the tests run as
    // root, which a permission bit would not.
    Testing::WriteBytes(root.File("file"), {1});
    const std::string systemTemp = root.File("systemp");
    std::filesystem::create_directory(systemTemp);
    struct Unusable {
        const char* name;
        std::optional<std::string> custom;
        std::optional<std::string> home;
    };
    const Unusable cases[] = {
        {"under a file", root.File("file/data"), std::nullopt},
        {"a file itself", root.File("file"), std::nullopt},
        {"nothing configured", std::nullopt, std::nullopt},
    };
    // Nothing is deleted between rows, so the later ones run with the first row's fallback folder
    // still in "systemp" and must pass the same checks.
    for (const Unusable& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        ScopedEnv tmp("TMPDIR", systemTemp);
        ScopedEnv custom("ROLLWAY_DATA_DIR", unusable.custom);
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", unusable.home);
        LogCapture capture;
        std::string folder = ResolveDataFolder();
        // rfind from position 0 tries that position only, so a result of 0 means "starts with".
        // The slash in the prefix rules out systemTemp itself.
        EXPECT_EQ(folder.rfind(systemTemp + "/", 0), 0u) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "private to the player";
        // This has to be an ASSERT, since the next line indexes the first log line.
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_NE(capture.Lines()[0].find(folder), std::string::npos) << capture.Lines()[0];
    }
}

// Any local user can make $TMPDIR/rollway-data-<uid> before the game does; a folder planted
// there must not receive the player's store and screenshots.
TEST(DataFolderTest, AFallbackFolderThatIsNotPrivatelyOursIsNotUsed) {
    TempFolder root;
    ASSERT_TRUE(root.Valid());
    const std::string planted = root.File("rollway-data-" + std::to_string(getuid()));
    const std::string elsewhere = root.File("elsewhere");
    Testing::WriteBytes(root.File("a-file"), {1});
    struct Plant {
        const char* name;
        // False when the case cannot be staged here (giving a folder away takes root).
        bool (*plant)(const std::string& planted, const std::string& elsewhere);
    };
    // Each plant puts something different at the fallback's own path, and the loop then expects
    // the same outcome for all of them.
    const Plant plants[] = {
        {"a link to another folder",
         [](const std::string& at, const std::string& target) {
             std::filesystem::create_directory(target);
             std::filesystem::create_directory_symlink(target, at);
             return true;
         }},
        {"a folder of another user",
         [](const std::string& at, const std::string&) {
             std::filesystem::create_directory(at);
             // The mode is made 0700 so that the owner is the one thing wrong with this folder.
             std::filesystem::permissions(at, std::filesystem::perms::owner_all);
             // chown to another user fails without the privilege for it; the false result then
             // skips the case instead of failing it.
             return chown(at.c_str(), getuid() + 4242, getgid()) == 0;
         }},
        {"a folder anyone can write to",
         [](const std::string& at, const std::string&) {
             std::filesystem::create_directory(at);
             // Set explicitly because the umask would strip bits from the mode that
             // create_directory asks for.
             std::filesystem::permissions(at, std::filesystem::perms::all);
             return true;
         }},
        {"a file",
         [](const std::string& at, const std::string&) {
             Testing::WriteBytes(at, {1});
             return true;
         }},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        // remove_all deletes a link and not what it points to, so the link's target needs its own
        // removal.
        std::filesystem::remove_all(planted);
        std::filesystem::remove_all(elsewhere);
        if (!plant.plant(planted, elsewhere)) {
            continue;
        }
        ScopedEnv tmp("TMPDIR", root.Path());
        // A file can't serve as the data folder, and the other two variables are unset, so the
        // call has to go on to the fallback.
        ScopedEnv custom("ROLLWAY_DATA_DIR", root.File("a-file"));
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", std::nullopt);
        LogCapture capture;
        std::string folder = ResolveDataFolder();
        EXPECT_NE(folder, planted);
        // The folder taken has the planted name plus "-" and some suffix, so it stands beside the
        // plant.
        EXPECT_EQ(folder.rfind(planted + "-", 0), 0u) << folder << ": a new folder of its own";
        struct stat info {};
        // lstat doesn't follow links, so S_ISDIR below also proves that the folder is no link.
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_NE(capture.Lines()[0].find(folder), std::string::npos) << capture.Lines()[0];
        // Of the plants, only the link case creates this folder; it must have received no files
        // through the link.
        if (std::filesystem::exists(elsewhere)) {
            EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        }
        std::filesystem::remove_all(folder);
    }
}

TEST(DataFolderTest, JoinPathPutsOneSlashBetween) {
    struct Join {
        const char* folder;
        const char* file;
        const char* expected;
    };
    // A slash on either side is not doubled. An empty side adds none: "" with "store.db" stays
    // relative and doesn't become "/store.db".
    const Join joins[] = {
        {"/data", "store.db", "/data/store.db"},  {"/data/", "store.db", "/data/store.db"},
        {"/data", "/store.db", "/data/store.db"}, {"", "store.db", "store.db"},
        {"/data", "", "/data"},                   {"/", "store.db", "/store.db"},
        {"rel", "sub/store.db", "rel/sub/store.db"},
    };
    for (const Join& join : joins) {
        EXPECT_EQ(JoinPath(join.folder, join.file), join.expected) << join.folder << " + " << join.file;
    }
}


}  // namespace
}  // namespace Engine
