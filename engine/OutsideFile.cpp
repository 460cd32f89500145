/*
 * Reads whole files under a size limit and replaces files in one step, reporting failures as text.
 * A read opens the path first and checks the opened descriptor, so the file examined is the one
 * that is read. A write goes to a temporary file next to the target, is synced and then renamed
 * over it, so a reader opening the path finds the old content or the new, not a mixture.
 */
#include "engine/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace Engine {

namespace {

// Must run right after the failing call, before another can change errno.
std::string ErrnoText() { return std::strerror(errno); }


// A write may be partial: of 10 bytes it may accept 4, and the next turn then offers the 6 from
// offset 4. An empty span succeeds without a call.
bool WriteAll(int descriptor, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A count of zero sets no error, so one is supplied for ErrnoText.
                errno = EIO;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// A name nobody can guess ahead of us; O_EXCL still refuses one that exists.
std::string TemporaryNameBeside(const std::string& path) {
    static std::random_device entropy;
    // Room for the longest suffix: 5 characters, up to 20 for the process id, a dash, 16 hex
    // digits and the final zero make 43.
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%08x%08x", static_cast<long>(getpid()), entropy(), entropy());
    return path + suffix;
}

}  // namespace

const char* KindOfFile(unsigned mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

OutsideFile::OutsideFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here before its type could
    // be checked.
    descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        status = errno == ENOENT ? Status::Missing : Status::Refused;
        problem = ErrnoText();
        return;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        problem = ErrnoText();
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = KindOfFile(info.st_mode);
        return;
    }
    // Regular files never block; reads wait for the disk as usual.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<uint64_t>(info.st_size);
    status = Status::Open;
}

OutsideFile::~OutsideFile() {
    if (descriptor >= 0) {
        close(descriptor);
    }
}

// May return fewer bytes than asked for; 0 means the end and -1 a failure.
long OutsideFile::Read(uint8_t* buffer, size_t capacity) {
    if (status != Status::Open) {
        return -1;
    }
    for (;;) {
        ssize_t count = read(descriptor, buffer, capacity);
        if (count >= 0) {
            return static_cast<long>(count);
        }
        if (errno != EINTR) {
            problem = ErrnoText();
            return -1;
        }
    }
}

ReadOutcome ReadOutsideFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                            std::string& problem) {
    bytes.clear();
    OutsideFile file(path);
    if (file.GetStatus() != OutsideFile::Status::Open) {
        problem = file.Problem();
        return file.GetStatus() == OutsideFile::Status::Missing ? ReadOutcome::Missing : ReadOutcome::Refused;
    }
    // Tested before the buffer is sized, so the limit also caps the memory taken.
    if (file.Size() > maxBytes) {
        problem = "larger than " + std::to_string(maxBytes) + " bytes";
        return ReadOutcome::Refused;
    }
    bytes.resize(static_cast<size_t>(file.Size()));
    size_t filled = 0;
    // One byte past the size read at the open: a file that grew since is refused, not followed.
    uint8_t beyond = 0;
    for (;;) {
        // A 5-byte file may come as 3 and then 2; the next read asks for one byte more, and a
        // count of 0 there ends the loop.
        bool atEnd = filled == bytes.size();
        long count = atEnd ? file.Read(&beyond, 1) : file.Read(bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            problem = file.Problem();
            bytes.clear();
            return ReadOutcome::Refused;
        }
        if (count == 0) {
            break;
        }
        if (atEnd) {
            problem = "it grew while it was read";
            bytes.clear();
            return ReadOutcome::Refused;
        }
        filled += static_cast<size_t>(count);
    }
    // A file that shrank since the open ends early, so the unfilled tail is cut off.
    bytes.resize(filled);
    return ReadOutcome::Read;
}

std::string WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
        temporary = TemporaryNameBeside(path);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name clash is worth another try with a new name.
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        return ErrnoText();
    }
    // Synced before the rename, so a crash cannot leave the new name on unwritten data.
    std::string problem;
    if (!WriteAll(descriptor, bytes) || fsync(descriptor) != 0) {
        problem = ErrnoText();
    }
    // Closed even after a failure, and the first problem found is the one reported.
    if (close(descriptor) != 0 && problem.empty()) {
        problem = ErrnoText();
    }
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = ErrnoText();
    }
    if (!problem.empty()) {
        unlink(temporary.c_str());
    }
    return problem;
}

}  // namespace Engine
