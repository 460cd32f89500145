#include "engine/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace Engine {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

std::string PreferredDataFolder() {
    if (std::string_view custom = Env("ROLLWAY_DATA_DIR"); !custom.empty()) {
        return std::string(custom);
    }
    // The XDG rules say a relative value is invalid and must be ignored.
    if (std::string_view xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return JoinPath(xdg, "rollway");
    }
    if (std::string_view home = Env("HOME"); !home.empty()) {
        return JoinPath(home, ".local/share/rollway");
    }
    return {};
}

// Empty on success, else why the folder is unusable.
std::string MakeUsableFolder(const std::string& folder) {
    if (folder.empty()) {
        return "neither ROLLWAY_DATA_DIR, XDG_DATA_HOME nor HOME is set";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return "not a folder";
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return "not writable";
    }
    return {};
}

std::string TempFallbackFolder() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string base = error ? std::string("/tmp") : temp.string();
    // Per user, since the temp dir is shared.
    return JoinPath(base, "rollway-data-" + std::to_string(getuid()));
}

}  // namespace

std::string ResolveDataFolder() {
    std::string folder = PreferredDataFolder();
    std::string problem = MakeUsableFolder(folder);
    if (problem.empty()) {
        return folder;
    }
    std::string fallback = TempFallbackFolder();
    std::string fallbackProblem = MakeUsableFolder(fallback);
    Log::Warn("cannot use data folder '%s' (%s); using '%s'%s%s", folder.c_str(), problem.c_str(), fallback.c_str(),
              fallbackProblem.empty() ? "" : ", which is unusable too: ", fallbackProblem.c_str());
    return fallback;
}

std::string JoinPath(std::string_view folder, std::string_view fileName) {
    if (folder.empty()) {
        return std::string(fileName);
    }
    while (!fileName.empty() && fileName.front() == '/') {
        fileName.remove_prefix(1);
    }
    std::string joined(folder);
    if (fileName.empty()) {
        return joined;
    }
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += fileName;
    return joined;
}

}  // namespace Engine
