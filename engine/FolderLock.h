#pragma once

#include <string>

namespace Engine {

// One process at a time owns a data folder: an advisory lock on a lock file in it, held for the
// lock's life and let go by the system however the process ends. The lock file is made with
// owner-only access and never through a link.
class FolderLock {
public:
    static constexpr const char* FileName = "rollway.lock";

    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return fd >= 0; }
    // Why the folder is not owned, for the one line its caller writes: "used by another running
    // process (12345)", or what went wrong with the lock file.
    const std::string& Problem() const { return problem; }

private:
    int fd = -1;
    std::string problem;
};

}  // namespace Engine
