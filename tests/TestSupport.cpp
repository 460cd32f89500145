#include "tests/TestSupport.h"

#include <cstdlib>
#include <unistd.h>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rollway-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    path = made != nullptr ? std::string(made) : pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

HeadlessFixture::HeadlessFixture(uint64_t seed) {
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = seed;
    app = std::make_unique<Headless::HeadlessApp>(settings);
}
