#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/DataFolder.h"

namespace Engine {

namespace {

// The owner's process id as it wrote it, or empty.
std::string OwnerOf(int fd) {
    char text[24] = {};
    ssize_t count = pread(fd, text, sizeof text - 1, 0);
    std::string_view digits(text, count > 0 ? static_cast<size_t>(count) : 0);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) {
        digits.remove_suffix(1);
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    return std::string(digits);
}

// Opens the lock file without following a link; a folder where it cannot be made (read-only) may
// still hold one to lock.
int OpenLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        int firstError = errno;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            errno = firstError;
        }
    }
    return fd;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
    const std::string path = JoinPath(folder, FileName);
    int opened = OpenLockFile(path);
    if (opened < 0) {
        problem = "cannot open its lock file '" + path + "' (" +
                  (errno == ELOOP ? std::string("it is a link") : std::string(std::strerror(errno))) + ")";
        return;
    }
    struct stat info {};
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        problem = "its lock file '" + path + "' is not a file of this user's";
        close(opened);
        return;
    }
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error == EWOULDBLOCK) {
            std::string owner = OwnerOf(opened);
            problem = "it is used by another running process" + (owner.empty() ? "" : " (" + owner + ")");
        } else {
            problem = "cannot lock '" + path + "' (" + std::strerror(error) + ")";
        }
        close(opened);
        return;
    }
    fd = opened;
    // Only for a second process's message; the lock is what counts, so a failure here is no matter.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
}

FolderLock::~FolderLock() {
    if (fd >= 0) {
        close(fd);
    }
}

}  // namespace Engine
