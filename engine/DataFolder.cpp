#include "engine/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string TempBase() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temp.string();
}

// Per user, since the temp dir is shared.
std::string TempFallbackFolder() { return JoinPath(TempBase(), "rollway-data-" + std::to_string(getuid())); }

// Empty when the folder may hold our files, else why not. Any local user can create that name
// in the shared temp dir before us, so, as with the XDG runtime folder, it is created 0700 and
// used only if it is ours, a real folder (not a link) and not writable by anyone else.
std::string PrivateFolderProblem(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::strerror(errno);
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return "a link";
    }
    if (!S_ISDIR(info.st_mode)) {
        return "not a folder";
    }
    if (info.st_uid != geteuid()) {
        return "owned by another user";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "writable by others";
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return "not writable";
    }
    return {};
}

// A new folder under a name nobody could take first; empty when none can be made.
std::string NewPrivateFolder() {
    std::string pattern = JoinPath(TempBase(), "rollway-data-" + std::to_string(getuid()) + "-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace

std::string ResolveDataFolder() {
    std::string folder = PreferredDataFolder();
    std::string problem = MakeUsableFolder(folder);
    if (problem.empty()) {
        return folder;
    }
    std::string fallback = TempFallbackFolder();
    std::string fallbackProblem = PrivateFolderProblem(fallback);
    if (fallbackProblem.empty()) {
        Log::Warn("cannot use data folder '%s' (%s); using '%s'", folder.c_str(), problem.c_str(), fallback.c_str());
        return fallback;
    }
    std::string fresh = NewPrivateFolder();
    if (!fresh.empty()) {
        Log::Warn("cannot use data folder '%s' (%s), nor '%s' (%s); using the new folder '%s' for this run",
                  folder.c_str(), problem.c_str(), fallback.c_str(), fallbackProblem.c_str(), fresh.c_str());
        return fresh;
    }
    // Nothing gets written then: every save fails and says so, and the game plays on.
    Log::Warn("cannot use data folder '%s' (%s), nor '%s' (%s), nor make a new one (%s); nothing is saved",
              folder.c_str(), problem.c_str(), fallback.c_str(), fallbackProblem.c_str(), std::strerror(errno));
    return folder;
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
