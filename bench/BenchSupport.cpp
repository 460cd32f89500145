#include "bench/BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Bench {

TempDataFolder::TempDataFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "rollway-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        std::perror("rollway-bench: mkdtemp");
        std::abort();
    }
    path = buffer.data();
}

TempDataFolder::~TempDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

Headless::HeadlessApp::Settings AppSettings(const TempDataFolder& folder) {
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = Seed;
    settings.frameTime = 1.0f / 60.0f;
    return settings;
}

}  // namespace Bench
