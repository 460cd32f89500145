/*
 * Makes a uniquely named folder on construction and deletes it on destruction. An empty path marks
 * a failed creation, and the destructor then has nothing to remove.
 */
#include "platform/headless/TempFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace Headless {

namespace {
std::filesystem::path SystemTempFolder() {
    // With an error_code the lookup reports failure instead of throwing, and /tmp is used.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}
}  // namespace

TempFolder::TempFolder(std::string_view prefix, std::string_view base) {
    std::filesystem::path parent = base.empty() ? SystemTempFolder() : std::filesystem::path(base);
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy; the pattern stays intact for the warning.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        Engine::Log::Warn("cannot make a temporary folder %s (%s)", pattern.c_str(), std::strerror(errno));
        return;
    }
    path = buffer.data();
}

TempFolder::~TempFolder() {
    if (path.empty()) {
        return;
    }
    // A failed removal is ignored, as a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> TempFolder::FileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting keeps results repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Headless
