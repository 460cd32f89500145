#pragma once

#include <functional>
#include <string>
#include <string_view>

// The engine's one way to report. Outside input that is bad becomes a documented fallback and
// one line through Warn (or WarnOnce when it could repeat every frame); a broken invariant of the
// engine's own stops the program through ENGINE_VERIFY. Lines read "PREFIX: message"; the app
// sets the prefix, so the engine never needs to know the app's name.
namespace Engine::Log {

#if defined(__GNUC__)
#define ENGINE_PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ENGINE_PRINTF_LIKE(formatIndex, firstArg)
#endif

// Where finished lines go: stderr unless a sink is installed (tests read lines through one).
using Sink = std::function<void(std::string_view line)>;

void SetPrefix(std::string_view prefix);
const std::string& Prefix();

// One line, printf-style, without the prefix or the trailing newline. Control bytes in the
// finished line are written escaped, so a hostile file name cannot drive the terminal.
void Warn(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);

// As Warn, but only the first time for each key over the whole process.
void WarnOnce(std::string_view key, const char* format, ...) ENGINE_PRINTF_LIKE(2, 3);

// Writes the line and aborts. For ENGINE_VERIFY and the engine's own fatal misuse only.
[[noreturn]] void Fatal(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);

// Routes lines to a sink for the scope's lifetime; the previous sink comes back after it.
class ScopedSink {
public:
    explicit ScopedSink(Sink sink);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    Sink previous;
};

// Forgets which WarnOnce keys were seen, so a test can see a once-line again.
void ForgetOnceKeys();

}  // namespace Engine::Log

// The engine's own invariants: a false condition is a bug, never bad input.
#define ENGINE_VERIFY(condition, message)                                                   \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            ::Engine::Log::Fatal("%s (%s, %s:%d)", message, #condition, __FILE__, __LINE__); \
        }                                                                                   \
    } while (false)
