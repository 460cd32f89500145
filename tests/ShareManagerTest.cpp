#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/PlatformServices.h"
#include "engine/UrlEscape.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "services/ShareManager.h"
#include "tests/DeferredCapture.h"
#include "tests/TestSupport.h"

using ZarvoGames::ShareManager;

namespace {

class ShareManagerTest : public ::testing::Test {
protected:
    ShareManagerTest() {
        manager = &fixture.Scene().CreateObject("ShareManager").AddComponent<ShareManager>();
        fixture.Frames(1);
    }

    HeadlessFixture fixture;
    ShareManager* manager = nullptr;
};

TEST(UrlEscapeTest, EscapesByteByByteWithLowercaseHex) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Escaping works on bytes, so one UTF-8 character gives several groups: ü is c3 bc and becomes
    // %c3%bc. A space becomes a plus sign, while a real plus becomes %2b, which keeps the two
    // apart.
    const Case cases[] = {
        {"", ""},
        {"Hey Guys! Check out my score: ", "Hey+Guys%21+Check+out+my+score%3a+"},
        {"\xc3\xbc", "%c3%bc"},  // ü
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"\t\x1f\x7f", "%09%1f%7f"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"\xe2\x82\xac 1", "%e2%82%ac+1"},  // €
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine::EscapeUrl(c.text), c.expected);
    }
    // The length is given explicitly because a plain C string would end at the zero byte and lose
    // the b.
    EXPECT_EQ(Engine::EscapeUrl(std::string_view("a\0b", 3)), "a%00b");
}

TEST_F(ShareManagerTest, TheScreenshotLandsInTheDataFolderAndIsReplaced) {
    EXPECT_EQ(manager->ScreenshotPath(), "");
    manager->CreateScreenshot();
    const std::string expected = Engine::JoinPath(fixture.folder.Path(), "screenshot.png");
    EXPECT_EQ(manager->ScreenshotPath(), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));
    manager->CreateScreenshot();
    EXPECT_EQ(manager->ScreenshotPath(), expected);
    // The path is the same both times, so only the count shows that a second picture was really
    // taken.
    EXPECT_EQ(fixture.App().Capture().CaptureCount(), 2);
}

TEST_F(ShareManagerTest, NativeShareSendsTheSubjectTheTextWithTheStoreLinkAndTheShot) {
    manager->NativeShare();  // before any screenshot: the path is empty
    manager->CreateScreenshot();
    manager->NativeShare();
    const auto& shared = fixture.App().Sharing().shared;
    ASSERT_EQ(shared.size(), 2u);
    // Without a shot the list still has one entry, an empty path, rather than no entries.
    EXPECT_EQ(shared[0].filePaths, (std::vector<std::string>{""}));
    EXPECT_EQ(shared[1].subject, "Share Via");
    EXPECT_EQ(shared[1].text, "Can you beat my score!!! " + manager->appUrl);
    EXPECT_EQ(shared[1].filePaths, (std::vector<std::string>{manager->ScreenshotPath()}));
}

TEST_F(ShareManagerTest, NativeShareHandsOverTheShotsFileWhole) {
    // Must be swapped in before the screenshot. The file is then still missing when
    // CreateScreenshot returns, which the assertion below confirms, so the readable image at the
    // end shows that NativeShare had the pending capture finished.
    fixture.Runtime().Platform().screenCapture.Replace(std::make_unique<DeferredCapture>());
    manager->CreateScreenshot();
    ASSERT_FALSE(std::filesystem::exists(manager->ScreenshotPath()));
    manager->NativeShare();
    ASSERT_EQ(fixture.App().Sharing().shared.size(), 1u);
    EXPECT_TRUE(Engine::ReadImageFile(manager->ScreenshotPath()).has_value());
}

TEST_F(ShareManagerTest, TheStoreAddressIsTakenOnCreation) {
    const std::string original = manager->appUrl;
    manager->appUrl = "https://example.org/changed";
    EXPECT_EQ(manager->AppUrl(), original);
}

TEST_F(ShareManagerTest, TweetAndFeedAddressesFollowTheSettings) {
    manager->TwitterShare();
    manager->FacebookShare();
    // Blanked between the two calls, so the second address has to drop the whole picture parameter
    // and not send it empty.
    manager->pictureUrl = "";
    manager->FacebookShare();
    const auto& urls = fixture.App().Urls().openedUrls;
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], manager->titterAddress + "?text=Hey+Guys%21+Check+out+my+score%3a+&lang=en");
    // The other comparisons build on the manager's own fields and would accept a wrong address
    // there; this looks at the address itself.
    EXPECT_NE(manager->titterAddress.find("/intent/tweet"), std::string::npos);
    const std::string feedStart = manager->feedDialogAddress + "?app_id=" + manager->fbAppID + "&link=" + manager->appUrl;
    EXPECT_NE(manager->feedDialogAddress.find("/dialog/feed"), std::string::npos);
    EXPECT_EQ(manager->fbAppID.size(), 16u);
    const std::string feedEnd = "&caption=Check out My New Score: &description=" + manager->description;
    // A fresh ShareManager supplies the default picture address, since the manager's own has been
    // blanked by now.
    EXPECT_EQ(urls[1], feedStart + "&picture=" + ShareManager().pictureUrl + feedEnd);
    EXPECT_EQ(urls[2], feedStart + feedEnd);
}

TEST_F(ShareManagerTest, ALaterCopyGoesAtOnce) {
    auto& copy = fixture.Scene().CreateObject("ShareManager").AddComponent<ShareManager>();
    // The second component is already marked destroyed when AddComponent returns, with no frame
    // run in between.
    EXPECT_TRUE(copy.Owner().IsDestroyed());
    EXPECT_EQ(ShareManager::Instance(), manager);
    EXPECT_TRUE(manager->Owner().SurvivesSceneLoads());
}

}  // namespace
