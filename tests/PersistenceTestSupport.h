#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/TestSupport.h"

// Helpers for tests that touch files, stderr and the environment; each undoes what it did.
namespace Engine::Testing {

using TempFolder = ::TempFolder;

// Sends fd 2 to a temporary file until Text() or destruction; keep the span short, since a crash
// inside it leaves its report in that file.
class StderrCapture {
public:
    StderrCapture() : file(std::tmpfile()) {
        std::fflush(stderr);
        savedFd = dup(2);
        if (file != nullptr) {
            dup2(fileno(file), 2);
        }
    }
    ~StderrCapture() {
        Restore();
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Stops capturing and returns what was written.
    std::string Text() {
        Restore();
        std::string text;
        if (file == nullptr) {
            return text;
        }
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            text += static_cast<char>(c);
        }
        return text;
    }

private:
    void Restore() {
        if (savedFd >= 0) {
            std::fflush(stderr);
            dup2(savedFd, 2);
            close(savedFd);
            savedFd = -1;
        }
    }

    std::FILE* file;
    int savedFd = -1;
};

// Collects the log's lines for its lifetime, in place of stderr.
class LogCapture {
public:
    LogCapture() : sink([this](std::string_view line) { lines.emplace_back(line); }) {}
    const std::vector<std::string>& Lines() const { return lines; }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

private:
    std::vector<std::string> lines;
    Log::ScopedSink sink;
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Sets (or, with nullopt, unsets) one environment variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name(std::move(name)) {
        if (const char* old = std::getenv(this->name.c_str())) {
            saved = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(saved); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::string name;
    std::optional<std::string> saved;
};

// Sets TZ for one scope: a POSIX rule, or a zone of the system's time zone database by name.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        env.emplace("TZ", std::string(zone));
        tzset();
    }
    // The old TZ back before the library reads it again.
    ~ScopedTimeZone() {
        env.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> env;
};

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Repeatable filler bytes (a plain linear congruential sequence).
inline std::vector<uint8_t> PseudoRandomBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace Engine::Testing
