/*
 * Checks how the share sheet turns a path into a file address, and what it logs when the files to
 * share don't exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/sdl/SdlShareSheet.h"

namespace {

TEST(SdlShareSheetTest, FileAddressesEscapeEverythingButPlainPathBytes) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // A space becomes %20, # becomes %23, and a letter outside ASCII is escaped byte by byte, here
    // C3 and BC. Slash, dot, tilde, underscore and hyphen stay as they are.
    const Case cases[] = {
        {"/home/a/screenshot.png", "file:///home/a/screenshot.png"},
        {"/tmp/my shots/x#1.png", "file:///tmp/my%20shots/x%231.png"},
        {"/d/\xc3\xbc~_-.png", "file:///d/%C3%BC~_-.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Desktop::SdlShareSheet::FileAddress(c.path), c.expected);
    }
}

TEST(SdlShareSheetTest, MissingFilesAreLeftOutAndTheShareStillSaysWhatItShared) {
    std::vector<std::string> lines;
    // Declared after `lines`, so it is destroyed first and can't write to a vector that is gone.
    Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
    Desktop::SdlShareSheet sheet;
    // No video subsystem here, so the clipboard refuses; nothing is opened.
    sheet.Share("Share Via", "Can you beat my score!!! https://example.org", {"", "/no/such/screenshot.png"});
    // One line for each path left out, in the order given, then one for the share itself.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"\" is not a file"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("/no/such/screenshot.png\" is not a file"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("share \"Share Via\": Can you beat my score!!! https://example.org"), std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[2].find("opened"), std::string::npos) << lines[2];
}

}  // namespace
