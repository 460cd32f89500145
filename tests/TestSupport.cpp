#include "tests/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rollway-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    if (made != nullptr) {
        path = made;
    }
}

TempFolder::~TempFolder() {
    if (path.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> TempFolder::FileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

HeadlessFixture::HeadlessFixture(uint64_t seed) {
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = seed;
    app = std::make_unique<Headless::HeadlessApp>(settings);
}
