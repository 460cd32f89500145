#pragma once

#include <string>

#include "engine/Engine.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// Takes the death screenshot and shares it: through the device's share sheet, as a feed post
// or as a tweet (both opened as addresses). Holds the store address for the rate button.
// Lives for the whole app run.
class ShareManager final : public Engine::Component {
public:
    static ShareManager* Instance() { return instance.Get(); }

    // Settings, set on the scene.
    std::string screenshotName = "screenshot.png";
    std::string shareText = "Can you beat my score!!!";
    std::string shareSubject = "Share Via";
    std::string appUrl = "https://play.google.com/store/apps/details?id=com.zarvogames.rollway";
    std::string titterAddress = "https://twitter.com/intent/tweet";
    std::string textToDisplay = "Hey Guys! Check out my score: ";
    std::string tweetLanguage = "en";
    std::string feedDialogAddress = "https://www.facebook.com/dialog/feed";
    std::string fbAppID = "2718281828459045";
    std::string caption = "Check out My New Score: ";
    std::string pictureUrl = "https://zarvogames.com/rollway/share-picture.png";
    std::string description = "Enjoy Fun, free games! Challenge yourself or share with friends. Fun and easy to use games.";

    const std::string& ScreenshotPath() const { return screenshotPath; }
    const std::string& AppUrl() const { return appUrlCopy; }

    void CreateScreenshot();
    void NativeShare();
    void FacebookShare();
    void TwitterShare();

    // The addresses the two share buttons open, from the settings.
    std::string TweetAddress() const;
    std::string FeedDialogAddress() const;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    static void ResetStatics();
    static inline AppSingleton<ShareManager> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    std::string screenshotPath;
    std::string appUrlCopy;
};

}  // namespace ZarvoGames
