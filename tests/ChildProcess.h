#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Forked children for tests that need a second process or must survive what they do (a file
// size limit, a dropped user id, a SIGKILL).
namespace Engine::Testing {

struct ChildOutcome {
    int exitCode = -1;
    std::string stderrText;
};

// Runs body in a forked process with its stderr sent to a pipe, which never counts against a
// file size limit.
inline ChildOutcome RunInChild(const std::function<int()>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        return outcome;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        _exit(body());
    }
    close(fds[1]);
    char buffer[4096];
    for (ssize_t count; (count = read(fds[0], buffer, sizeof buffer)) > 0;) {
        outcome.stderrText.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return outcome;
}

inline void SendMarker(int fd, int32_t marker) {
    if (write(fd, &marker, sizeof marker) != sizeof marker) {
        _exit(3);
    }
}

// A child that reports progress through a pipe until the parent kills it with SIGKILL (or it
// ends by itself).
class KillableChild {
public:
    explicit KillableChild(const std::function<void(int progressFd)>& body) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        progressFd = fds[0];
    }
    ~KillableChild() {
        Kill();
        if (progressFd >= 0) {
            close(progressFd);
        }
    }
    KillableChild(const KillableChild&) = delete;
    KillableChild& operator=(const KillableChild&) = delete;

    bool Started() const { return pid > 0 && progressFd >= 0; }

    // Waits for the next marker; nullopt once the child has gone (or after a minute of silence,
    // so a stuck child fails the test instead of hanging it).
    std::optional<int32_t> NextMarker() {
        pollfd waitFor{progressFd, POLLIN, 0};
        int32_t marker = 0;
        if (poll(&waitFor, 1, 60'000) != 1 || read(progressFd, &marker, sizeof marker) != sizeof marker) {
            return std::nullopt;
        }
        return marker;
    }

    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // Waits for the child to end by itself; its exit code, or 128 + the signal.
    int Wait() {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid = -1;
    int progressFd = -1;
};

}  // namespace Engine::Testing
