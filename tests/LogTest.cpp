/*
 * Captures log output in a list to check its prefix, escaping and once-per-key warnings, and
 * checks that a failed verify ends the process with its message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/NativeOnly.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    // Once keys persist between tests, so a key used earlier would silence a warning expected
    // here.
    void SetUp() override { Engine::Log::ForgetOnceKeys(); }

    std::vector<std::string> lines;
    // Declared after lines, so the list exists before the sink can write to it and outlives it.
    Engine::Log::ScopedSink sink{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(LogTest, LinesCarryThePrefixAndStayOnOneLineWithoutTerminalEscapes) {
    std::string savedPrefix = Engine::Log::Prefix();
    Engine::Log::SetPrefix("tool");
    Engine::Log::Warn("cannot read '%s'", "a\nb\x1b[31m");
    // Restored before the checks, since ASSERT_EQ returns on failure.
    Engine::Log::SetPrefix(savedPrefix);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "tool: cannot read 'a\\nb\\x1b[31m'");
}

TEST_F(LogTest, AOnceLineIsWrittenOnlyTheFirstTimeForItsKey) {
    Engine::Log::WarnOnce("key-a", "first %d", 1);
    Engine::Log::WarnOnce("key-a", "first %d", 2);
    Engine::Log::WarnOnce("key-b", "second");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("first 1"), std::string::npos);
    EXPECT_NE(lines[1].find("second"), std::string::npos);
}

TEST(LogDeathTest, AFailedVerifyStopsTheProgramWithItsMessage) {
    SKIP_UNDER_NODE("death tests");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH_IF_SUPPORTED(ENGINE_VERIFY(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
}

}  // namespace
