/*
 * Checks that the summary's lists stay bounded in a long run without losing their totals. Entries
 * go in through AppendRecent, which counts what it drops, and KeepRecent does the final trim
 * before sizes and JSON are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SimReport.h"

namespace {

// A bot playing level after level used to grow every list of the summary by about 0.6 kB a
// level; the lists now keep the latest entries and count the rest.
TEST(SimReportTest, ListsThatGrowWithTheLevelsKeepTheirLatestEntriesAndCountTheRest) {
    SimReport report;
    report.hasBot = true;
    constexpr int Levels = 2525;
    size_t roomWhenFull = 0;
    for (int level = 1; level <= Levels; ++level) {
        // Converted before use because the braces below do not allow an implicit narrowing from
        // int to uint64_t.
        auto frame = static_cast<uint64_t>(level) * 900;
        SimReport::AppendRecent(report.sounds, {frame, std::string("coin"), 1.0f}, report.earlier.sounds);
        SimReport::AppendRecent(report.stateChanges, {frame, GameState::PassLevel}, report.earlier.stateChanges);
        SimReport::AppendRecent(report.sceneLoads, {frame, std::string("Gameplay")}, report.earlier.sceneLoads);
        SimReport::AppendRecent(report.bot.passedLevels, level, report.earlier.passedLevels);
        // Capacity is noted at twice the limit, level 2000 for a limit of 1000, and must be
        // unchanged at level 2525.
        if (level == static_cast<int>(2 * SimReport::RecentEntries)) {
            roomWhenFull = report.sounds.capacity();
        }
    }
    EXPECT_EQ(report.sounds.capacity(), roomWhenFull) << "the room stops growing";
    report.KeepRecent();
    ASSERT_EQ(report.bot.passedLevels.size(), SimReport::RecentEntries);
    // With 1000 entries kept the oldest is 2525 - 1000 + 1 = 1526, and the 1525 before it are only
    // counted. The JSON total adds both parts up to 2525 again.
    EXPECT_EQ(report.bot.passedLevels.front(), Levels - static_cast<int>(SimReport::RecentEntries) + 1);
    EXPECT_EQ(report.bot.passedLevels.back(), Levels);
    EXPECT_EQ(report.sounds.size(), SimReport::RecentEntries);
    EXPECT_EQ(report.sounds.back().frame, uint64_t{Levels} * 900);
    EXPECT_EQ(report.earlier.sounds, Levels - SimReport::RecentEntries);
    EXPECT_EQ(report.earlier.deaths, 0u);
    std::string json = report.ToJson();
    EXPECT_NE(json.find("\"levelsPassed\": 2525"), std::string::npos) << "the count covers every level";
    EXPECT_NE(json.find("\"earlier\": {\"sounds\": 1525, \"stateChanges\": 1525, \"sceneLoads\": 1525, "
                        "\"passed\": 1525, \"deaths\": 0}"),
              std::string::npos)
        << json.substr(json.find("\"earlier\""));
}

TEST(SimReportTest, ARunThatFitsItsListsHasNoCountOfEarlierEntries) {
    SimReport report;
    SimReport::AppendRecent(report.sounds, {1, std::string("button"), 1.0f}, report.earlier.sounds);
    report.KeepRecent();
    EXPECT_EQ(report.sounds.size(), 1u);
    // The key is left out altogether when nothing was dropped, rather than written with zeros.
    EXPECT_EQ(report.ToJson().find("\"earlier\""), std::string::npos);
}

}  // namespace
