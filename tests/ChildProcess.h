#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// An executable run as a child with its stdout and stderr on pipes (which never count against
// a file size limit), read line by line while it runs; `setUp` runs in the child before exec.
class ToolProcess {
public:
    ToolProcess(const std::vector<std::string>& args, const std::function<void()>& setUp = {}) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            return;
        }
        // Made before the fork: the child of a process with threads should not allocate.
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            if (setUp) {
                setUp();
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        outFd = out[0];
        errFd = err[0];
    }
    ~ToolProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {outFd, errFd}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool Started() const { return pid > 0 && outFd >= 0; }

    // The next line of stdout, or nullopt at its end (or after a minute of silence, so a stuck
    // child fails the test instead of hanging it). Every line read is kept in Output().
    std::optional<std::string> NextLine() {
        for (;;) {
            size_t end = output.find('\n', lineStart);
            if (end != std::string::npos) {
                std::string line = output.substr(lineStart, end - lineStart);
                lineStart = end + 1;
                return line;
            }
            if (!ReadSome(outFd, output)) {
                return std::nullopt;
            }
        }
    }

    void Signal(int signal) const {
        if (pid > 0) {
            kill(pid, signal);
        }
    }

    // Reads both pipes to their end and waits for the child; its exit code, or 128 + the signal.
    int Wait() {
        while (ReadSome(outFd, output)) {
        }
        while (ReadSome(errFd, errors)) {
        }
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Output() const { return output; }
    const std::string& Errors() const { return errors; }

private:
    static bool ReadSome(int fd, std::string& into) {
        pollfd waitFor{fd, POLLIN, 0};
        char buffer[4096];
        ssize_t count = 0;
        if (fd < 0 || poll(&waitFor, 1, 60'000) != 1 || (count = read(fd, buffer, sizeof buffer)) <= 0) {
            return false;
        }
        into.append(buffer, static_cast<size_t>(count));
        return true;
    }

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    std::string output;
    std::string errors;
    size_t lineStart = 0;
};

}  // namespace Engine::Testing
