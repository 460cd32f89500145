/*
 * Starts a headless app that uses the fixture's own folder and the given seed.
 */
#include "tests/TestSupport.h"

HeadlessFixture::HeadlessFixture(uint64_t seed) {
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = seed;
    app = std::make_unique<Headless::HeadlessApp>(settings);
}
