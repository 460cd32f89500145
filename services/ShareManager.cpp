/*
 * Captures a screenshot and hands it to the share sheet, or opens a tweet or feed address built
 * from the settings. CreateScreenshot has to run before NativeShare, which shares the path stored
 * by the latest capture.
 */
#include "services/ShareManager.h"

#include <vector>

#include "engine/DataFolder.h"
#include "engine/PlatformServices.h"
#include "engine/UrlEscape.h"

namespace ZarvoGames {

void ShareManager::OnCreate() {
    if (!instance.Take(*this)) {
        return;
    }
    // Copied once, by the instance that holds the singleton: a later change of appUrl reaches
    // FeedDialogAddress but not AppUrl() or the share sheet's text.
    appUrlCopy = appUrl;
}

void ShareManager::OnDestroyed() { instance.Release(*this); }

void ShareManager::ResetStatics() { instance.Reset(); }

void ShareManager::CreateScreenshot() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    screenshotPath = Engine::JoinPath(runtime.DataFolder(), screenshotName);
    runtime.Platform().screenCapture->CaptureToFile(screenshotPath);
}

void ShareManager::NativeShare() {
    Engine::ScreenCapture& capture = *Engine::Runtime::Current().Platform().screenCapture;
    // The panel shows the shot before its file is complete; the share sheet reads the file.
    capture.FinishWrites();
    std::vector<std::string> files{screenshotPath};
    Engine::Runtime::Current().Platform().shareSheet->Share(shareSubject, shareText + " " + AppUrl(), files);
}

// The text and language are escaped because a space or "&" in them would break up the query.
std::string ShareManager::TweetAddress() const {
    return titterAddress + "?text=" + Engine::EscapeUrl(textToDisplay) + "&lang=" + Engine::EscapeUrl(tweetLanguage);
}

std::string ShareManager::FeedDialogAddress() const {
    std::string address = feedDialogAddress + "?app_id=" + fbAppID + "&link=" + appUrl;
    // An empty setting leaves the parameter out altogether.
    if (!pictureUrl.empty()) {
        address += "&picture=" + pictureUrl;
    }
    address += "&caption=" + caption + "&description=" + description;
    return address;
}

void ShareManager::FacebookShare() { Engine::Runtime::Current().Platform().urlOpener->OpenUrl(FeedDialogAddress()); }

void ShareManager::TwitterShare() { Engine::Runtime::Current().Platform().urlOpener->OpenUrl(TweetAddress()); }

}  // namespace ZarvoGames
