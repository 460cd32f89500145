/*
 * Checks that a text cache missing one or both fonts returns no texture and logs the problem a
 * single time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/gl/TextTextureCache.h"

namespace {

// No GL context is needed: without fonts the cache never reaches GL.
TEST(TextTextureCacheTest, AMissingFontLeavesTextUndrawnAndSaysSoOnce) {
    const std::string missing = "/nonexistent/rollway/DejaVuSans.ttf";
    const std::string cases[][2] = {
        {missing, missing},
        {Gl::TextTextureCache::RegularFontPath, missing},
    };
    for (const auto& paths : cases) {
        SCOPED_TRACE(paths[0] + " and " + paths[1]);
        std::vector<std::string> lines;
        // In place before the cache is built, so a message logged during construction is caught as
        // well.
        Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        Gl::TextTextureCache texts(paths[0], paths[1]);
        EXPECT_FALSE(texts.HasFonts());
        EXPECT_EQ(texts.Get("Play", 48, true), nullptr);
        EXPECT_EQ(texts.Get("Level: 1", 32, false), nullptr);
        // Construction and both Get calls together may log one line; a message per Get would
        // repeat with every text drawn.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(missing), std::string::npos) << lines[0];
    }
}

}  // namespace
