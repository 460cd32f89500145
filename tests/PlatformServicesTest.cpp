/*
 * Checks that the device ports can be called before anything is installed, that a replacement
 * receives the calls made through its port, and that replacing a port by null ends the program.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/AudioOutput.h"
#include "engine/Clock.h"
#include "engine/PlatformServices.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "tests/NativeOnly.h"

namespace {

// The calls have no result to compare; returning without a crash is the check.
TEST(PlatformServicesTest, EveryPortStartsAsAStandInThatDoesNothing) {
    Engine::PlatformServices platform;
    platform.screenCapture->CaptureToFile("/nonexistent/shot.png");
    platform.urlOpener->OpenUrl("https://example.invalid/");
    platform.shareSheet->Share("subject", "text", {"/nonexistent/shot.png"});
    platform.audioOutput->Event({});
    // The clock stand-in is the system's: some moment after the year 2000.
    EXPECT_GT(platform.clock->LocalNowTicks(), Engine::TicksFromCivil(2000, 1, 1));
}

TEST(PlatformServicesTest, AReplacedPortReceivesTheCalls) {
    Engine::PlatformServices platform;
    auto owned = std::make_unique<Headless::RecordingUrlOpener>();
    // Replace takes over ownership, so this plain pointer is kept for reading the record; it is
    // valid while the port holds the object.
    Headless::RecordingUrlOpener* urls = owned.get();
    platform.urlOpener.Replace(std::move(owned));
    platform.urlOpener->OpenUrl("https://example.invalid/a");
    EXPECT_EQ(urls->openedUrls, (std::vector<std::string>{"https://example.invalid/a"}));
}

TEST(PlatformServicesDeathTest, APortReplacedByNothingStopsTheProgram) {
    SKIP_UNDER_NODE("death tests");
    Engine::PlatformServices platform;
    // The statement runs in a child process, whose error output must contain this text.
    EXPECT_DEATH_IF_SUPPORTED(platform.urlOpener.Replace(nullptr), "a device port is replaced by nothing");
}

}  // namespace
