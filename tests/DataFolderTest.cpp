#include <gtest/gtest.h>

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
        EXPECT_TRUE(std::filesystem::is_directory(choice.expected));
    }
}

TEST(DataFolderTest, FallsBackUnderTheTempFolderWithOneLine) {
    TempFolder root;
    ASSERT_TRUE(root.Valid());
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
    for (const Unusable& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        ScopedEnv tmp("TMPDIR", systemTemp);
        ScopedEnv custom("ROLLWAY_DATA_DIR", unusable.custom);
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", unusable.home);
        LogCapture capture;
        std::string folder = ResolveDataFolder();
        EXPECT_EQ(folder.rfind(systemTemp + "/", 0), 0u) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_NE(capture.Lines()[0].find(folder), std::string::npos) << capture.Lines()[0];
    }
}

TEST(DataFolderTest, JoinPathPutsOneSlashBetween) {
    struct Join {
        const char* folder;
        const char* file;
        const char* expected;
    };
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
